// SPDX-License-Identifier: GPL-3.0-or-later
#include "discrete_io_box.h"

#include "controls/form_controls.h"
#include "controls/updown.h"
#include "line/line_run.h"
#include "panel_state.h"
#include "panels/module_call.h"
#include "retranslation.h"
#include "text_format.h"
#include "ui_discrete_io_box.h"

namespace {

constexpr int kLines = 8;
constexpr int kPollIntervalMs = 100;
// Indexed by the Configuration values 0 to 2. showConfiguration() looks names up by the arrows'
// position, whose range is set to the same values in the constructor.
const char* const kConfigurationNames[] = {QT_TRANSLATE_NOOP("HmiDiscreteIoBox", "8 Вх"),
                                           QT_TRANSLATE_NOOP("HmiDiscreteIoBox", "8 Вых"),
                                           QT_TRANSLATE_NOOP("HmiDiscreteIoBox", "4Вх,4Вых")};

// Dark green when off, green when lit (drawn down), grey when unusable.
const QString kLampStyle =
    QStringLiteral("QToolButton { background-color: #005a00; border: 1px solid #003000; }"
                   "QToolButton:checked { background-color: #00c000; border-style: inset; }"
                   "QToolButton:disabled { background-color: #a0a0a0; border-color: #808080; }");

// Every lamp starts checkable but disabled. Only startPolling() enables the ones the chosen
// configuration uses.
QToolButton* newLamp(const QString& name, QWidget* parent) {
    auto* lamp = new QToolButton(parent);
    lamp->setObjectName(name);
    lamp->setFixedSize(20, 20);
    lamp->setCheckable(true);
    lamp->setEnabled(false);
    lamp->setFocusPolicy(Qt::NoFocus);
    lamp->setStyleSheet(kLampStyle);
    return lamp;
}

} // namespace

HmiDiscreteIoBox::HmiDiscreteIoBox(const ModuleCall& link, Poller& poller, PanelState& state,
                                   QObject* lineOwner, QWidget* parent)
    : QGroupBox(parent), ui_(std::make_unique<Ui::DiscreteIoBox>()), link_(link), state_(state),
      run_(new LineRun(link.line(), poller, lineOwner, this)) {
    setObjectName(QStringLiteral("hmiDiscreteIoBox"));
    ui_->setupUi(this);
    // Limiting the arrows to the enum's range keeps every position a valid index into
    // kConfigurationNames. Polling starts from the 4-in/4-out choice.
    ui_->ioConfigArrows->setRange(EightInputs, FourInFourOut);
    ui_->ioConfigArrows->setPosition(FourInFourOut);
    // The mark shares its column with the lamps' grid: keeping its room while
    // it is hidden keeps the lamps still when polling starts and stops.
    ui_->pollingMark->keepRoomWhenHidden();
    for (int i = 0; i < kLines; ++i) {
        inputLamps_[i] = newLamp(QStringLiteral("inputLamp%1").arg(i), this);
        // The inputs only show what the panel reads.
        inputLamps_[i]->setAttribute(Qt::WA_TransparentForMouseEvents);
        // Line i sits in grid column i + 1, with inputs in row 0 and output switches in row 1.
        ui_->lampGrid->addWidget(inputLamps_[i], 0, i + 1);
        outputSwitches_[i] = newLamp(QStringLiteral("outputSwitch%1").arg(i), this);
        ui_->lampGrid->addWidget(outputSwitches_[i], 1, i + 1);
    }

    retranslate(this, [this] {
        ui_->retranslateUi(this);
        for (int i = 0; i < kLines; ++i) {
            inputLamps_[i]->setAccessibleName(tr("Вход %1").arg(i));
            outputSwitches_[i]->setAccessibleName(tr("Выход %1").arg(i));
        }
        // Shown from the start as the form's text; afterwards the arrows' choice.
        if (!ui_->ioConfigEdit->text().isEmpty()) showConfiguration();
    });

    connect(ui_->ioConfigArrows, &UpDown::stepped, this, &HmiDiscreteIoBox::showConfiguration);
    connect(ui_->saveIoConfigButton, &QPushButton::clicked, this,
            &HmiDiscreteIoBox::saveConfiguration);
    connect(ui_->startPollingButton, &QPushButton::clicked, this, &HmiDiscreteIoBox::startPolling);
    connect(ui_->stopPollingButton, &QPushButton::clicked, this, &HmiDiscreteIoBox::stopPolling);
    connect(run_, &LineRun::ended, this, &HmiDiscreteIoBox::finishPolling);
}

