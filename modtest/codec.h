// SPDX-License-Identifier: GPL-3.0-or-later
// The one place where texts cross between QString and Windows-1251 bytes
// (settings file, LCD lines, module names).
#pragma once

#include <QByteArray>
#include <QString>

namespace Cp1251 {

// Characters Windows-1251 cannot hold become '?'.
QByteArray encode(const QString& text);
// Whether every character of `text` has a Windows-1251 byte.
bool canEncode(const QString& text);
QString decode(const QByteArray& bytes);
// A text the library wrote into a caller buffer: up to the first zero byte, at most `size` bytes.
QString decodeBuffer(const char* buffer, int size);

} // namespace Cp1251
