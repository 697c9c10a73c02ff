// SPDX-License-Identifier: GPL-3.0-or-later
// The newest batch of the oscilloscope as a CSV file: a header line
// "cycle,ch<first>,...", then one line per acquisition cycle with the raw
// reading of every channel of the range.
#pragma once

#include <QByteArray>
#include <QString>

class AdcSampleTable;

QByteArray batchCsv(const AdcSampleTable& table);
// Replaces the file at `path` as a whole; false when it cannot be written.
bool writeBatchCsv(const AdcSampleTable& table, const QString& path);
