#include "dac_page.h"

#include "codec.h"
#include "dac/line_swap.h"
#include "dac/output_command.h"
#include "main_window.h"
#include "module_selector.h"
#include "port_tables.h"
#include "settings_list.h"
#include "settings_reader.h"
#include "strict_int.h"
#include "timeout_entry.h"
#include "ui_dac_page.h"
#include "updown.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <array>
#include <modproto.h>

TDacPage::TDacPage(TFmain& fmain)
    : TPage(fmain, QStringLiteral("dacPage"), QStringLiteral("I-702x DAC")),
      form_(std::make_unique<Ui::DacPage>()) {
    form_->setupUi(this);
    portArrows_ = new TUpDown(QStringLiteral("dacPortArrows"), 1, 4, 1, form_->dacLineBox);
    speedArrows_ = new TUpDown(QStringLiteral("dacSpeedArrows"), 1, 9, 1, form_->dacLineBox);
    ModuleSelector::Options options;
    options.initialAddress = 0;
    moduleSelector_ = new ModuleSelector(QStringLiteral("dacModule"), options, form_->dacLineBox);
    form_->lineGrid->addWidget(portArrows_, 0, 2);
    form_->lineGrid->addWidget(speedArrows_, 1, 2);
    form_->lineGrid->addWidget(moduleSelector_, 3, 1, 1, 2);

    QSlider* slider = form_->dacOutputSlider;
    // What the slider's first position stands for; nothing is sent until it moves.
    form_->dacVoltageEdit->setText(VoltsText(OutputVolts(slider->value())));
    slider->setToolTip(QString::number(slider->value() - kOutputSliderZero));
    for (QWidget* control :
         std::initializer_list<QWidget*>{form_->dacReadNameButton, slider, form_->dacStepDownButton,
                                         form_->dacZeroButton, form_->dacStepUpButton})
        addLineControl(control);

    connect(portArrows_, &TUpDown::Click, this, &TDacPage::portStepped);
    connect(speedArrows_, &TUpDown::Click, this, &TDacPage::speedStepped);
    connect(form_->dacTimeoutEdit, &QLineEdit::textChanged, this, &TDacPage::timeoutEdited);
    connect(form_->dacReadNameButton, &QPushButton::clicked, this, &TDacPage::readModuleName);
    connect(slider, &QSlider::valueChanged, this, &TDacPage::setOutput);
    connect(slider, &QSlider::sliderPressed, this, [this] { failureReportedInDrag_ = false; });
    connect(slider, &QSlider::sliderReleased, this, [this] { failureReportedInDrag_ = false; });
    // setValue() changes nothing at the ends, so nothing is sent there.
    connect(form_->dacStepUpButton, &QPushButton::clicked, slider,
            [slider] { slider->setValue(slider->value() + 1); });
    connect(form_->dacStepDownButton, &QPushButton::clicked, slider,
            [slider] { slider->setValue(slider->value() - 1); });
    connect(form_->dacZeroButton, &QPushButton::clicked, slider,
            [slider] { slider->setValue(kOutputSliderZero); });
}

TDacPage::~TDacPage() = default;

void TDacPage::loadSettings(TSettingsReader& settings) {
    // A key that is missing or not a number keeps what the controls show
    // before loading, the values a fresh settings file holds.
    line_.port = PortNumberOf(settings.Int(QStringLiteral("PortI702x"), portArrows_->Position()));
    portArrows_->SetPosition(line_.port);
    form_->dacPortEdit->setText(PortName(line_.port));

    const int speedIndex =
        SpeedIndexOf(settings.Int(QStringLiteral("SpeedI702x"), speedArrows_->Position()));
    line_.baud = BaudTable(speedIndex);
    speedArrows_->SetPosition(speedIndex);
    form_->dacSpeedEdit->setText(QString::number(line_.baud));

    const int shownTimeout = ParseStrictInt(form_->dacTimeoutEdit->text()).value_or(line_.timeout);
    line_.timeout = settings.Int(QStringLiteral("PortTimeoutI702x"), shownTimeout);
    const QSignalBlocker quiet(form_->dacTimeoutEdit);
    form_->dacTimeoutEdit->setText(QString::number(line_.timeout));
}

