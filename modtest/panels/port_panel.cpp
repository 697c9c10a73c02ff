// SPDX-License-Identifier: GPL-3.0-or-later
#include "port_panel.h"

#include "controls/form_controls.h"
#include "controls/line_settings_editor.h"
#include "controls/updown.h"
#include "line/connection.h"
#include "line/module_selection.h"
#include "page_context.h"
#include "ports/port_setup.h"
#include "ports/ports_dialog.h"
#include "retranslation.h"
#include "settings/port_tables.h"
#include "settings/settings_list.h"
#include "settings/settings_reader.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// call_ is built from the main line, the general module selection and the reporter; the open,
// close and echo results below are settled through it.
PortPanel::PortPanel(const PageContext& context, QWidget* parent)
    : QGroupBox(parent), connection_(context.connection), portSetups_(context.portSetups),
      call_(context.connection, context.generalModule, context.reporter) {
    setObjectName(QStringLiteral("portPanel"));
    auto* portLabel = named<QLabel>(QStringLiteral("portLabel"), this);
    portEdit_ = named<QLineEdit>(QStringLiteral("portEdit"), this);
    portArrows_ = new UpDown(QStringLiteral("portArrows"), 1, 4, 1, this);
    speedEdit_ = named<QLineEdit>(QStringLiteral("speedEdit"), this);
    speedArrows_ = new UpDown(QStringLiteral("speedArrows"), 1, 9, 1, this);
    openButton_ = named<QPushButton>(QStringLiteral("openButton"), this);
    openMark_ = newSuccessMark(QStringLiteral("openMark"), this);
    echoButton_ = named<QPushButton>(QStringLiteral("echoButton"), this);
    // The echo button stays off until showState() finds the line open and no run holding it.
    echoButton_->setEnabled(false);
    echoMark_ = newSuccessMark(QStringLiteral("echoMark"), this);
    portsButton_ = named<QPushButton>(QStringLiteral("portsButton"), this);
    openAtStartBox_ = named<QCheckBox>(QStringLiteral("openAtStartBox"), this);
    auto* timeoutLabel = named<QLabel>(QStringLiteral("timeoutLabel"), this);
    // The time-out field shows 100 until loadSettings() puts the stored value in it.
    timeoutEdit_ = named<QLineEdit>(QStringLiteral("timeoutEdit"), QStringLiteral("100"), this);
    portLabel->setBuddy(portEdit_);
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

    // The editor owns the five controls and the three keys; a user change arrives as portChanged,
    // speedChanged or timeoutChanged, and the slots below pass it to the connection.
    lineEditor_ = new LineSettingsEditor(
        {portEdit_, portArrows_, speedEdit_, speedArrows_, timeoutEdit_},
        {QStringLiteral("Port"), QStringLiteral("Speed"), QStringLiteral("PortTimeout")}, this);
    connect(lineEditor_, &LineSettingsEditor::portChanged, this, &PortPanel::portChanged);
    connect(lineEditor_, &LineSettingsEditor::speedChanged, this, &PortPanel::speedChanged);
    connect(lineEditor_, &LineSettingsEditor::timeoutChanged, this, &PortPanel::timeoutChanged);
    connect(openButton_, &QPushButton::clicked, this, &PortPanel::toggleOpen);
    connect(echoButton_, &QPushButton::clicked, this, &PortPanel::echoTest);
    connect(portsButton_, &QPushButton::clicked, this, &PortPanel::editPorts);
    // Both state and run changes redraw the panel, so the echo button and the locked controls
    // follow a run that takes the line, not only an open or close.
    connect(&connection_, &Connection::stateChanged, this, &PortPanel::showState);
    connect(&connection_, &Connection::runChanged, this, &PortPanel::showState);
    // showState() runs again on a language change because the open button's caption depends on
    // both the language and the line's state.
    retranslate(this, [=, this] {
        setTitle(tr("Настр. порта"));
        portLabel->setText(tr("Порт"));
        echoButton_->setText(tr("Эхо"));
        portsButton_->setText(tr("Порты…"));
        portsButton_->setAccessibleName(tr("Порты"));
        openAtStartBox_->setText(tr("Открывать при запуске"));
        timeoutLabel->setText(tr("Таймаут,ms"));
        speedEdit_->setAccessibleName(tr("Скорость")); // no label: the arrows beside say it
        showState();                                   // the open button's caption
    });
}

