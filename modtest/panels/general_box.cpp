// SPDX-License-Identifier: GPL-3.0-or-later
#include "general_box.h"

#include "controls/form_controls.h"
#include "controls/gauge.h"
#include "controls/module_selector.h"
#include "line/connection.h"
#include "line/module_selection.h"
#include "main_tools/watchdog_test.h"
#include "page_context.h"
#include "retranslation.h"
#include "settings/strict_int.h"
#include "text_format.h"
#include "ui_general_box.h"

#include <QTimer>

namespace {

// Drives the general-functions group box. Each button runs one library call through call_,
// addressed by the general module selector that the constructor binds into the context. runMarked
// shows the outcome against the mark beside the function. The sample broadcast goes through
// panelCall_ instead. The watchdog test reads the time-out, resets the status and then lets
// WatchdogTest poll readExpiredForTest(). Host-alive is sent every 100 ms while the repeat box is
// checked, and stop() ends both when the connection is about to close.
constexpr int kHostAliveIntervalMs = 100; // as often as the panel test sends it
constexpr int kMaxWatchdogSeconds = 25;   // the time-out is one byte of tenths: 25.5 s
// At 25 seconds at most 5 tenths: 255, the largest byte, is 25.5 s.
constexpr int kMaxTenthsAtMaxSeconds = 5;
constexpr int kMaxTenths = 9;

// The module type that the two type-code characters of the configuration name.
QString moduleTypeText(char first, char second) {
    // Any other pair of characters shows "UFO".
    if (first == '0' && second == '0') return QStringLiteral("ADC");
    if (first == '4' && second == '0') return QStringLiteral("DIO");
    if (first == '0' && second == 'Z') return QStringLiteral("HMI");
    if (first == 'M' && second == '1') return QStringLiteral("MHMI");
    return QStringLiteral("UFO");
}

// A time-out edit's text as a byte (modulo 256), or nothing after the
// conversion error box.
std::optional<int> takeByte(const QString& text) {
    const std::optional<int> value = takeInt(text);
    if (!value) return std::nullopt;
    // The cast wraps: "-1" becomes 255 and "300" becomes 44, before setWatchdogTimeout() cuts them
    // down.
    return static_cast<uint8_t>(*value);
}

} // namespace

GeneralBox::GeneralBox(const PageContext& context, QWidget* parent)
    : QGroupBox(parent), ui_(std::make_unique<Ui::GeneralBox>()),
      call_(context.connection, context.generalModule, context.reporter),
      panelCall_(context.connection, context.panelModule, context.reporter) {
    ui_->setupUi(this);
    retranslate(this, [this] { ui_->retranslateUi(this); });
    setObjectName(QStringLiteral("generalBox"));
    ModuleSelector::Options options;
    options.checksumCaption =
        QString::fromUtf8(QT_TRANSLATE_NOOP("ModuleSelector", "С включенной контрольной суммой"));
    ui_->generalModule->setOptions(options);
    // Binding makes the context's general module follow this selector, so call_ and other users
    // address the chosen module.
    context.generalModule.bind(*ui_->generalModule);

    const QIcon lamp(QStringLiteral(":/LAMP_GREEN"));
    ui_->statusIndicator->setIcon(lamp);
    // It shows the module's status; a click of the user must not change it.
    ui_->statusIndicator->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Unlike the status lamp, this one takes clicks: its checked state is the enable flag that
    // setWatchdogTimeout() sends.
    ui_->watchdogEnabledIndicator->setIcon(lamp);

    // 255 tenths is the longest time-out, the largest count the test can be started with.
    ui_->watchdogTestGauge->setMaxValue(255);
    watchdogTest_ = new WatchdogTest(
        *ui_->watchdogTestGauge, [this] { return readExpiredForTest(); }, this);

    hostAliveTimer_ = new QTimer(this);
    hostAliveTimer_->setObjectName(QStringLiteral("hostAliveTimer"));
    // The timer runs only while the repeat box is checked; see repeatHostAlive().
    hostAliveTimer_->setInterval(kHostAliveIntervalMs);

    connect(ui_->readConfigButton, &QPushButton::clicked, this, &GeneralBox::readConfig);
    connect(ui_->syncSampleButton, &QPushButton::clicked, this, &GeneralBox::synchroniseSample);
    connect(ui_->readStatusButton, &QPushButton::clicked, this, &GeneralBox::readStatus);
    connect(ui_->resetStatusButton, &QPushButton::clicked, this, &GeneralBox::resetStatus);
    connect(ui_->readTimeoutButton, &QPushButton::clicked, this, &GeneralBox::readWatchdogTimeout);
    connect(ui_->setTimeoutButton, &QPushButton::clicked, this, &GeneralBox::setWatchdogTimeout);
    connect(ui_->watchdogTestButton, &QPushButton::clicked, this, &GeneralBox::testWatchdog);
    connect(ui_->savePowerUpButton, &QPushButton::clicked, this, &GeneralBox::savePowerUpValues);
    connect(ui_->saveSafeButton, &QPushButton::clicked, this, &GeneralBox::saveSafeValues);
    connect(ui_->hostAliveButton, &QPushButton::clicked, this, &GeneralBox::sendHostAlive);
    connect(ui_->hostAliveRepeatBox, &QCheckBox::toggled, this, &GeneralBox::repeatHostAlive);
    connect(hostAliveTimer_, &QTimer::timeout, this, &GeneralBox::hostAliveTick);
    // Closing the line stops the test and the host-alive repeats before the line goes away.
    connect(&context.connection, &Connection::aboutToClose, this, &GeneralBox::stop);
}

