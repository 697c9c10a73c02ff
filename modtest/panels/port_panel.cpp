#include "port_panel.h"

#include "connection.h"
#include "form_controls.h"
#include "main_window.h"
#include "port_tables.h"
#include "ports/port_setup.h"
#include "ports/ports_dialog.h"
#include "settings_list.h"
#include "settings_reader.h"
#include "strict_int.h"
#include "timeout_entry.h"
#include "updown.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TPortPanel::TPortPanel(TFmain& fmain, QWidget* parent)
    : QGroupBox(QStringLiteral("Настр. порта"), parent), fmain_(fmain),
      connection_(fmain.connection()) {
    setObjectName(QStringLiteral("portPanel"));
    auto* portLabel = Named<QLabel>(QStringLiteral("portLabel"), QStringLiteral("Порт"), this);
    portEdit_ = Named<QLineEdit>(QStringLiteral("portEdit"), this);
    portArrows_ = new TUpDown(QStringLiteral("portArrows"), 1, 4, 1, this);
    speedEdit_ = Named<QLineEdit>(QStringLiteral("speedEdit"), this);
    speedArrows_ = new TUpDown(QStringLiteral("speedArrows"), 1, 9, 1, this);
    openButton_ = Named<QPushButton>(QStringLiteral("openButton"), QStringLiteral("Открыть"), this);
    openMark_ = NewSuccessMark(QStringLiteral("openMark"), this);
    echoButton_ = Named<QPushButton>(QStringLiteral("echoButton"), QStringLiteral("Эхо"), this);
    echoButton_->setEnabled(false);
    echoMark_ = NewSuccessMark(QStringLiteral("echoMark"), this);
    portsButton_ =
        Named<QPushButton>(QStringLiteral("portsButton"), QStringLiteral("Порты…"), this);
    portsButton_->setAccessibleName(QStringLiteral("Порты"));
    openAtStartBox_ = Named<QCheckBox>(QStringLiteral("openAtStartBox"),
                                       QStringLiteral("Открывать при запуске"), this);
    auto* timeoutLabel =
        Named<QLabel>(QStringLiteral("timeoutLabel"), QStringLiteral("Таймаут,ms"), this);
    timeoutEdit_ = Named<QLineEdit>(QStringLiteral("timeoutEdit"), QStringLiteral("100"), this);
    timeoutLabel->setBuddy(timeoutEdit_);

    auto* grid = new QGridLayout(this);
    grid->addWidget(portLabel, 0, 0);
    grid->addWidget(portEdit_, 0, 1);
    grid->addWidget(portArrows_, 0, 2);
    grid->addWidget(openButton_, 0, 3);
    grid->addWidget(openMark_, 0, 4);
    grid->addWidget(speedEdit_, 1, 1);
    grid->addWidget(speedArrows_, 1, 2);
    grid->addWidget(echoButton_, 1, 3);
    grid->addWidget(echoMark_, 1, 4);
    grid->addWidget(openAtStartBox_, 2, 0, 1, 3);
    grid->addWidget(portsButton_, 2, 3, 1, 2);
    grid->addWidget(timeoutLabel, 3, 0, 1, 2);
    grid->addWidget(timeoutEdit_, 4, 0, 1, 2);

    connect(portArrows_, &TUpDown::Click, this, &TPortPanel::portStepped);
    connect(speedArrows_, &TUpDown::Click, this, &TPortPanel::speedStepped);
    connect(openButton_, &QPushButton::clicked, this, &TPortPanel::toggleOpen);
    connect(echoButton_, &QPushButton::clicked, this, &TPortPanel::echoTest);
    connect(portsButton_, &QPushButton::clicked, this, &TPortPanel::editPorts);
    connect(timeoutEdit_, &QLineEdit::textChanged, this, &TPortPanel::timeoutEdited);
    connect(&connection_, &Connection::stateChanged, this, &TPortPanel::showState);
    connect(&connection_, &Connection::runChanged, this, &TPortPanel::showState);
}

