// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/main_window.h"

#include "ports/port_setup.h"
#include "retranslation.h"

#include "language.h"
#include "line/connection.h"
#include "line/module_selection.h"
#include "line/poller.h"
#include "line/result_messages.h"
#include "line/result_reporter.h"
#include "message_box.h"
#include "monitor/bus_monitor.h"
#include "panels/page_list.h"
#include "settings/port_tables.h"
#include "settings/settings_store.h"
#include "windows/about_window.h"
#include "windows/page_tabs.h"

#include <QActionGroup>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

static void initShellResources() {
    Q_INIT_RESOURCE(shell);
}

MainWindow::MainWindow(SettingsStore& settings, QWidget* parent)
    : QMainWindow(parent), connection_(new Connection(this)),
      poller_(new Poller(*connection_, this)), generalModule_(new ModuleSelection(this)),
      panelModule_(new ModuleSelection(this)), settingsStore_(settings) {
    initShellResources();
    setObjectName(QStringLiteral("mainWindow"));
    connection_->setObjectName(QStringLiteral("connection"));
    poller_->setObjectName(QStringLiteral("poller"));
    buildWindow();
    startUp();
    if (!busMonitor_->isOn()) statusBar()->showMessage(busMonitor_->offReason());
}

// The pages go first: they hold the context, the reporter and the selections.
// A run still going (a window destroyed without being closed) ends before
// them, while every page can still hear of it.
MainWindow::~MainWindow() {
    poller_->stopAll();
    delete takeCentralWidget();
}

void MainWindow::buildWindow() {
    auto* menu = menuBar()->addMenu(QString());
    QAction* save = menu->addAction(QString());
    save->setObjectName(QStringLiteral("saveSettingsAction"));
    QAction* exit = menu->addAction(QString());
    exit->setObjectName(QStringLiteral("exitAction"));
    // The trace pipe is made here, before start-up may open the port.
    busMonitor_ = new BusMonitor(this);
    busMonitor_->setProgramLine([this] {
        const int port = connection_->openPort();
        return port != 0 ? portTarget(port) : QString();
    });
    QAction* monitor = menuBar()->addAction(QString());
    monitor->setObjectName(QStringLiteral("busMonitorAction"));
    connect(monitor, &QAction::triggered, busMonitor_, &BusMonitor::showWindow);
    buildLanguageMenu();
    QAction* about = menuBar()->addAction(QString());
    about->setObjectName(QStringLiteral("aboutAction"));
    connect(save, &QAction::triggered, this, [this] { saveSettings(); });
    connect(about, &QAction::triggered, this, &MainWindow::showAbout);
    // The exit item leaves the program: closing the window runs the shutdown.
    connect(exit, &QAction::triggered, this, &QWidget::close);

    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    auto* top = new QHBoxLayout;
    protocolSwitchButton_ = new QPushButton(central);
    protocolSwitchButton_->setObjectName(QStringLiteral("protocolSwitchButton"));
    connect(protocolSwitchButton_, &QPushButton::clicked, this, &MainWindow::switchProtocol);
    dconBanner_ = new QLabel(central);
    dconBanner_->setObjectName(QStringLiteral("dconBanner"));
    dconBanner_->setPixmap(QPixmap(QStringLiteral(":/DCON_BANNER")));
    modbusBanner_ = new QLabel(central);
    modbusBanner_->setObjectName(QStringLiteral("modbusBanner"));
    modbusBanner_->setPixmap(QPixmap(QStringLiteral(":/MODBUS_BANNER")));
    top->addWidget(protocolSwitchButton_);
    top->addWidget(dconBanner_);
    top->addWidget(modbusBanner_);
    top->addStretch();
    column->addLayout(top);

    pageTabWidget_ = new QTabWidget(central);
    pageTabWidget_->setObjectName(QStringLiteral("pageTabs"));
    column->addWidget(pageTabWidget_);
    setCentralWidget(central);
    resize(900, 620);
    retranslate(this, [=, this] {
        menu->setTitle(tr("&Файл"));
        save->setText(tr("Сохранить настройки"));
        exit->setText(tr("В&ыход"));
        monitor->setText(tr("Монитор шины"));
        about->setText(tr("О программе"));
        protocolSwitchButton_->setText(tr("Смена протокола"));
        dconBanner_->setToolTip(tr("Смена протокола работы "));
        setWindowTitle(tr("Тестовая утилита для модулей производства VORDA Data Systems."));
        // Qt's tab bar names its scroll arrows only when it makes them.
        const std::pair<const char*, const char*> arrows[] = {
            {"ScrollLeftButton", "Scroll Left"}, {"ScrollRightButton", "Scroll Right"}};
        for (const auto& [name, text] : arrows)
            if (auto* arrow = pageTabWidget_->findChild<QWidget*>(QLatin1String(name)))
                arrow->setAccessibleName(QTabBar::tr(text));
    });

    statusBar()->setObjectName(QStringLiteral("statusBar"));
    reporter_ = std::make_unique<StatusBarReporter>(*connection_, *statusBar());
    pageTabs_ = new PageTabs(*pageTabWidget_, this);
    context_ = std::make_unique<PageContext>(PageContext{*connection_, *poller_, *reporter_,
                                                         *generalModule_, *panelModule_, *pageTabs_,
                                                         settingsStore_, shared_});
    for (Page* page : createPages(*context_))
        pageTabs_->addPage(page);

    statusClearTimer_ = new QTimer(this);
    statusClearTimer_->setObjectName(QStringLiteral("statusClearTimer"));
    statusClearTimer_->setInterval(5000);
    connect(statusClearTimer_, &QTimer::timeout, statusBar(), &QStatusBar::clearMessage);
    statusClearTimer_->start();

    // While the search opens and closes the line at each rate, switching the
    // protocol would pull the line from under it. Other runs end on the switch.
    connect(connection_, &Connection::runChanged, protocolSwitchButton_,
            [this] { protocolSwitchButton_->setEnabled(!connection_->isLocked()); });
    connect(connection_, &Connection::protocolSwitched, this, &MainWindow::showProtocolBanner);
    // A box, not a status-bar message: the failures that follow a lost line
    // in the same handler would overwrite it at once.
    connect(connection_, &Connection::lineLost, this,
            [](int port) { showMessage(portLostMessage(portName(port))); });
}

