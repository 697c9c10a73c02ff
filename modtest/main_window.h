// SPDX-License-Identifier: GPL-3.0-or-later
// The main window: the services every page shares (the connection, the
// poller, the result reporter, the shared module selections, the navigator),
// the tabs of pages, the protocol switch with its banners, the settings file,
// start-up and shutdown.
#pragma once

#include "panels/page.h"
#include "panels/page_context.h"
#include "ports/port_setup.h"
#include "settings_list.h"

#include <QList>
#include <QMainWindow>
#include <QPixmap>
#include <memory>

class Connection;
class Poller;
class QAction;
class QLabel;
class QPushButton;
class QTabWidget;
class QTimer;
class TModuleSelection;
class TPageTabs;
class TStatusBarReporter;
class TFStat;
class TFAbout;
class TBusMonitor;

class TFmain : public QMainWindow, public PortSetupStore {
    Q_OBJECT
public:
    explicit TFmain(QWidget* parent = nullptr);
    ~TFmain() override;

    Connection& connection() const { return *connection_; }
    Poller& poller() const { return *poller_; }

    // The pattern editor's cell pictures: a dot that is on, a dot that is off.
    const QPixmap& dotOnPicture() const { return shared_.dotOnPicture; }
    const QPixmap& dotOffPicture() const { return shared_.dotOffPicture; }
    const QString& libraryVersion() const { return libraryVersion_; }
    const QString& programVersion() const { return programVersion_; }
    // An odd library version unlocks the factory functions.
    bool factoryMode() const { return factoryMode_; }

    // The program's other windows, created after this one (see TProgram).
    void setOtherWindows(TFStat* statistics, TFAbout* about);
    TFStat* statisticsWindow() const { return shared_.statisticsWindow; }
    // The "Монитор шины" window; it collects from start-up on, shown or not.
    TBusMonitor* busMonitor() const { return busMonitor_; }

    // ---- Pages.
    const QList<TPage*>& pages() const;
    // The page of class P, or null.
    template <class P> P* page() const {
        for (TPage* each : pages())
            if (auto* found = qobject_cast<P*>(each)) return found;
        return nullptr;
    }
    // The general functions' module (the Main page's selector): the address
    // and checksum setting other pages follow where a module change affects it.
    TModuleSelection& generalModule() const { return *generalModule_; }
    // Makes `page` active from code, showing a hidden tab; its activated() hook
    // does not run (the caller reads the module itself).
    void activatePage(TPage* page);

    // A non-zero result code as a time-stamped status-bar message, or the
    // "Неопознанная ошибка!" box for a code the program does not know.
    void reportResult(int code);

    // The "Сохранить настройки" command; false when nothing was written (the
    // reason has been shown; the file is as it was).
    bool saveSettings();
    // What COM1..COM4 are mapped to, with their options (the "Порты" dialog).
    // A change goes to the library's variables at once and to the file's
    // COMn/EchoCOMn/RS485COMn keys, every other line kept.
    PortSetups portSetups() const override;
    void setPortSetups(const PortSetups& setups) override;
    void switchProtocol();
    // The "Язык / Language" menu: the language at once, kept in the file's
    // optional Language key (every other line kept).
    void chooseLanguage(const QString& code);
    // Start-up found no settings file: the program is to end.
    bool terminateRequested() const { return terminateRequested_; }

    // Empties the status bar every 5 s.
    QTimer* statusClearTimer() const { return statusClearTimer_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildWindow();
    void startUp();
    void loadSettings();
    bool settingsWritable();
    bool writeSettings();
    void shutDown();
    void showProtocolBanner(int protocol);
    void showAbout();
    void buildLanguageMenu();
    void showLanguageChoice();

    Connection* connection_;
    Poller* poller_;
    TModuleSelection* generalModule_;
    TModuleSelection* panelModule_;
    std::unique_ptr<TStatusBarReporter> reporter_;
    TPageTabs* pageTabs_ = nullptr;
    SharedParts shared_;
    std::unique_ptr<PageContext> context_;
    TSettingsList settings_;
    QString settingsPath_; // settings.ini in the folder the program started in
    // The file there could not be read: the session runs on defaults and
    // never writes over it.
    bool settingsSaveRefused_ = false;
    QTabWidget* pageTabWidget_ = nullptr;
    QPushButton* protocolSwitchButton_ = nullptr;
    QLabel* dconBanner_ = nullptr;
    QLabel* modbusBanner_ = nullptr;
    QTimer* statusClearTimer_ = nullptr;
    QAction* russianAction_ = nullptr;
    QAction* englishAction_ = nullptr;
    TFAbout* aboutWindow_ = nullptr;
    TBusMonitor* busMonitor_ = nullptr;
    QString libraryVersion_;
    QString programVersion_;
    bool factoryMode_ = false;
    bool terminateRequested_ = false;
};
