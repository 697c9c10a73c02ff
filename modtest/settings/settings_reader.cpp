// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/settings_reader.h"

#include "settings/strict_int.h"

int SettingsReader::intValue(const QString& key, int fallback) {
    // A key that no line holds is not a problem; only a present key whose text fails
    // parseStrictInt is noted.
    if (!settings_.contains(key)) return fallback;
    const QString text = settings_.value(key);
    if (const std::optional<int> value = parseStrictInt(text)) return *value;
    problems_.append({key, text, fallback});
    return fallback;
}
