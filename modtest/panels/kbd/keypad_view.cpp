// SPDX-License-Identifier: GPL-3.0-or-later
#include "keypad_view.h"

#include "retranslation.h"

#include <QToolButton>

namespace {
// Where the keys sit in the box, as the form places them.
constexpr int kLeft = 8 + 1;
constexpr int kTop = 16 + 5;
constexpr int kColumnStep = 45;
constexpr int kRowStep = 38;
constexpr int kKeyWidth = 40;
constexpr int kKeyHeight = 33;
constexpr int kMaxColumns = 6;
constexpr int kMaxRows = 6;

void setCaptionColour(QToolButton* key, const QColor& colour) {
    QPalette palette = key->palette();
    palette.setColor(QPalette::ButtonText, colour);
    key->setPalette(palette);
}
} // namespace

const QColor& KeypadView::seenColour() {
    static const QColor red(255, 0, 0);
    return red;
}

const QColor& KeypadView::unseenColour() {
    static const QColor gray(128, 128, 128);
    return gray;
}

KeypadView::KeypadView(QWidget* parent) : QGroupBox(parent) {
    setObjectName(QStringLiteral("keypadBox"));
    setMinimumSize(kLeft + kColumnStep * (kMaxColumns - 1) + kKeyWidth + 8,
                   kTop + kRowStep * (kMaxRows - 1) + kKeyHeight + 8);
    for (int i = 0; i < KeypadLayout::kPositions; ++i) {
        auto* key = new QToolButton(this);
        key->setObjectName(QStringLiteral("keypadKey%1").arg(i));
        key->resize(kKeyWidth, kKeyHeight);
        key->setFocusPolicy(Qt::NoFocus);
        // It shows what the module reported; a click changes nothing.
        key->setAttribute(Qt::WA_TransparentForMouseEvents);
        key->hide();
        keys_[static_cast<std::size_t>(i)] = key;
    }
    retranslate(this, [this] {
        setTitle(tr("Клавиатура"));
        for (int i = 0; i < KeypadLayout::kPositions; ++i)
            nameKey(i);
    });
}

void KeypadView::layOut(const KeypadLayout& layout) {
    for (int i = 0; i < KeypadLayout::kPositions; ++i) {
        QToolButton* key = keys_[static_cast<std::size_t>(i)];
        key->hide();
        const int column = i % layout.keysPerRow;
        const int row = i / layout.keysPerRow;
        key->move(kLeft + kColumnStep * column, kTop + kRowStep * row);
        const QString name = QString::fromUtf16(layout.keys[static_cast<std::size_t>(i)].name);
        key->setText(name);
        key->setToolTip(name);
        nameKey(i);
        key->setCheckable(true); // each key can be down on its own
        key->setChecked(false);
        setCaptionColour(key, unseenColour());
    }
    for (int i = 0; i < layout.visibleKeys; ++i)
        keys_[static_cast<std::size_t>(i)]->show();
}

// A key is named by its caption; a position the layout leaves out (hidden,
// captionless) by its number, so that it too has a name of its own.
void KeypadView::nameKey(int position) {
    QToolButton* key = keys_[static_cast<std::size_t>(position)];
    key->setAccessibleName(key->text().isEmpty() ? tr("Клавиша %1").arg(position + 1) : QString());
}

void KeypadView::press(int position) {
    QToolButton* key = keys_[static_cast<std::size_t>(position)];
    key->setChecked(true);
    setCaptionColour(key, seenColour());
}

void KeypadView::releaseAll() {
    for (QToolButton* key : keys_)
        if (!key->isHidden()) key->setChecked(false);
}

void KeypadView::finish() {
    for (QToolButton* key : keys_) {
        key->setToolTip(QString());
        if (key->isHidden()) continue;
        key->setChecked(false);
        key->setCheckable(false);
    }
}