GeneralBox::~GeneralBox() = default;

ModuleSelector* GeneralBox::moduleSelector() const {
    return ui_->generalModule;
}

QList<QWidget*> GeneralBox::lineControls() const {
    return {ui_->readConfigButton,   ui_->syncSampleButton,  ui_->readStatusButton,
            ui_->resetStatusButton,  ui_->readTimeoutButton, ui_->setTimeoutButton,
            ui_->watchdogTestButton, ui_->savePowerUpButton, ui_->saveSafeButton,
            ui_->hostAliveButton};
}

void GeneralBox::stop() {
    watchdogTest_->stop();
    // Unchecking fires toggled(false), which stops the timer in repeatHostAlive().
    ui_->hostAliveRepeatBox->setChecked(false);
}

bool GeneralBox::lineBusy() const {
    return call_.line().isBusy();
}

void GeneralBox::readConfig() {
    // Cleared first, so a failed read leaves the field empty.
    ui_->configEdit->clear();
    uint8_t address = 0;
    char typeFirst = 0;
    char typeSecond = 0;
    int32_t baud = 0;
    uint8_t checksumOn = 0;
    if (!call_.runMarked(ui_->configMark, ReadConfig, &address, &typeFirst, &typeSecond, &baud,
                         &checksumOn))
        return;
    // Type characters '4' and '0', 9600 and checksum on give "DIO, 9600, CRC.".
    ui_->configEdit->setText(
        QStringLiteral("%1, %2, %3.")
            .arg(moduleTypeText(typeFirst, typeSecond))
            .arg(baud)
            .arg(checksumOn ? QStringLiteral("CRC") : QStringLiteral("NOCRC")));
}

// A broadcast: every module latches its inputs. The operator panels' own
// checksum setting applies, since they are the modules read back afterwards.
void GeneralBox::synchroniseSample() {
    panelCall_.settle(panelCall_.sendToAll(SynchroniseSample));
}

void GeneralBox::showWatchdogAddress() {
    // The watchdog functions act on the general module, whose address is shown as two hexadecimal
    // digits.
    ui_->watchdogAddressEdit->setText(hexText(ui_->generalModule->address(), 2));
}

void GeneralBox::readStatus() {
    showWatchdogAddress();
    // Greyed before the call, so a failed read leaves the lamp disabled rather than showing an old
    // state.
    ui_->statusIndicator->setEnabled(false);
    uint8_t expired = 0;
    if (!call_.runMarked(ui_->statusMark, ReadModuleStatus, &expired)) return;
    ui_->statusIndicator->setEnabled(true);
    ui_->statusIndicator->setChecked(expired == 0); // lit while the watchdog has not expired
}

void GeneralBox::resetStatus() {
    showWatchdogAddress();
    call_.runMarked(ui_->statusMark, ResetModuleStatus);
}

