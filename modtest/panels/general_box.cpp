#include "general_box.h"

#include "connection.h"
#include "form_controls.h"
#include "gauge.h"
#include "main_tools/watchdog_test.h"
#include "main_window.h"
#include "module_selector.h"
#include "panels/hmi_page.h"
#include "strict_int.h"
#include "text_format.h"
#include "ui_general_box.h"

#include <QStatusBar>
#include <QTimer>

namespace {

constexpr int kHostAliveIntervalMs = 100; // as often as the panel test sends it
constexpr int kMaxWatchdogSeconds = 25;   // the time-out is one byte of tenths: 25.5 s
constexpr int kMaxTenthsAtMaxSeconds = 5;
constexpr int kMaxTenths = 9;

// The module type that the two type-code characters of the configuration name.
QString ModuleTypeText(char first, char second) {
    if (first == '0' && second == '0') return QStringLiteral("ADC");
    if (first == '4' && second == '0') return QStringLiteral("DIO");
    if (first == '0' && second == 'Z') return QStringLiteral("HMI");
    if (first == 'M' && second == '1') return QStringLiteral("MHMI");
    return QStringLiteral("UFO");
}

// A time-out edit's text as a byte (modulo 256), or nothing after the
// conversion error box.
std::optional<int> TakeByte(const QString& text) {
    const std::optional<int> value = TakeInt(text);
    if (!value) return std::nullopt;
    return static_cast<uint8_t>(*value);
}

void ShowMark(QToolButton* mark, bool success) {
    mark->setVisible(success);
}

} // namespace

TGeneralBox::TGeneralBox(TFmain& fmain, QWidget* parent)
    : QGroupBox(parent), fmain_(fmain), ui_(std::make_unique<Ui::GeneralBox>()) {
    ui_->setupUi(this);
    setObjectName(QStringLiteral("generalBox"));

    ModuleSelector::Options options;
    options.checksumCaption = QStringLiteral("С включенной контрольной суммой");
    moduleSelector_ =
        new ModuleSelector(QStringLiteral("generalModule"), options, ui_->generalAddressBox);
    ui_->addressSelectorSlot->addWidget(moduleSelector_);

    configMark_ = NewSuccessMark(QStringLiteral("configMark"), this);
    ui_->readConfigRow->insertWidget(1, configMark_);
    statusMark_ = NewSuccessMark(QStringLiteral("statusMark"), this);
    ui_->statusMarkSlot->addWidget(statusMark_);
    timeoutMark_ = NewSuccessMark(QStringLiteral("timeoutMark"), this);
    ui_->timeoutMarkSlot->addWidget(timeoutMark_);

    const QIcon lamp(QStringLiteral(":/LAMP_GREEN"));
    ui_->statusIndicator->setIcon(lamp);
    // It shows the module's status; a click of the user must not change it.
    ui_->statusIndicator->setAttribute(Qt::WA_TransparentForMouseEvents);
    ui_->watchdogEnabledIndicator->setIcon(lamp);

    watchdogGauge_ = new TGauge(QStringLiteral("watchdogTestGauge"), Qt::blue, this);
    watchdogGauge_->SetMaxValue(255);
    watchdogGauge_->hide();
    ui_->watchdogGaugeSlot->addWidget(watchdogGauge_);
    watchdogTest_ = new TWatchdogTest(
        *watchdogGauge_, [this] { return readExpiredForTest(); }, this);

    hostAliveTimer_ = new QTimer(this);
    hostAliveTimer_->setObjectName(QStringLiteral("hostAliveTimer"));
    hostAliveTimer_->setInterval(kHostAliveIntervalMs);

    connect(ui_->readConfigButton, &QPushButton::clicked, this, &TGeneralBox::readConfig);
    connect(ui_->syncSampleButton, &QPushButton::clicked, this, &TGeneralBox::synchroniseSample);
    connect(ui_->readStatusButton, &QPushButton::clicked, this, &TGeneralBox::readStatus);
    connect(ui_->resetStatusButton, &QPushButton::clicked, this, &TGeneralBox::resetStatus);
    connect(ui_->readTimeoutButton, &QPushButton::clicked, this, &TGeneralBox::readWatchdogTimeout);
    connect(ui_->setTimeoutButton, &QPushButton::clicked, this, &TGeneralBox::setWatchdogTimeout);
    connect(ui_->watchdogTestButton, &QPushButton::clicked, this, &TGeneralBox::testWatchdog);
    connect(ui_->savePowerUpButton, &QPushButton::clicked, this, &TGeneralBox::savePowerUpValues);
    connect(ui_->saveSafeButton, &QPushButton::clicked, this, &TGeneralBox::saveSafeValues);
    connect(ui_->hostAliveButton, &QPushButton::clicked, this, &TGeneralBox::sendHostAlive);
    connect(ui_->hostAliveRepeatBox, &QCheckBox::toggled, this, &TGeneralBox::repeatHostAlive);
    connect(hostAliveTimer_, &QTimer::timeout, this, &TGeneralBox::hostAliveTick);
    connect(&fmain.connection(), &Connection::aboutToClose, this, &TGeneralBox::stop);
}

