// SPDX-License-Identifier: GPL-3.0-or-later
#include "setpoint_box.h"

#include "controls/form_controls.h"
#include "controls/updown.h"
#include "line/connection.h"
#include "line/module_selection.h"
#include "panels/page_context.h"
#include "retranslation.h"
#include "setpoint_voltage.h"
#include "ui_setpoint_box.h"

namespace {
// The read paints with these two colours: lime when the module reports the flag as set (short
// reply on the number field, enabled on the mode field), grey when it is clear.
const QColor kLime(0x00, 0xFF, 0x00);
const QColor kGray(0x80, 0x80, 0x80);

// The colour mark of a field: lime or grey behind its number.
void paint(QSpinBox* spin, bool lime) {
    QPalette palette = spin->palette();
    palette.setColor(QPalette::Base, lime ? kLime : kGray);
    spin->setPalette(palette);
}

// Modes 1 and 2 each get their own text. Any other value, 3 or above included, gets the
// combination text. Mode 0 never arrives here, because showModeHint words it itself.
QString modeDescription(int mode) {
    switch (mode) {
    case 1:
        return SetpointBox::tr("Срабатывание по превышению входным сигналом уставки.");
    case 2:
        return SetpointBox::tr("Срабатывание если  входной сигнал ниже уставки.");
    default:
        return SetpointBox::tr("Комбинация режимов 1 и 2 .");
    }
}
} // namespace

// call_ is built from target_, and members initialise in the order the header declares them
// (target_, call_, ui_). target_ must therefore stay declared before call_.
SetpointBox::SetpointBox(const PageContext& context, const ModuleTarget& module, QWidget* parent)
    : QGroupBox(parent), target_(module, context.generalModule),
      call_(context.connection, target_, context.reporter),
      ui_(std::make_unique<Ui::SetpointBox>()) {
    ui_->setupUi(this);
    // Rebuilding the form's texts puts back whatever caption and hint the form carries. The calls
    // after it restore the intellect caption for intellectSwitchedOn_ and, once set, the mode
    // hint.
    retranslate(this, [this] {
        ui_->retranslateUi(this);
        if (modeHintShown_) showModeHint(); // else the form's own hint
        showIntellectCaption();
    });
    setObjectName(QStringLiteral("setpointBox"));
    // The port has two positions: 0 shows as A and 1 as B.
    ui_->setpointPortArrows->setRange(0, 1);

    // Every change of the number reads that setpoint from the module at once, so each spin step is
    // one exchange on the line.
    connect(ui_->setpointNumberSpin, &QSpinBox::valueChanged, this, &SetpointBox::readSetpoint);
    // A mode change only rewords the tooltip; nothing is sent until Save.
    connect(ui_->setpointModeSpin, &QSpinBox::valueChanged, this, &SetpointBox::showModeHint);
    connect(ui_->setpointPortArrows, &UpDown::stepped, this, &SetpointBox::showPortLetter);
    connect(ui_->setpointSaveButton, &QPushButton::clicked, this, &SetpointBox::writeSetpoint);
    connect(ui_->setpointEnableButton, &QPushButton::clicked, this,
            [this] { enableSetpoint(true); });
    connect(ui_->setpointDisableButton, &QPushButton::clicked, this,
            [this] { enableSetpoint(false); });
    connect(ui_->setpointClearAllButton, &QPushButton::clicked, this,
            &SetpointBox::clearAllSetpoints);
    connect(ui_->intellectModeButton, &QPushButton::clicked, this,
            &SetpointBox::switchIntellectMode);
}

SetpointBox::~SetpointBox() = default;

// The number spin is listed because its change starts readSetpoint. The channel, voltage, mode,
// port, bit and action fields only feed writeSetpoint.
QList<QWidget*> SetpointBox::lineControls() const {
    return {ui_->setpointNumberSpin,    ui_->setpointSaveButton,     ui_->setpointEnableButton,
            ui_->setpointDisableButton, ui_->setpointClearAllButton, ui_->intellectModeButton};
}