HmiDiscreteIoBox::~HmiDiscreteIoBox() = default;

bool HmiDiscreteIoBox::isPolling() const {
    return run_->isRunning();
}

void HmiDiscreteIoBox::enterFactoryMode() {
    ui_->saveIoConfigButton->setEnabled(true);
}

void HmiDiscreteIoBox::showConfiguration() {
    ui_->ioConfigEdit->setText(tr(kConfigurationNames[ui_->ioConfigArrows->position()]));
}

// The panel offers no command to store its configuration.
void HmiDiscreteIoBox::saveConfiguration() {
    ui_->ioConfigMark->hide();
    if (!ui_->ioConfigEdit->text().isEmpty()) link_.settle(MODPROTO_NOT_SUPPORTED);
}

void HmiDiscreteIoBox::startPolling() {
    // pollOnce() becomes the run's tick, every 100 ms. The widget changes below happen only once
    // the run has actually started.
    if (!run_->start(kPollIntervalMs, [this] { pollOnce(); }))
        return; // polling already, or another run holds the line
    // The configuration is read once per start. Moving the arrows while polling changes neither
    // the lamps nor mixedIo until the next start.
    const int configuration = ui_->ioConfigArrows->position();
    ui_->startPollingButton->setEnabled(false);
    ui_->stopPollingButton->setEnabled(true);
    // mixedIo is 1 only for 4 in / 4 out. It travels with every HMISetDO of this poll.
    state_.mixedIo = configuration == FourInFourOut ? 1 : 0;
    for (int i = 0; i < kLines; ++i) {
        const QString hint = QString::number(i);
        inputLamps_[i]->setToolTip(hint);
        outputSwitches_[i]->setToolTip(hint);
        // Example: with FourInFourOut, input lamps 0 to 3 and output switches 4 to 7 are usable.
        // With EightInputs, all eight input lamps are usable and no switch is.
        inputLamps_[i]->setEnabled(configuration == EightInputs ||
                                   (configuration == FourInFourOut && i < 4));
        outputSwitches_[i]->setEnabled(configuration == EightOutputs ||
                                       (configuration == FourInFourOut && i > 3));
    }
    ui_->pollingMark->show();
}

void HmiDiscreteIoBox::stopPolling() {
    run_->stop(); // tells finishPolling()
}

// One poll: the switches out, the inputs in. A failure ends the polling.
void HmiDiscreteIoBox::pollOnce() {
    // A switch that is on leaves its bit cleared, and every other bit is set. Example: only switch
    // 0 on gives outputs = 0xFE; all off gives 0xFF.
    uint8_t outputs = 0;
    for (int i = 0; i < kLines; ++i)
        if (!outputSwitches_[i]->isChecked()) outputs |= static_cast<uint8_t>(1u << i);
    state_.outputBits = outputs;
    int32_t result = link_.send(HMISetDO, state_.outputBits, state_.mixedIo);
    // The inputs are read only after the outputs were accepted, so result holds the first failure.
    if (result == 0) result = link_.send(HMIReadDI, &state_.inputBits);
    if (result != 0) {
        // The stop reaches finishPolling() through the run's ended signal. settle() then reports
        // the failed exchange's code.
        ui_->pollingMark->hide();
        stopPolling();
        link_.settle(result);
        return;
    }
    showInputs();
}

void HmiDiscreteIoBox::showInputs() {
    for (int i = 0; i < kLines; ++i)
        inputLamps_[i]->setChecked((state_.inputBits >> i & 1u) == 0);
    ui_->inputBitsEdit->setText(hexText(state_.inputBits, 2));
}

void HmiDiscreteIoBox::finishPolling() {
    ui_->startPollingButton->setEnabled(true);
    ui_->stopPollingButton->setEnabled(false);
    // Unchecking every switch means the next poll starts with all outputs off (0xFF) rather than
    // with the last run's choices.
    for (auto* lamps : {&inputLamps_, &outputSwitches_}) {
        for (QToolButton* lamp : *lamps) {
            lamp->setEnabled(false);
            lamp->setChecked(false);
            lamp->setToolTip(QString());
        }
    }
    ui_->pollingMark->hide();
}
