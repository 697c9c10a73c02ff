// SPDX-License-Identifier: GPL-3.0-or-later
#include "port_row.h"

#include "line_bits.h"
#include "retranslation.h"
#include "text_format.h"

#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <algorithm>

namespace {
// The row's geometry: lamps side by side from the left, then the input
// byte's field and the port letter right after the last lamp.
constexpr int kMargin = 5;
// Lamp i sits at x = 5 + 23·i. With eight lamps the last one ends at 188 and right becomes 189.
// The field then starts at 199 and ends at 228, and the letter starts at 234.
constexpr int kLampWidth = 23;
constexpr int kLampHeight = 22;
constexpr int kFieldGap = 10;
constexpr int kFieldWidth = 30;
constexpr int kLetterGap = 5;
constexpr int kLetterWidth = 8; // at least: a wider face's letter gets its own width
} // namespace

DioPortRow::DioPortRow(int port, int lineCount, const LampGlyphs& glyphs,
                       const std::function<LineKind(int line)>& kindOf, QWidget* parent)
    : QWidget(parent), port_(port) {
    // port 0..3 gives the letters A..D, used in every child's object name.
    const QString letter(QChar(u'A' + port));
    setObjectName(QStringLiteral("dioPortRow") + letter);
    // With no lamps, right stays at the margin, so the field starts at 15.
    int right = kMargin;
    for (int i = 0; i < lineCount; ++i) {
        // Lamps carry the page-wide line number, not the index within the port, so kindOf and
        // line() work across rows.
        const int line = kLinesPerPort * port + i;
        auto* lamp = new DioLamp(line, kindOf(line), glyphs, this);
        lamp->setGeometry(kMargin + kLampWidth * i, kMargin, kLampWidth, kLampHeight);
        // Every lamp's click goes to the one row signal, without saying which lamp.
        connect(lamp, &QToolButton::clicked, this, &DioPortRow::lampClicked);
        lamps_.append(lamp);
        right = lamp->geometry().right() + 1;
    }
    inputByteEdit_ = new QLineEdit(this);
    inputByteEdit_->setObjectName(QStringLiteral("dioInputByte") + letter);
    inputByteEdit_->setReadOnly(true);
    // The letter is captured by value, so the accessible name can be rebuilt in any language.
    retranslate(inputByteEdit_,
                [this, letter] { inputByteEdit_->setAccessibleName(tr("Входы порта ") + letter); });
    inputByteEdit_->setGeometry(right + kFieldGap, kMargin, kFieldWidth, kLampHeight);
    letterLabel_ = new QLabel(letter, this);
    letterLabel_->setObjectName(QStringLiteral("dioPortLetter") + letter);
    // The label is as wide as the letter in the label's font, but never under 8 pixels.
    const QSize letterSize = letterLabel_->fontMetrics().size(0, letter);
    letterLabel_->setGeometry(inputByteEdit_->geometry().right() + 1 + kLetterGap, kMargin,
                              std::max(kLetterWidth, letterSize.width()), kLampHeight);
}

void DioPortRow::showInputByte(uint8_t byte) {
    inputByteEdit_->setText(hexText(byte, 2));
}

void DioPortRow::releaseAll() {
    // setChecked() emits no clicked(), so lampClicked stays silent and nothing is written. Input
    // lamps are not checkable and stay as they are.
    for (DioLamp* lamp : lamps_)
        lamp->setChecked(false);
}

void DioPortRow::mouseReleaseEvent(QMouseEvent* event) {
    // A release over a lamp is taken by that lamp, so this handles the background. The rect test
    // keeps a press that is dragged out of the row from releasing the lamps.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        releaseAll();
    // The base handler still runs after the lamps are released.
    QWidget::mouseReleaseEvent(event);
}
