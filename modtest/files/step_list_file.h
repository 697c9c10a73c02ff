// SPDX-License-Identifier: GPL-3.0-or-later
// The statistics window's step list as a file an engineer keeps with the
// panel it tested: CSV, fields separated by ';' (what spreadsheets here
// expect), UTF-8 with a byte-order mark so that Cyrillic opens as such,
// lines ended by CR LF.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// One line per row; a field is quoted (quotes doubled) when it holds ';', a
// quote, a line break or blanks at either end, so it reads back unchanged.
QByteArray stepListCsv(const QList<QStringList>& rows);

// Writes stepListCsv(rows) to `path`, replacing the file; false when it
// could not be written completely.
bool saveStepList(const QString& path, const QList<QStringList>& rows);
