// SPDX-License-Identifier: GPL-3.0-or-later
// The module search's result list as CSV: a header line "Адрес,Скорость,
// Модуль,CRC", then one line per found module: its address as two
// hexadecimal digits, its rate in bit/s, its name, and "Есть" when it
// answered with checksum (else an empty field), as the list shows them.
#pragma once

#include <QByteArray>
#include <QList>
#include <QStringList>

struct FoundModule {
    int address = 0;
    int rate = 0;
    QString name;
    bool withChecksum = false;
};

QByteArray foundModulesCsv(const QList<FoundModule>& modules);
