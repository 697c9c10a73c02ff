// SPDX-License-Identifier: GPL-3.0-or-later
// The bus monitor's rows as a file: every row of `model` (what the window
// shows, filter applied) under a line of the column headers.
#pragma once

#include <QByteArray>

class QAbstractItemModel;

enum class TrafficFormat { Text, Csv };

// Text: columns separated by a TAB, lines ended by LF, UTF-8. CSV: see csv_text.h.
QByteArray trafficFile(const QAbstractItemModel& model, TrafficFormat format);