QStringList PortPanel::settingsKeys() const {
    // The save writes exactly these keys: the editor's three plus AutoOpen.
    return lineEditor_->keys() << QStringLiteral("AutoOpen");
}

void PortPanel::loadSettings(SettingsReader& settings) {
    lineEditor_->load(settings); // showing the stored values reopens nothing
    // The loaded values go straight to the connection's setters, not through the changed slots, so
    // an open line is not closed here.
    const Connection::LineSettings& line = lineEditor_->settings();
    connection_.setPort(line.port);
    connection_.setBaud(line.baud);
    connection_.setTimeout(line.timeout);

    // Only the exact text "1" ticks the box; any other text leaves it as it was, and nothing here
    // unticks it.
    if (settings.text(QStringLiteral("AutoOpen")) == QStringLiteral("1"))
        openAtStartBox_->setChecked(true);
}

bool PortPanel::saveSettings(SettingsList& settings) const {
    // A value the editor refuses stops the whole save before AutoOpen is written.
    if (!lineEditor_->save(settings)) return false;
    settings.setValue(QStringLiteral("AutoOpen"),
                      openAtStartBox_->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    return true;
}

void PortPanel::openIfAsked() {
    // The open check matters: toggleOpen() on an open line would close it.
    if (openAtStartBox_->isChecked() && !connection_.isOpen()) toggleOpen();
}

void PortPanel::showState() {
    const bool open = connection_.isOpen();
    // Which device or address the port stands for now ("COM1 — /dev/ttyUSB0").
    const int port = connection_.port();
    // Ports outside 1..kPortCount get an empty tooltip; for example, port 0 shows none.
    portEdit_->setToolTip(port >= 1 && port <= kPortCount
                              ? QStringLiteral("%1 — %2").arg(portName(port), portTarget(port))
                              : QString());
    openMark_->setVisible(open);
    openButton_->setText(open ? tr("Закрыть") : tr("Открыть"));
    // The echo test is an exchange of its own. Closing the line or changing its
    // settings ends a run, unless the run opens and closes the line itself.
    echoButton_->setEnabled(open && !connection_.isBusy());
    // While the connection is locked, the open button, both arrow controls and the time-out field
    // are disabled; the port and speed edits are not in this list.
    for (QWidget* control :
         {static_cast<QWidget*>(openButton_), static_cast<QWidget*>(portArrows_),
          static_cast<QWidget*>(speedArrows_), static_cast<QWidget*>(timeoutEdit_)})
        control->setEnabled(!connection_.isLocked());
}

void PortPanel::toggleOpen() {
    // The current state picks the action: an open line is closed and a closed line is opened.
    const int32_t result = connection_.isOpen() ? connection_.close() : connection_.open();
    call_.settle(result); // a failed close leaves the line as it was
}

void PortPanel::echoTest() {
    // The echo exchange's result is reported, and echoMark_ shows whether it succeeded.
    call_.settle(call_.sendOnLine(Echo), echoMark_);
}

// A new mapping takes effect at the next open.
void PortPanel::editPorts() {
    // The dialog works on the stored setups and writes them back only on Accept; showState() then
    // refreshes the port tooltip either way.
    PortsDialog dialog(portSetups_.portSetups(), this);
    if (dialog.exec() == QDialog::Accepted) portSetups_.setPortSetups(dialog.portSetups());
    showState();
}

// A new port or speed takes effect at the next open, so an open line is closed.
void PortPanel::portChanged(int port) {
    connection_.setPort(port);
    // The line is open here, so toggleOpen() closes it, and it stays closed until the user opens
    // it again.
    if (connection_.isOpen()) toggleOpen();
}

void PortPanel::showSpeed(int speedIndex) {
    lineEditor_->showSpeed(speedIndex);
    // The baud comes from the editor's settings after it shows the index, and the line is not
    // closed, so an open line keeps its old speed until it is reopened.
    connection_.setBaud(lineEditor_->settings().baud);
}

void PortPanel::speedChanged(int baud) {
    connection_.setBaud(baud);
    if (connection_.isOpen()) toggleOpen();
}

// A new time-out takes effect at once: an open line is reopened with it.
void PortPanel::timeoutChanged(int timeout) {
    connection_.setTimeout(timeout);
    if (!connection_.isOpen()) return;
    // Both the close and the reopen are settled, so each one's result is reported in turn.
    call_.settle(connection_.close());
    call_.settle(connection_.open());
}
