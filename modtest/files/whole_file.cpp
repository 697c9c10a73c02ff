// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/whole_file.h"

#include <QSaveFile>

bool writeWholeFile(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    if (file.write(bytes) != bytes.size()) {
        // Discarding the aside file leaves any earlier file at `path` untouched after a short
        // write.
        file.cancelWriting();
        return false;
    }
    // commit puts the file in place; its failure is returned as false.
    return file.commit();
}
