// TFmain: start-up sequence, settings file, protocol switch, About command.
#include "about.h"
#include "application.h"
#include "message_box.h"
#include "panels/dac_page.h"
#include "panels/dio_page.h"
#include "panels/general_box.h"
#include "panels/hmi_page.h"
#include "panels/kbd_page.h"
#include "panels/main_page.h"
#include "panels/port_panel.h"
#include "panels/terminal_box.h"
#include "port_tables.h"
#include "result_messages.h"
#include "shell.h"
#include "strict_int.h"
#include "text_format.h"
#include "updown.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <algorithm>
#include <cstdlib>
#include <stdexcept>

namespace {

const QString kSettingsFile = QStringLiteral("settings.ini");

// A port number outside the table (hand-edited file) counts as no port: the
// edit shows "None" and opening reports the bad port number.
int PortNumberOf(const QString& value) {
    const int port = StrToInt(value);
    // For example, "3" gives 3, while "7" or "-1" gives 0.
    return port >= 0 && port <= 4 ? port : 0;
}

// A speed index outside 1..9 takes the nearest end of the table.
int SpeedIndexOf(const QString& value) {
    return std::clamp(StrToInt(value), kBaudIndexMin, kBaudIndexMax);
}

} // namespace

void TFmain::FormCreate() {
    try {
        ProgramVersion = QStringLiteral("2.1");
        move(10, 10);
        // The relative name is resolved against the current working folder.
        QFile file(kSettingsFile);
        if (!file.open(QIODevice::ReadOnly)) {
            ShowMessageBox(QStringLiteral("Ошибка!"),
                           QStringLiteral("Отсутствует либо поврежден файл c настройками!.\n Файл "
                                          "будет создан заново. Перезапустите приложение и "
                                          "сохраните настройки."));
            // Writes a new file from the controls' values as the form has them, since LoadSettings
            // has not run yet. If that write throws, the catch below shows the error and
            // terminateRequested_ is left unset.
            SaveSettings1Click();
            terminateRequested_ = true;
            return;
        }
        settings_ = TSettingsList::FromBytes(file.readAll());
        file.close();
        LoadSettings();
    } catch (const std::exception& error) {
        // The window opens with the steps before the failing one done.
        ShowException(error);
    }
}

void TFmain::LoadSettings() {
    // Optional device paths for COM1..COM4, handed to the library, which reads
    // them at every open. The settings file names the bench's wiring, so it
    // wins over a variable set in the environment.
    for (int n = 1; n <= 4; ++n) {
        // An empty value leaves that port's environment variable as it is.
        const QString path = settings_.Value(QStringLiteral("COM%1").arg(n));
        if (!path.isEmpty())
            setenv(QStringLiteral("MODPROTO_COM%1").arg(n).toLatin1().constData(),
                   QFile::encodeName(path).constData(), 1);
    }

    TPortPanel& port = *MainPage->PortPanel;
    PortNumber = PortNumberOf(settings_.Value(QStringLiteral("Port")));
    port.UpDown1->SetPosition(PortNumber);
    port.Edit1->setText(PortName(PortNumber));

    const int speed = SpeedIndexOf(settings_.Value(QStringLiteral("Speed")));
    port.UpDown2->SetPosition(speed);
    // BaudTable turns the clamped index into bit/s, which OpenMainPort and SwitchProtocolTo then
    // use.
    PortBaud = BaudTable(speed);
    port.Edit2->setText(QString::number(PortBaud));

    DacPortNumber = PortNumberOf(settings_.Value(QStringLiteral("PortI702x")));
    DacPage->UpDown22->SetPosition(DacPortNumber);
    DacPage->Edit40->setText(PortName(DacPortNumber));

    const int dacSpeed = SpeedIndexOf(settings_.Value(QStringLiteral("SpeedI702x")));
    DacPortBaud = BaudTable(dacSpeed);
    DacPage->UpDown23->SetPosition(dacSpeed);
    DacPage->Edit41->setText(QString::number(DacPortBaud));

    PortTimeout = StrToInt(settings_.Value(QStringLiteral("PortTimeout")));
    port.LabeledEdit7->setText(QString::number(PortTimeout));
    PortTimeoutI702x = StrToInt(settings_.Value(QStringLiteral("PortTimeoutI702x")));
    DacPage->Edit45->setText(QString::number(PortTimeoutI702x));

    // Exact, case-sensitive values; anything else keeps DCON with both banners
    // as the form has them.
    const QString protocol = settings_.Value(QStringLiteral("Protocol"));
    // Traced: "DCON" shows Image1 and then passes through the else branch, which sets 1 again;
    // "MODBUS" sets 2 and shows Image2; any other value sets 1 and leaves both banners untouched.
    if (protocol == QStringLiteral("DCON")) {
        ProtocolNumber = 1;
        Image1->show();
        Image2->hide();
    }
    if (protocol == QStringLiteral("MODBUS")) {
        ProtocolNumber = 2;
        Image2->show();
        Image1->hide();
    } else {
        ProtocolNumber = 1;
    }
    // A failed switch is only reported; start-up continues with ProtocolInit.
    if (ProtocolSwitch(ProtocolNumber) == 0)
        ShowMessage(QStringLiteral("Ошибка инициализации протокола обмена!"));
    ProtocolInit();
    ShowProtocolBoxes(ProtocolNumber);

    setWindowTitle(QStringLiteral("Тестовая утилита для модулей производства VORDA Data Systems."));
    const int libraryVersion = DllVer();
    LibraryVersion = QString::number(libraryVersion);

    // "1" ticks auto-open, while any other value leaves the check box as the form has it. A ticked
    // box opens the port at once through the port panel's button handler.
    if (settings_.Value(QStringLiteral("AutoOpen")) == QStringLiteral("1"))
        port.CheckBox1->setChecked(true);
    if (port.CheckBox1->isChecked()) port.Button1Click();

    HmiPage->Edit3->setText(HexText(GeneralAddress, 2));

    CellPicture1 = QPixmap(QStringLiteral(":/B1"));
    CellPicture2 = QPixmap(QStringLiteral(":/B2"));
    // A beep is the only sign that a cell picture is missing from the resources.
    if (CellPicture1.isNull() || CellPicture2.isNull()) QApplication::beep();
    PollRoutine = nullptr;

    // An odd library version puts the window and every page into factory mode.
    if (libraryVersion % 2 != 0) {
        FactoryMode = 1;
        for (TPage* page : pages_)
            page->EnterFactoryMode();
    }

    MainPage->TerminalBox->Memo1->clear();
    MainPage->TerminalBox->show();
    DioPage->BuildChannelRows(27);
    // The Kbd page's tab starts hidden; ActivatePage can show it later.
    PageControl1->setTabVisible(PageControl1->indexOf(KbdPage), false);
    // Goes through ActivatePage, so the Main page is not told it was activated at start-up.
    ActivatePage(MainPage);
}

