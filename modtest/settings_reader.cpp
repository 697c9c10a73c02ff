// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings_reader.h"

#include "strict_int.h"

// An absent key returns the fallback quietly; a present value that is not a number also returns
// it, but is recorded in problems_.
int TSettingsReader::Int(const QString& key, int fallback) {
    if (!settings_.Contains(key)) return fallback;
    const QString text = settings_.Value(key);
    if (const std::optional<int> value = ParseStrictInt(text)) return *value;
    problems_.append({key, text, fallback});
    return fallback;
}
