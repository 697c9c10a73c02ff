// CSV as the program writes it: fields separated by commas, a field quoted
// (its quotes doubled) when it holds a comma, a quote or a line break, lines
// ended by CR LF, text in UTF-8.
#pragma once

#include <QByteArray>
#include <QStringList>

QByteArray CsvLine(const QStringList& fields);
