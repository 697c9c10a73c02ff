// SPDX-License-Identifier: GPL-3.0-or-later
#include "number_field.h"

#include "controls/updown.h"
#include "settings/strict_int.h"

#include <QAccessibleValueInterface>
#include <QAccessibleWidget>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>

namespace {

// The field as assistive technology sees it: a spin box named by its hint
// (the edit's tool tip, unless an accessible name was given), described by
// the same hint, whose value is the number in the edit.
class NumberFieldAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    // Presents the whole field as one spin box, so the edit and the arrows are not announced as
    // separate controls.
    explicit NumberFieldAccessible(NumberField* field)
        : QAccessibleWidget(field, QAccessible::SpinBox) {}

    // Name and Description both come from the edit's hint, while Value is the edit's raw text,
    // even when it is not a number.
    QString text(QAccessible::Text kind) const override {
        const QString hint = field()->edit()->toolTip();
        switch (kind) {
        case QAccessible::Name:
            return name(hint);
        case QAccessible::Description:
            return hint;
        case QAccessible::Value:
            return field()->edit()->text();
        default:
            return QAccessibleWidget::text(kind);
        }
    }
    // Exposing the value interface lets assistive technology read and set the number, not just the
    // text.
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // The edit is the field itself here; the arrows are its children.
    int childCount() const override { return field()->arrows() ? 1 : 0; }
    // Only index 0 exists, and only once setRange() has created the arrows.
    QAccessibleInterface* child(int index) const override {
        return index == 0 && field()->arrows()
                   ? QAccessible::queryAccessibleInterface(field()->arrows())
                   : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child && child->object() == field()->arrows() ? 0 : -1;
    }

    // toInt() gives 0 for text that is not a number, so an edit holding "abc" reports 0.
    QVariant currentValue() const override { return field()->edit()->text().toInt(); }
    void setCurrentValue(const QVariant& value) override {
        // setText() does not emit textEdited, so the arrows keep their old position until value()
        // is next read.
        field()->edit()->setText(QString::number(value.toInt()));
    }
    // Before setRange() there are no arrows, so both bounds are null variants.
    QVariant maximumValue() const override {
        return field()->arrows() ? QVariant(field()->arrows()->maximum()) : QVariant();
    }
    QVariant minimumValue() const override {
        return field()->arrows() ? QVariant(field()->arrows()->minimum()) : QVariant();
    }
    QVariant minimumStepSize() const override { return 1; }

private:
    NumberField* field() const { return static_cast<NumberField*>(widget()); }
    // Its own name, else its label's (a buddy), else its hint.
    QString name(const QString& hint) const {
        // An explicit accessible name wins over a buddy label, and the buddy label wins over the
        // hint. Only labels that are direct children of the parent are searched.
        if (!field()->accessibleName().isEmpty()) return field()->accessibleName();
        if (const QWidget* parent = field()->parentWidget())
            for (const QLabel* label : parent->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
                if (label->buddy() == field()) return label->text();
        return hint;
    }
};

// Only widgets whose class name is "NumberField" are handled here. A null return leaves every
// other object to Qt's other factories.
QAccessibleInterface* accessibleNumberField(const QString& className, QObject* object) {
    if (className == QLatin1String("NumberField") && object && object->isWidgetType())
        return new NumberFieldAccessible(static_cast<NumberField*>(object));
    return nullptr;
}

} // namespace

NumberField::NumberField(QWidget* parent) : QWidget(parent), edit_(new QLineEdit(this)) {
    // The static local is initialised once per process, so the factory is installed by the first
    // field only.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(accessibleNumberField);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    edit_->setObjectName(QStringLiteral("numberEdit"));
    edit_->setFixedWidth(32);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(edit_);
    connect(edit_, &QLineEdit::textEdited, this, &NumberField::followTypedNumber);
}

void NumberField::setRange(int min, int max, int position) {
    // The arrows are created here, and a second call would add a second pair, so the call must
    // happen exactly once.
    Q_ASSERT(!arrows_);
    arrows_ = new UpDown(QStringLiteral("numberArrows"), min, max, position, this);
    layout()->addWidget(arrows_);
    // The arrows take any hint that was set before the range.
    arrows_->setToolTip(toolTip());
    connect(arrows_, &UpDown::stepped, this, &NumberField::takeArrowPosition);
    takeArrowPosition();
}

std::optional<int> NumberField::value() {
    const std::optional<int> typed = takeInt(edit_->text());
    if (!typed) return std::nullopt;
    const int held = std::clamp(*typed, arrows_->minimum(), arrows_->maximum());
    arrows_->setPosition(held);
    if (held != *typed) edit_->setText(QString::number(held));
    return held;
}

bool NumberField::event(QEvent* event) {
    // An empty hint is not copied, so the edit and the arrows keep the hint they had before.
    if (event->type() == QEvent::ToolTipChange && !toolTip().isEmpty()) {
        edit_->setToolTip(toolTip());
        if (arrows_) arrows_->setToolTip(toolTip());
    }
    return QWidget::event(event);
}

void NumberField::takeArrowPosition() {
    edit_->setText(QString::number(arrows_->position()));
}

void NumberField::followTypedNumber(const QString& text) {
    // Partial text such as "-" does not parse, so the arrows stay where they are. Clamping is left
    // to value().
    if (const std::optional<int> typed = parseStrictInt(text)) arrows_->setPosition(*typed);
}
