#include "number_field.h"

#include "strict_int.h"
#include "updown.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <algorithm>

TNumberField::TNumberField(QWidget* parent) : QWidget(parent), edit_(new QLineEdit(this)) {
    edit_->setObjectName(QStringLiteral("numberEdit"));
    edit_->setFixedWidth(32);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(edit_);
    connect(edit_, &QLineEdit::textEdited, this, &TNumberField::followTypedNumber);
}

void TNumberField::setRange(int min, int max, int position) {
    Q_ASSERT(!arrows_);
    arrows_ = new TUpDown(QStringLiteral("numberArrows"), min, max, position, this);
    layout()->addWidget(arrows_);
    connect(arrows_, &TUpDown::stepped, this, &TNumberField::takeArrowPosition);
    takeArrowPosition();
}

std::optional<int> TNumberField::value() {
    const std::optional<int> typed = TakeInt(edit_->text());
    if (!typed) return std::nullopt;
    const int held = std::clamp(*typed, arrows_->minimum(), arrows_->maximum());
    arrows_->setPosition(held);
    if (held != *typed) edit_->setText(QString::number(held));
    return held;
}

void TNumberField::takeArrowPosition() {
    edit_->setText(QString::number(arrows_->position()));
}

void TNumberField::followTypedNumber(const QString& text) {
    if (const std::optional<int> typed = ParseStrictInt(text)) arrows_->setPosition(*typed);
}
