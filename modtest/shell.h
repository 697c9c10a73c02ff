// The main window: start-up, the shared state every page works with, the
// settings file, the protocol switch, the result reporter and shutdown.
#pragma once

#include "settings_list.h"

#include <QMainWindow>
#include <QPixmap>
#include <cstdint>
#include <functional>
#include <modproto.h>

class QAction;
class QLabel;
class QPushButton;
class QTabWidget;
class QTimer;
class TPage;
class TMainPage;
class THmiPage;
class TAdcPage;
class TDioPage;
class TDacPage;
class TKbdPage;
class TFStat;
class TFAbout;

class TFmain : public QMainWindow {
    Q_OBJECT
public:
    explicit TFmain(QWidget* parent = nullptr);
    ~TFmain() override;

    // ---- Shared state: the only copy of the connection and selection state.
    modproto_handle PortHandle = 0; // main connection; 0 = none open
    int PortNumber = 0;             // 1 = COM1 ... 4 = COM4
    int PortBaud = 0;               // bit/s
    int PortTimeout = 100;          // read time-out, ms
    int DacPortNumber = 0;          // the I-702x page's own line
    int DacPortBaud = 0;
    int PortTimeoutI702x = 100;
    int ProtocolNumber = 1; // 1 DCON, 2 MODBUS
    uint8_t GeneralAddress = 1;
    uint8_t HmiAddress = 1;
    uint8_t KbdTestAddress = 1;
    uint8_t AdcAddress = 1;
    uint8_t DioAddress = 1;
    uint8_t DacAddress = 0;
    uint8_t GeneralChecksum = 0;
    uint8_t HmiChecksum = 0;
    uint8_t AdcChecksum = 0;
    uint8_t DioChecksum = 0;
    uint8_t DacChecksum = 0;
    uint8_t KbdTestChecksum = 0;
    QPixmap CellPicture1;              // "B1", the pattern editor's cells
    QPixmap CellPicture2;              // "B2"
    std::function<void()> PollRoutine; // run by Timer1; empty = nothing
    QString LibraryVersion;
    QString ProgramVersion;
    int FactoryMode = 0;

    // ---- Window parts.
    QTabWidget* PageControl1 = nullptr;
    TMainPage* MainPage = nullptr;
    THmiPage* HmiPage = nullptr;
    TAdcPage* AdcPage = nullptr;
    TDioPage* DioPage = nullptr;
    TDacPage* DacPage = nullptr;
    TKbdPage* KbdPage = nullptr;
    QPushButton* BitBtn5 = nullptr;
    QLabel* Image1 = nullptr;
    QLabel* Image2 = nullptr;
    QTimer* Timer1 = nullptr;
    QTimer* Timer4 = nullptr;
    QAction* SaveSettings1 = nullptr;
    QAction* Exit1 = nullptr;
    QAction* About1 = nullptr;
    // The program's other windows, created after this one (see TProgram).
    TFStat* FStat = nullptr;
    TFAbout* FAbout = nullptr;

    const QList<TPage*>& Pages() const { return pages_; }
    // Makes `page` active from code (its tab shown); PageControl1Change does not run.
    void ActivatePage(TPage* page);

    // ---- Shared operations.
    // A non-zero result code as a time-stamped status-bar message, or the
    // "Неопознанная ошибка!" box for a code the program does not know.
    void ReportResult(int code);
    // Opens the main connection's port at `baud` with the port panel's port
    // number and time-out, 8 data bits, no parity, 1 stop bit.
    modproto_handle OpenMainPort(int baud, int32_t* result);
    // Shows the Main page's box for the protocol: 1 the mini terminal, 2 the MODBUS box.
    void ShowProtocolBoxes(int protocol);

    // ---- Handlers.
    void SaveSettings1Click();
    void About1Click();
    void BitBtn5Click();
    void Timer1Timer();
    void Timer4Timer();
    void PageControl1Change();

    // Start-up found no settings file: the program is to end.
    bool TerminateRequested() const { return terminateRequested_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildWindow();
    void AddPage(TPage* page);
    void FormCreate();
    void LoadSettings();
    void FormClose();
    void SwitchProtocolTo(int protocol);

    TSettingsList settings_;
    QList<TPage*> pages_;
    bool terminateRequested_ = false;
    bool pageChangeFromCode_ = false;
};
