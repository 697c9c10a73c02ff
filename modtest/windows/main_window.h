// SPDX-License-Identifier: GPL-3.0-or-later
// The main window: the services every page shares (the connection, the
// poller, the result reporter, the shared module selections, the navigator),
// the tabs of pages, the protocol switch with its banners, start-up from the
// settings and shutdown.
#pragma once

#include "line/connection.h"
#include "panels/page.h"
#include "panels/page_context.h"

#include <QList>
#include <QMainWindow>
#include <QPixmap>
#include <memory>

class Poller;
class QAction;
class QLabel;
class QPushButton;
class QTabWidget;
class QTimer;
class SettingsStore;
class ModuleSelection;
class PageTabs;
class StatusBarReporter;
class StatisticsWindow;
class AboutWindow;
class BusMonitor;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    // `settings` is read at start-up and outlives the window.
    explicit MainWindow(SettingsStore& settings, QWidget* parent = nullptr);
    ~MainWindow() override;

    Connection& connection() const { return *connection_; }
    Poller& poller() const { return *poller_; }

    // The pattern editor's cell pictures: a dot that is on, a dot that is off.
    const QPixmap& dotOnPicture() const { return shared_.dotOnPicture; }
    const QPixmap& dotOffPicture() const { return shared_.dotOffPicture; }
    const QString& libraryVersion() const { return libraryVersion_; }
    const QString& programVersion() const { return programVersion_; }
    // An odd library version unlocks the factory functions.
    bool factoryMode() const { return factoryMode_; }

    // The program's other windows, created after this one (see Program).
    void setOtherWindows(StatisticsWindow* statistics, AboutWindow* about);
    StatisticsWindow* statisticsWindow() const { return shared_.statisticsWindow; }
    // The "Монитор шины" window; it collects from start-up on, shown or not.
    BusMonitor* busMonitor() const { return busMonitor_; }

    // ---- Pages.
    const QList<Page*>& pages() const;
    // The page of class P, or null.
    template <class P> P* page() const {
        for (Page* each : pages())
            if (auto* found = qobject_cast<P*>(each)) return found;
        return nullptr;
    }
    // The general functions' module (the Main page's selector): the address
    // and checksum setting other pages follow where a module change affects it.
    ModuleSelection& generalModule() const { return *generalModule_; }
    // Makes `page` active from code, showing a hidden tab; its activated() hook
    // does not run (the caller reads the module itself).
    void activatePage(Page* page);

    // A non-zero result code as a time-stamped status-bar message, or the
    // "Неопознанная ошибка!" box for a code the program does not know.
    void reportResult(int code);

    // The "Сохранить настройки" command; false when nothing was written (the
    // reason has been shown; the file is as it was).
    bool saveSettings();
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
    void shutDown();
    void showProtocolBanner(Connection::Protocol protocol);
    void showAbout();
    void buildLanguageMenu();
    void showLanguageChoice();

    Connection* connection_;
    Poller* poller_;
    ModuleSelection* generalModule_;
    ModuleSelection* panelModule_;
    std::unique_ptr<StatusBarReporter> reporter_;
    PageTabs* pageTabs_ = nullptr;
    SharedParts shared_;
    std::unique_ptr<PageContext> context_;
    SettingsStore& settingsStore_;
    QTabWidget* pageTabWidget_ = nullptr;
    QPushButton* protocolSwitchButton_ = nullptr;
    QLabel* dconBanner_ = nullptr;
    QLabel* modbusBanner_ = nullptr;
    QTimer* statusClearTimer_ = nullptr;
    QAction* russianAction_ = nullptr;
    QAction* englishAction_ = nullptr;
    AboutWindow* aboutWindow_ = nullptr;
    BusMonitor* busMonitor_ = nullptr;
    QString libraryVersion_;
    QString programVersion_;
    bool factoryMode_ = false;
    bool terminateRequested_ = false;
};
