// SPDX-License-Identifier: GPL-3.0-or-later
#include "panel_text.h"

#include "codec.h"
#include "message_box.h"

#include <QCoreApplication>
#include <QList>

// The string is wrapped in QCoreApplication::translate under the "PanelText" context, so the
// message follows the loaded translation.
QString unsendableCharacterMessage(const QString& character) {
    return QCoreApplication::translate(
               "PanelText", "Символ «%1» нельзя передать модулю: его нет в кодировке Windows-1251.")
        .arg(character);
}

std::optional<QByteArray> panelBytes(const QString& text) {
    if (Cp1251::canEncode(text)) return Cp1251::encode(text);
    // Whole code points, so a character outside the basic plane is named as itself.
    QString unsendable = text;
    // Each code point is tested alone and the first that fails is named; the whole text stays
    // named only if every code point passes alone.
    for (char32_t codePoint : text.toUcs4()) {
        const QString character = QString::fromUcs4(&codePoint, 1);
        if (!Cp1251::canEncode(character)) {
            unsendable = character;
            break;
        }
    }
    // The message box is shown before returning, so callers only need to check for an empty
    // result.
    showMessage(unsendableCharacterMessage(unsendable));
    return std::nullopt;
}
