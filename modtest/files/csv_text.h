// SPDX-License-Identifier: GPL-3.0-or-later
// CSV as the program writes it: fields separated by commas (or another
// separator a file asks for), a field quoted (its quotes doubled) when it
// holds the separator, a quote, a line break or blanks at either end, so it
// reads back unchanged; lines ended by CR LF, text in UTF-8.
#pragma once

#include <QByteArray>
#include <QStringList>

QByteArray csvLine(const QStringList& fields, QChar separator = u',');