TGeneralBox::~TGeneralBox() = default;

QList<QWidget*> TGeneralBox::lineControls() const {
    return {ui_->readConfigButton,   ui_->syncSampleButton,  ui_->readStatusButton,
            ui_->resetStatusButton,  ui_->readTimeoutButton, ui_->setTimeoutButton,
            ui_->watchdogTestButton, ui_->savePowerUpButton, ui_->saveSafeButton,
            ui_->hostAliveButton};
}

void TGeneralBox::stop() {
    watchdogTest_->stop();
    ui_->hostAliveRepeatBox->setChecked(false);
}

void TGeneralBox::reportResult(int code) const {
    fmain_.reportResult(code);
}

bool TGeneralBox::lineBusy() const {
    return fmain_.connection().isBusy();
}

void TGeneralBox::readConfig() {
    ui_->configEdit->clear();
    uint8_t address = 0;
    char typeFirst = 0;
    char typeSecond = 0;
    int32_t baud = 0;
    uint8_t checksumOn = 0;
    int32_t result = -1;
    ReadConfig(fmain_.connection().handle(), moduleSelector_->address(), &address, &typeFirst,
               &typeSecond, &baud, &checksumOn, moduleSelector_->checksum(), &result);
    ShowMark(configMark_, result == 0);
    if (result != 0) {
        reportResult(result);
        return;
    }
    ui_->configEdit->setText(
        QStringLiteral("%1, %2, %3.")
            .arg(ModuleTypeText(typeFirst, typeSecond))
            .arg(baud)
            .arg(checksumOn ? QStringLiteral("CRC") : QStringLiteral("NOCRC")));
}

// A broadcast: every module latches its inputs. The operator panels' own
// checksum setting applies, since they are the modules read back afterwards.
void TGeneralBox::synchroniseSample() {
    const THmiPage* panels = fmain_.hmiPage();
    const uint8_t checksum = panels ? panels->moduleSelector()->checksum() : 0;
    int32_t result = -1;
    SynchroniseSample(fmain_.connection().handle(), checksum, &result);
    if (result != 0) reportResult(result);
}

void TGeneralBox::showWatchdogAddress() {
    ui_->watchdogAddressEdit->setText(HexText(moduleSelector_->address(), 2));
}

void TGeneralBox::readStatus() {
    showWatchdogAddress();
    ui_->statusIndicator->setEnabled(false);
    uint8_t expired = 0;
    int32_t result = -1;
    ReadModuleStatus(fmain_.connection().handle(), moduleSelector_->address(), &expired,
                     moduleSelector_->checksum(), &result);
    ShowMark(statusMark_, result == 0);
    if (result != 0) {
        reportResult(result);
        return;
    }
    ui_->statusIndicator->setEnabled(true);
    ui_->statusIndicator->setChecked(expired == 0); // lit while the watchdog has not expired
}

void TGeneralBox::resetStatus() {
    showWatchdogAddress();
    int32_t result = -1;
    ResetModuleStatus(fmain_.connection().handle(), moduleSelector_->address(),
                      moduleSelector_->checksum(), &result);
    ShowMark(statusMark_, result == 0);
    if (result != 0) reportResult(result);
}

void TGeneralBox::readWatchdogTimeout() {
    showWatchdogAddress();
    ui_->watchdogEnabledIndicator->setEnabled(false);
    uint8_t tenths = 0;
    uint8_t enabled = 0;
    int32_t result = -1;
    ReadWDTValue(fmain_.connection().handle(), moduleSelector_->address(), &tenths, &enabled,
                 moduleSelector_->checksum(), &result);
    ShowMark(timeoutMark_, result == 0);
    if (result != 0) {
        reportResult(result);
        return;
    }
    ui_->watchdogEnabledIndicator->setEnabled(true);
    ui_->watchdogEnabledIndicator->setChecked(enabled != 0);
    ui_->watchdogSecondsEdit->setText(QString::number(tenths / 10));
    ui_->watchdogTenthsEdit->setText(QString::number(tenths % 10));
}