void GeneralBox::readWatchdogTimeout() {
    showWatchdogAddress();
    ui_->watchdogEnabledIndicator->setEnabled(false);
    uint8_t tenths = 0;
    uint8_t enabled = 0;
    if (!call_.runMarked(ui_->timeoutMark, ReadWDTValue, &tenths, &enabled)) return;
    ui_->watchdogEnabledIndicator->setEnabled(true);
    ui_->watchdogEnabledIndicator->setChecked(enabled != 0);
    // The byte counts tenths: 123 shows 12 seconds and 3 tenths.
    ui_->watchdogSecondsEdit->setText(QString::number(tenths / 10));
    ui_->watchdogTenthsEdit->setText(QString::number(tenths % 10));
}

// The time-out is whole seconds and tenths, at most 25.5 s; values beyond
// are cut to the nearest the module can hold and the edits show what is sent.
void GeneralBox::setWatchdogTimeout() {
    showWatchdogAddress();
    const uint8_t enable = ui_->watchdogEnabledIndicator->isChecked() ? 1 : 0;
    std::optional<int> seconds = takeByte(ui_->watchdogSecondsEdit->text());
    if (!seconds) return;
    // "30" becomes 25. With 25 seconds, "9" tenths becomes 5.
    if (*seconds > kMaxWatchdogSeconds) {
        seconds = kMaxWatchdogSeconds;
        ui_->watchdogSecondsEdit->setText(QString::number(*seconds));
    }
    std::optional<int> tenths = takeByte(ui_->watchdogTenthsEdit->text());
    if (!tenths) return;
    const int maxTenths = *seconds == kMaxWatchdogSeconds ? kMaxTenthsAtMaxSeconds : kMaxTenths;
    if (*tenths > maxTenths) {
        tenths = maxTenths;
        ui_->watchdogTenthsEdit->setText(QString::number(*tenths));
    }
    // 12 seconds and 3 tenths give 123; 25 and 5 give 255, which still fits the byte.
    const auto value = static_cast<uint8_t>(*seconds * 10 + *tenths);
    // A module that applies the value only after a restart says so with -2.
    if (call_.settleRestart(call_.send(SetWDTValue, value, enable), ui_->timeoutMark))
        ui_->watchdogSecondsEdit->setText(QString::number(value / 10));
}

void GeneralBox::testWatchdog() {
    uint8_t tenths = 0;
    uint8_t enabled = 0;
    // The time-out and enable flag are read anew, not taken from the edits.
    if (!call_.run(ReadWDTValue, &tenths, &enabled)) return;
    if (enabled == 0) {
        call_.showStatus(tr("Вачдог не активизирован. Активизируйте!"));
        return;
    }
    // The status is reset first, so an earlier expiry is not counted as this test's.
    if (!call_.run(ResetModuleStatus)) return;
    // The test is started with the module's own time-out, in tenths.
    watchdogTest_->start(tenths);
}

uint8_t GeneralBox::readExpiredForTest() {
    // A busy line or a failed call gives 0, so such a poll counts as not expired.
    if (lineBusy()) return 0;
    uint8_t expired = 0;
    return call_.send(ReadModuleStatus, &expired) == 0 ? expired : 0;
}

void GeneralBox::saveOutputsAs(uint8_t which) {
    // which is 1 for the power-up values and 0 for the safe values.
    call_.run(SetSafePupValue, which);
}

void GeneralBox::savePowerUpValues() {
    saveOutputsAs(1);
}

void GeneralBox::saveSafeValues() {
    saveOutputsAs(0);
}

void GeneralBox::sendHostAlive() {
    call_.settle(call_.sendToAll(HostOK));
}

void GeneralBox::repeatHostAlive(bool on) {
    // Checking the box starts the 100 ms repeats; unchecking it stops them.
    if (on)
        hostAliveTimer_->start();
    else
        hostAliveTimer_->stop();
}

// None while the watchdog test waits for the module to trip, nor while a run
// holds the line.
void GeneralBox::hostAliveTick() {
    if (watchdogTest_->isRunning() || lineBusy()) return;
    if (const int32_t result = call_.sendToAll(HostOK); result != 0) {
        ui_->hostAliveRepeatBox->setChecked(false); // one report, not ten a second
        // The result is settled after the repeats are stopped.
        call_.settle(result);
    }
}
