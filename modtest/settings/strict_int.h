// SPDX-License-Identifier: GPL-3.0-or-later
// Strict integer conversion of a control's or a settings value's text.
//
// A handler that needs a number asks TakeInt: a text that is not a whole
// number shows the program's conversion error box once and yields no value, and
// the handler returns without changing anything further. Nothing is thrown:
// an exception must never travel through Qt's event loop.
#pragma once

#include <QString>
#include <optional>

// Optional leading blanks, optional sign, decimal digits, 32-bit range; nothing else.
std::optional<int> parseStrictInt(const QString& text);

// The error text for a value that is not a whole number, as the box shows it.
QString conversionErrorText(const QString& text);

// ParseStrictInt, and the conversion error box when the text is not a number.
std::optional<int> takeInt(const QString& text);
