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
class TSettingsList;
class TSettingsReader;
class TLineSettingsEditor;
class TUpDown;

class TPortPanel : public QGroupBox {
    Q_OBJECT
public:
    TPortPanel(const PageContext& context, QWidget* parent);

    // Keys Port, Speed, PortTimeout (the line editor's) and AutoOpen.
    QStringList settingsKeys() const;
    void loadSettings(TSettingsReader& settings);
    bool saveSettings(TSettingsList& settings) const;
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
    TModuleCall call_;
    QLineEdit* portEdit_;
    TUpDown* portArrows_;
    QLineEdit* speedEdit_;
    TUpDown* speedArrows_;
    QPushButton* openButton_;
    QToolButton* openMark_;
    QPushButton* echoButton_;
    QPushButton* portsButton_;
    QToolButton* echoMark_;
    QCheckBox* openAtStartBox_;
    QLineEdit* timeoutEdit_;
    TLineSettingsEditor* lineEditor_;
};
