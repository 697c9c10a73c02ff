// SPDX-License-Identifier: GPL-3.0-or-later
#include "panel_text.h"

#include "codec.h"
#include "message_box.h"

#include <QCoreApplication>
#include <QList>

QString UnsendableCharacterMessage(const QString& character) {
    return QCoreApplication::translate(
               "PanelText", "Символ «%1» нельзя передать модулю: его нет в кодировке Windows-1251.")
        .arg(character);
}

std::optional<QByteArray> PanelBytes(const QString& text) {
    if (Cp1251::CanEncode(text)) return Cp1251::Encode(text);
    // Whole code points, so a character outside the basic plane is named as itself.
    QString unsendable = text;
    for (char32_t codePoint : text.toUcs4()) {
        const QString character = QString::fromUcs4(&codePoint, 1);
        if (!Cp1251::CanEncode(character)) {
            unsendable = character;
            break;
        }
    }
    ShowMessage(UnsendableCharacterMessage(unsendable));
    return std::nullopt;
}
