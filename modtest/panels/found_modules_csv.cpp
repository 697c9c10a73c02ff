// SPDX-License-Identifier: GPL-3.0-or-later
#include "found_modules_csv.h"

#include "csv_text.h"
#include "text_format.h"

QByteArray FoundModulesCsv(const QList<FoundModule>& modules) {
    QByteArray csv = CsvLine({QStringLiteral("Адрес"), QStringLiteral("Скорость"),
                              QStringLiteral("Модуль"), QStringLiteral("CRC")});
    for (const FoundModule& module : modules)
        csv += CsvLine({HexText(module.address, 2), QString::number(module.rate), module.name,
                        module.withChecksum ? QStringLiteral("Есть") : QString()});
    return csv;
}
