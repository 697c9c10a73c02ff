// SPDX-License-Identifier: GPL-3.0-or-later
// settings.ini on disk. Reading never blocks and never takes a folder, a FIFO
// or a device for a settings file; writing goes through a temporary file in
// the same folder that replaces the old file only once it is complete and on
// disk, so a failed save leaves the old file as it was.
#pragma once

#include <QByteArray>
#include <QString>

namespace SettingsFile {

struct ReadResult {
    enum Status {
        Read,    // `bytes` holds the file
        Missing, // nothing by that name
        Refused, // something is there but was not read: see `reason`
    };
    Status status = Missing;
    QByteArray bytes;
    QString reason; // for the user, in Russian or the system's words
};

ReadResult read(const QString& path);

// Replaces the file at `path` by `bytes`. Returns the reason when it did not
// happen (then the file is as it was), or the empty text.
QString write(const QString& path, const QByteArray& bytes);

} // namespace SettingsFile