void TPortPanel::loadSettings(TSettingsReader& settings) {
    // A key that is missing or not a number keeps what the controls show
    // before loading, the values a fresh settings file holds.
    connection_.setPort(
        PortNumberOf(settings.Int(QStringLiteral("Port"), portArrows_->Position())));
    portArrows_->SetPosition(connection_.port());
    portEdit_->setText(PortName(connection_.port()));

    const int speedIndex =
        SpeedIndexOf(settings.Int(QStringLiteral("Speed"), speedArrows_->Position()));
    speedArrows_->SetPosition(speedIndex);
    connection_.setBaud(BaudTable(speedIndex));
    speedEdit_->setText(QString::number(connection_.baud()));

    const int timeout = settings.Int(QStringLiteral("PortTimeout"), connection_.timeout());
    connection_.setTimeout(timeout);
    const QSignalBlocker quiet(timeoutEdit_); // showing the stored value reopens nothing
    timeoutEdit_->setText(QString::number(timeout));

    if (settings.Text(QStringLiteral("AutoOpen")) == QStringLiteral("1"))
        openAtStartBox_->setChecked(true);
}

bool TPortPanel::saveSettings(TSettingsList& settings) const {
    const std::optional<int> timeout = TakeInt(timeoutEdit_->text());
    if (!timeout) return false;
    settings.SetValue(QStringLiteral("Port"), QString::number(portArrows_->Position()));
    settings.SetValue(QStringLiteral("Speed"), QString::number(speedArrows_->Position()));
    settings.SetValue(QStringLiteral("AutoOpen"),
                      openAtStartBox_->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    settings.SetValue(QStringLiteral("PortTimeout"), QString::number(*timeout));
    return true;
}

void TPortPanel::openIfAsked() {
    if (openAtStartBox_->isChecked() && !connection_.isOpen()) toggleOpen();
}

void TPortPanel::showState() {
    const bool open = connection_.isOpen();
    // Which device or address the port stands for now ("COM1 — /dev/ttyUSB0").
    const int port = connection_.port();
    portEdit_->setToolTip(port >= 1 && port <= kPortCount
                              ? QStringLiteral("%1 — %2").arg(PortName(port), PortTarget(port))
                              : QString());
    openMark_->setVisible(open);
    openButton_->setText(open ? QStringLiteral("Закрыть") : QStringLiteral("Открыть"));
    // The echo test is an exchange of its own. Closing the line or changing its
    // settings ends a run, unless the run opens and closes the line itself.
    echoButton_->setEnabled(open && !connection_.isBusy());
    for (QWidget* control :
         {static_cast<QWidget*>(openButton_), static_cast<QWidget*>(portArrows_),
          static_cast<QWidget*>(speedArrows_), static_cast<QWidget*>(timeoutEdit_)})
        control->setEnabled(!connection_.isLocked());
}

void TPortPanel::toggleOpen() {
    const int32_t result = connection_.isOpen() ? connection_.close() : connection_.open();
    if (result != 0) fmain_.reportResult(result); // a failed close leaves the line as it was
}

void TPortPanel::echoTest() {
    int32_t result = -1;
    Echo(connection_.handle(), &result);
    echoMark_->setVisible(result == 0);
    if (result != 0) fmain_.reportResult(result);
}

// A new mapping takes effect at the next open.
void TPortPanel::editPorts() {
    TPortsDialog dialog(fmain_.portSetups(), this);
    if (dialog.exec() == QDialog::Accepted) fmain_.setPortSetups(dialog.portSetups());
    showState();
}

// A new port or speed takes effect at the next open, so an open line is closed.
void TPortPanel::portStepped() {
    portEdit_->setText(PortName(portArrows_->Position()));
    connection_.setPort(portArrows_->Position());
    if (connection_.isOpen()) toggleOpen();
}

void TPortPanel::showSpeed(int speedIndex) {
    speedArrows_->SetPosition(speedIndex);
    connection_.setBaud(BaudTable(speedIndex));
    speedEdit_->setText(QString::number(connection_.baud()));
}

void TPortPanel::speedStepped() {
    connection_.setBaud(BaudTable(speedArrows_->Position()));
    speedEdit_->setText(QString::number(connection_.baud()));
    if (connection_.isOpen()) toggleOpen();
}

// A new time-out takes effect at once: an open line is reopened with it.
void TPortPanel::timeoutEdited() {
    int timeout = connection_.timeout();
    if (!TakeTimeoutText(timeoutEdit_, timeout)) return;
    connection_.setTimeout(timeout);
    if (!connection_.isOpen()) return;
    if (const int32_t result = connection_.close(); result != 0) fmain_.reportResult(result);
    if (const int32_t result = connection_.open(); result != 0) fmain_.reportResult(result);
}