const QList<Page*>& MainWindow::pages() const {
    return pageTabs_->pages();
}

void MainWindow::setOtherWindows(StatisticsWindow* statistics, AboutWindow* about) {
    shared_.statisticsWindow = statistics;
    aboutWindow_ = about;
}

void MainWindow::activatePage(Page* page) {
    pageTabs_->activate(page);
}

void MainWindow::reportResult(int code) {
    reporter_->report(code);
}

void MainWindow::switchProtocol() {
    const Connection::Protocol next =
        connection_->protocol() == Connection::Dcon ? Connection::Modbus : Connection::Dcon;
    connection_->switchProtocol(next, [this](int32_t code) { reportResult(code); });
}

void MainWindow::showProtocolBanner(Connection::Protocol protocol) {
    dconBanner_->setVisible(protocol == Connection::Dcon);
    modbusBanner_->setVisible(protocol == Connection::Modbus);
}

// The menu's title and entries are each in both or in its own language, the
// same whatever language is in force, so a user who cannot read the current
// one still finds their own.
void MainWindow::buildLanguageMenu() {
    QMenu* languages = menuBar()->addMenu(QStringLiteral("Язык / Language"));
    languages->setObjectName(QStringLiteral("languageMenu"));
    auto* group = new QActionGroup(languages);
    russianAction_ = languages->addAction(QStringLiteral("Русский"));
    russianAction_->setObjectName(QStringLiteral("russianLanguageAction"));
    englishAction_ = languages->addAction(QStringLiteral("English"));
    englishAction_->setObjectName(QStringLiteral("englishLanguageAction"));
    for (QAction* action : {russianAction_, englishAction_}) {
        action->setCheckable(true);
        group->addAction(action);
    }
    connect(russianAction_, &QAction::triggered, this,
            [this] { chooseLanguage(Language::kRussian); });
    connect(englishAction_, &QAction::triggered, this,
            [this] { chooseLanguage(Language::kEnglish); });
    retranslate(this, [this] { showLanguageChoice(); });
}

void MainWindow::showLanguageChoice() {
    russianAction_->setChecked(Language::current() == Language::kRussian);
    englishAction_->setChecked(Language::current() == Language::kEnglish);
}

void MainWindow::showAbout() {
    if (aboutWindow_) aboutWindow_->open(this);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    shutDown();
    QMainWindow::closeEvent(event);
}

void MainWindow::shutDown() {
    shared_.dotOnPicture = QPixmap();
    shared_.dotOffPicture = QPixmap();
    poller_->stopAll();
    // A loss met by an exchange nobody reported shows at the close below: no
    // box while the program ends.
    disconnect(connection_, &Connection::lineLost, this, nullptr);
    for (Page* page : pages())
        page->closing();
    connection_->swapBack(); // a page that swapped lines gives the main line back first
    connection_->close();    // not reported: the program is ending
}