void TFmain::SaveSettings1Click() {
    // The values come from the controls, not from the state.
    const TPortPanel& port = *MainPage->PortPanel;
    // Only these keys are set; the other lines read at start-up remain in settings_, and the whole
    // list is written back.
    settings_.SetValue(QStringLiteral("Port"), QString::number(port.UpDown1->Position()));
    settings_.SetValue(QStringLiteral("Speed"), QString::number(port.UpDown2->Position()));
    settings_.SetValue(QStringLiteral("AutoOpen"),
                       port.CheckBox1->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    settings_.SetValue(QStringLiteral("PortI702x"), QString::number(DacPage->UpDown22->Position()));
    settings_.SetValue(QStringLiteral("SpeedI702x"),
                       QString::number(DacPage->UpDown23->Position()));
    settings_.SetValue(QStringLiteral("PortTimeout"),
                       QString::number(StrToInt(port.LabeledEdit7->text())));
    settings_.SetValue(QStringLiteral("PortTimeoutI702x"),
                       QString::number(StrToInt(DacPage->Edit45->text())));
    settings_.SetValue(QStringLiteral("Protocol"),
                       ProtocolNumber == 2 ? QStringLiteral("MODBUS") : QStringLiteral("DCON"));
    QFile file(kSettingsFile);
    // Truncate replaces the previous contents with the list as it is now.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(settings_.ToBytes()) < 0)
        throw std::runtime_error(
            QStringLiteral("Cannot create file \"%1\"").arg(kSettingsFile).toStdString());
}

void TFmain::About1Click() {
    // FAbout is null until the About window has been created, and then the item does nothing.
    if (FAbout) FAbout->Open(this);
}

void TFmain::BitBtn5Click() {
    SwitchProtocolTo(ProtocolNumber == 1 ? 2 : 1);
}

// The order is: close the port, end the old protocol, switch, initialise, then reopen at PortBaud.
// If closing fails, the result is reported and nothing else changes.
void TFmain::SwitchProtocolTo(int protocol) {
    int32_t result = 0;
    if (PortHandle != 0) ClosePort(PortHandle, &result);
    if (result != 0) {
        ReportResult(result);
        return;
    }
    PortHandle = 0;
    ProtocolDone();
    // ProtocolNumber takes the new value before the switch is tried, so after a failed switch it
    // already names the new protocol while the port stays closed.
    ProtocolNumber = protocol;
    if (ProtocolSwitch(protocol) == 0) {
        ReportResult(kProtocolSwitchFailed);
        MainPage->PortPanel->ShowPortState();
        return;
    }
    Image1->setVisible(protocol == 1);
    Image2->setVisible(protocol == 2);
    ProtocolInit();
    // Starting at -1 means an open that leaves the result unset also counts as a failure, and the
    // handle is then reset to 0.
    result = -1;
    PortHandle = OpenMainPort(PortBaud, &result);
    if (result != 0) {
        ReportResult(result);
        PortHandle = 0;
    }
    MainPage->PortPanel->ShowPortState();
    ShowProtocolBoxes(ProtocolNumber);
}
