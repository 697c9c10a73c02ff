// SPDX-License-Identifier: GPL-3.0-or-later
#include "found_modules_csv.h"

#include "files/csv_text.h"
#include "text_format.h"

// Builds the search result's CSV text. The header row comes first, then one csvLine per module in
// list order; an empty list gives the header alone.
QByteArray foundModulesCsv(const QList<FoundModule>& modules) {
    QByteArray csv = csvLine({QStringLiteral("Адрес"), QStringLiteral("Скорость"),
                              QStringLiteral("Модуль"), QStringLiteral("CRC")});
    for (const FoundModule& module : modules)
        csv += csvLine({hexText(module.address, 2), QString::number(module.rate), module.name,
                        module.withChecksum ? QStringLiteral("Есть") : QString()});
    return csv;
}