// The fields show what the module holds for the setpoint; after a failed
// read, zeros (the mode field its lowest value).
void SetpointBox::readSetpoint() {
    // The mark is hidden first, so a mark left from an earlier exchange cannot stand for this one.
    ui_->setpointSuccessMark->hide();
    uint8_t number = static_cast<uint8_t>(ui_->setpointNumberSpin->value());
    uint8_t channel = 0, mode = 0, port = 0, bit = 0, action = 0, enabled = 0, shortReply = 0;
    int16_t threshold = 0;
    call_.runMarked(ui_->setpointSuccessMark, ADCGetIntellect, &number, &channel, &threshold, &mode,
                    &port, &bit, &action, &enabled, &shortReply);
    // This paints the number field from inside its own valueChanged handler.
    paint(ui_->setpointNumberSpin, shortReply != 0);
    // This must be set before the mode's setValue below. If that setValue changes the value, it
    // emits valueChanged, and showModeHint reads this flag to word the hint.
    setpointEnabled_ = enabled != 0;
    paint(ui_->setpointModeSpin, setpointEnabled_);
    ui_->setpointChannelSpin->setValue(channel);
    // The threshold is written as a sign plus four zero-padded digits, which is the form
    // setpointVoltage reads back: 150 becomes "+0150" and -5 becomes "-0005".
    ui_->setpointVoltageEdit->setText(QString::asprintf("%+05d", threshold));
    // setValue clamps to the spin's range, so a 0 below its minimum shows as that minimum.
    ui_->setpointModeSpin->setValue(mode);
    ui_->setpointPortArrows->setPosition(port);
    ui_->setpointPortEdit->setText(port != 0 ? QStringLiteral("B") : QStringLiteral("A"));
    ui_->setpointBitSpin->setValue(bit);
    // Any nonzero action shows as 1.
    ui_->setpointActionSpin->setValue(action != 0 ? 1 : 0);
}

// Setting modeHintShown_ makes a language change rebuild this hint. For mode 2 with an enabled
// setpoint the hint is the mode prefix with 2, then the mode-2 description, then the active
// sentence.
void SetpointBox::showModeHint() {
    modeHintShown_ = true;
    const int mode = ui_->setpointModeSpin->value();
    const QString active = setpointEnabled_ ? tr(" Уставка активна.") : QString();
    ui_->setpointModeSpin->setToolTip(mode == 0 ? tr("Установка режима срабатывания.") + active
                                                : tr("Режим %1: ").arg(mode) +
                                                      modeDescription(mode) + active);
}

// The letter only follows the arrows; the port is sent with the next Save.
void SetpointBox::showPortLetter() {
    ui_->setpointPortEdit->setText(ui_->setpointPortArrows->position() != 0 ? QStringLiteral("B")
                                                                            : QStringLiteral("A"));
}

// A voltage that does not read as a number is reported and nothing is
// written: a setpoint of 0 in its place could trip the module's outputs.
void SetpointBox::writeSetpoint() {
    // The text is taken as displayed, so the mask's unfilled places reach setpointVoltage as
    // blanks.
    const QString shown = ui_->setpointVoltageEdit->displayText();
    ui_->setpointSuccessMark->hide();
    // An all-blank field is ignored silently: no status, no write, and the mark stays hidden.
    if (shown.trimmed().isEmpty()) return;
    const std::optional<int> threshold = setpointVoltage(shown);
    if (!threshold) {
        call_.showStatus(tr("Введено неправильное значение напряжения уставки!"));
        return;
    }
    // Each field is cast to the width the call takes. The port is the arrows' position (0 or 1),
    // and the action is reduced to 0 or 1.
    call_.runMarked(ui_->setpointSuccessMark, ADCSetIntellect,
                    static_cast<uint8_t>(ui_->setpointNumberSpin->value()),
                    static_cast<uint8_t>(ui_->setpointChannelSpin->value()),
                    static_cast<int16_t>(*threshold),
                    static_cast<uint8_t>(ui_->setpointModeSpin->value()),
                    static_cast<uint8_t>(ui_->setpointPortArrows->position()),
                    static_cast<uint8_t>(ui_->setpointBitSpin->value()),
                    static_cast<uint8_t>(ui_->setpointActionSpin->value() != 0 ? 1 : 0));
}

// This acts on the setpoint whose number is shown, leaving its other fields untouched. The mode
// field's colour and setpointEnabled_ change only at the next read.
void SetpointBox::enableSetpoint(bool enable) {
    call_.runMarked(ui_->setpointSuccessMark, ADCIntellectUstavkaEnable,
                    static_cast<uint8_t>(ui_->setpointNumberSpin->value()),
                    static_cast<uint8_t>(enable ? 1 : 0));
}

// The fields keep showing the old values until a change of number reads again.
void SetpointBox::clearAllSetpoints() {
    call_.runMarked(ui_->setpointSuccessMark, ADCClearAllIntellect);
}

// The caption says what the next click does; it changes before the call and
// stays changed when the call fails.
void SetpointBox::switchIntellectMode() {
    // The new state is the opposite of the last click, not of what the module holds, so the first
    // click after start switches on. The second byte sent is always 0.
    const bool switchOn = !intellectSwitchedOn_;
    intellectSwitchedOn_ = switchOn;
    showIntellectCaption();
    call_.runMarked(ui_->setpointSuccessMark, ADCEnableIntellect,
                    static_cast<uint8_t>(switchOn ? 1 : 0), static_cast<uint8_t>(0));
}

// The caption reads from intellectSwitchedOn_ alone, which is why retranslation can rebuild it.
void SetpointBox::showIntellectCaption() {
    ui_->intellectModeButton->setText(intellectSwitchedOn_ ? tr("Деактив.") : tr("Актив."));
}