// The time-out is whole seconds and tenths, at most 25.5 s; values beyond
// are cut to the nearest the module can hold and the edits show what is sent.
void TGeneralBox::setWatchdogTimeout() {
    showWatchdogAddress();
    const uint8_t enable = ui_->watchdogEnabledIndicator->isChecked() ? 1 : 0;
    std::optional<int> seconds = TakeByte(ui_->watchdogSecondsEdit->text());
    if (!seconds) return;
    if (*seconds > kMaxWatchdogSeconds) {
        seconds = kMaxWatchdogSeconds;
        ui_->watchdogSecondsEdit->setText(QString::number(*seconds));
    }
    std::optional<int> tenths = TakeByte(ui_->watchdogTenthsEdit->text());
    if (!tenths) return;
    const int maxTenths = *seconds == kMaxWatchdogSeconds ? kMaxTenthsAtMaxSeconds : kMaxTenths;
    if (*tenths > maxTenths) {
        tenths = maxTenths;
        ui_->watchdogTenthsEdit->setText(QString::number(*tenths));
    }
    const auto value = static_cast<uint8_t>(*seconds * 10 + *tenths);
    int32_t result = -1;
    SetWDTValue(fmain_.connection().handle(), moduleSelector_->address(), value, enable,
                moduleSelector_->checksum(), &result);
    // A module that applies the value only after a restart says so with -2.
    const bool success = result == 0 || result == MODPROTO_RESTART_NEEDED;
    ShowMark(timeoutMark_, success);
    if (result != 0) reportResult(result);
    if (success) ui_->watchdogSecondsEdit->setText(QString::number(value / 10));
}

void TGeneralBox::testWatchdog() {
    const modproto_handle handle = fmain_.connection().handle();
    const uint8_t address = moduleSelector_->address();
    const uint8_t checksum = moduleSelector_->checksum();
    uint8_t tenths = 0;
    uint8_t enabled = 0;
    int32_t result = -1;
    ReadWDTValue(handle, address, &tenths, &enabled, checksum, &result);
    if (result != 0) {
        reportResult(result);
        return;
    }
    if (enabled == 0) {
        fmain_.statusBar()->showMessage(QStringLiteral("Вачдог не активизирован. Активизируйте!"));
        return;
    }
    result = -1;
    ResetModuleStatus(handle, address, checksum, &result);
    if (result != 0) {
        reportResult(result);
        return;
    }
    watchdogTest_->start(tenths);
}

uint8_t TGeneralBox::readExpiredForTest() {
    if (lineBusy()) return 0;
    uint8_t expired = 0;
    int32_t result = -1;
    ReadModuleStatus(fmain_.connection().handle(), moduleSelector_->address(), &expired,
                     moduleSelector_->checksum(), &result);
    return result == 0 ? expired : 0;
}

void TGeneralBox::saveOutputsAs(uint8_t which) {
    int32_t result = -1;
    SetSafePupValue(fmain_.connection().handle(), moduleSelector_->address(), which,
                    moduleSelector_->checksum(), &result);
    if (result != 0) reportResult(result);
}

void TGeneralBox::savePowerUpValues() {
    saveOutputsAs(1);
}

void TGeneralBox::saveSafeValues() {
    saveOutputsAs(0);
}

void TGeneralBox::sendHostAlive() {
    int32_t result = -1;
    HostOK(fmain_.connection().handle(), moduleSelector_->checksum(), &result);
    if (result != 0) reportResult(result);
}

void TGeneralBox::repeatHostAlive(bool on) {
    if (on)
        hostAliveTimer_->start();
    else
        hostAliveTimer_->stop();
}

// None while the watchdog test waits for the module to trip, nor while a run
// holds the line.
void TGeneralBox::hostAliveTick() {
    if (watchdogTest_->isRunning() || lineBusy()) return;
    int32_t result = -1;
    HostOK(fmain_.connection().handle(), moduleSelector_->checksum(), &result);
    if (result != 0) {
        ui_->hostAliveRepeatBox->setChecked(false); // one report, not ten a second
        reportResult(result);
    }
}
