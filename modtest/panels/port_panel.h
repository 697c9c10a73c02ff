// SPDX-License-Identifier: GPL-3.0-or-later
// The port panel of the Main page ("Настр. порта"): port and speed of the main
// line, open/close, echo test, read time-out, open at start. It shows the
// connection's state and changes it only through the connection.
#pragma once

#include "module_call.h"

#include <QGroupBox>

class Connection;
class PortSetupStore;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QToolButton;
struct PageContext;
class SettingsList;
class SettingsReader;
class LineSettingsEditor;
class UpDown;

class PortPanel : public QGroupBox {
    Q_OBJECT
public:
    PortPanel(const PageContext& context, QWidget* parent);

    // Keys Port, Speed, PortTimeout (the line editor's) and AutoOpen.
    QStringList settingsKeys() const;
    void loadSettings(SettingsReader& settings);
    bool saveSettings(SettingsList& settings) const;
    // Opens the line when "Открывать при запуске" is ticked.
    void openIfAsked();

    // The speed of a module found by the search, taken without reopening.
    void showSpeed(int speedIndex);

    void toggleOpen();
    void echoTest();
    // The "Порты" dialog: which device or address each COMn is, and its options.
    void editPorts();

private:
    void portChanged(int port);
    void speedChanged(int baud);
    void timeoutChanged(int timeout);
    void showState();

    Connection& connection_;
    PortSetupStore& portSetups_;
    // The echo test and the line's open and close report through it.
    ModuleCall call_;
    QLineEdit* portEdit_;
    UpDown* portArrows_;
    QLineEdit* speedEdit_;
    UpDown* speedArrows_;
    QPushButton* openButton_;
    QToolButton* openMark_;
    QPushButton* echoButton_;
    QPushButton* portsButton_;
    QToolButton* echoMark_;
    QCheckBox* openAtStartBox_;
    QLineEdit* timeoutEdit_;
    LineSettingsEditor* lineEditor_;
};
