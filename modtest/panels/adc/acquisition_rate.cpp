// SPDX-License-Identifier: GPL-3.0-or-later
#include "acquisition_rate.h"

#include <cmath>

std::optional<QString> rateText(int points, int64_t elapsedNs) {
    if (elapsedNs <= 0) return std::nullopt;
    const double perSecond = static_cast<double>(points) * 1e9 / static_cast<double>(elapsedNs);
    // Seven points in three seconds give 2.333…, rounded to 2.3; zero points give "SPS: 0".
    return QStringLiteral("SPS: ") + QString::number(std::round(perSecond * 10.0) / 10.0, 'g', 15);
}
