// How the bus monitor shows a frame's bytes, whatever the protocol.
#pragma once

#include <QByteArray>
#include <QString>

// Two upper-case digits per byte, separated by spaces: "24 30 31 4D 0D".
QString FrameHex(const QByteArray& bytes);

// The bytes as text: printable characters as themselves (Windows-1251, as
// the modules send them), control characters by their names in angle
// brackets: "$01M<CR>", "<NUL><ETX>".
QString FrameText(const QByteArray& bytes);
