// SPDX-License-Identifier: GPL-3.0-or-later
// Saving a file the user asked for: written aside and renamed over the old
// one, so a failed save (a full disk, a vanished folder) leaves an earlier
// file whole rather than cut short.
#pragma once

#include <QByteArray>
#include <QString>

// False when `bytes` could not be written completely and put in place.
bool writeWholeFile(const QString& path, const QByteArray& bytes);
