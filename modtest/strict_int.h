// Strict integer conversion of a control's text. A text that is not a whole
// number throws EConvertError; the application's event hook shows the error box.
#pragma once

#include <QString>
#include <stdexcept>

class EConvertError : public std::runtime_error {
public:
    explicit EConvertError(const QString& message);
};

// Optional leading blanks, optional sign, decimal digits, 32-bit range; nothing else.
int StrToInt(const QString& text);