bool TDacPage::saveSettings(TSettingsList& settings) const {
    const std::optional<int> timeout = TakeInt(form_->dacTimeoutEdit->text());
    if (!timeout) return false;
    settings.SetValue(QStringLiteral("PortI702x"), QString::number(portArrows_->Position()));
    settings.SetValue(QStringLiteral("SpeedI702x"), QString::number(speedArrows_->Position()));
    settings.SetValue(QStringLiteral("PortTimeoutI702x"), QString::number(*timeout));
    return true;
}

void TDacPage::portStepped() {
    line_.port = portArrows_->Position();
    form_->dacPortEdit->setText(PortName(line_.port));
}

void TDacPage::speedStepped() {
    line_.baud = BaudTable(speedArrows_->Position());
    form_->dacSpeedEdit->setText(QString::number(line_.baud));
}

// Only stored: the page applies it whenever it opens its own line.
void TDacPage::timeoutEdited() {
    TakeTimeoutText(form_->dacTimeoutEdit, line_.timeout);
}

void TDacPage::readModuleName() {
    const auto report = [this](int32_t code) { reportResult(code); };
    const TLineSwap swap(connection(), line_, report);
    if (!swap.ok()) {
        report(swap.result());
        return;
    }
    std::array<char, MODPROTO_TEXT_MAX> name{};
    int32_t result = -1;
    ReadModuleName(connection().handle(), moduleSelector_->address(), name.data(),
                   moduleSelector_->checksum(), &result);
    if (result != 0) {
        report(result);
        return;
    }
    form_->dacModuleNameEdit->setText(Cp1251::DecodeBuffer(name.data(), int(name.size())));
}

// The output command goes with the checksum setting of the general functions.
uint8_t TDacPage::commandChecksum() const {
    return fmain().generalModule().checksum();
}

void TDacPage::setOutput(int position) {
    const double volts = OutputVolts(position);
    form_->dacVoltageEdit->setText(VoltsText(volts));
    form_->dacOutputSlider->setToolTip(QString::number(position - kOutputSliderZero));
    // Room for the two checksum digits the send inserts before the CR.
    std::array<uint8_t, kOutputCommandSize + 2> command{};
    const QByteArray text = OutputCommand(moduleSelector_->address(), volts);
    std::copy(text.begin(), text.end(), command.begin());
    const uint8_t checksum = commandChecksum();

    const TLineSwap swap(connection(), line_, [this](int32_t code) { reportOutputFailure(code); });
    if (!swap.ok()) {
        reportOutputFailure(swap.result());
        return;
    }
    int32_t result = -1;
    PSend(connection().handle(), command.data(), kOutputCommandSize, checksum, &result);
    if (result != 0) {
        reportOutputFailure(result);
        return;
    }
    // The module's answer is not looked at; a missing one is reported.
    std::array<uint8_t, MODPROTO_READ_MAX> reply{};
    int32_t length = 0;
    result = -1;
    PRead(connection().handle(), reply.data(), &length, checksum, &result);
    if (result != 0) reportOutputFailure(result);
}

void TDacPage::reportOutputFailure(int32_t code) {
    if (form_->dacOutputSlider->isSliderDown()) {
        if (failureReportedInDrag_) return;
        failureReportedInDrag_ = true;
    }
    reportResult(code);
}

void TDacPage::selectFoundModule(uint8_t address, int speedIndex, uint8_t checksum) {
    speedArrows_->SetPosition(speedIndex);
    speedStepped();
    moduleSelector_->setAddress(address);
    moduleSelector_->setChecksum(checksum);
}
