// SPDX-License-Identifier: GPL-3.0-or-later
// Texts on their way to the panel (LCD lines, name, serial number, the
// character of a user pattern): Windows-1251 bytes, or a clear message when a
// character has no such byte, instead of a silently different text.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// The message for a text whose character `character` cannot go to the panel.
QString unsendableCharacterMessage(const QString& character);

// The Windows-1251 bytes of `text`; nothing, and the message box, when a
// character has no Windows-1251 byte.
std::optional<QByteArray> panelBytes(const QString& text);
