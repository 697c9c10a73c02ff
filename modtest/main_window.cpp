#include "main_window.h"

#include "about_window.h"
#include "connection.h"
#include "message_box.h"
#include "monitor/bus_monitor.h"
#include "panels/adc_page.h"
#include "panels/dac_page.h"
#include "panels/dio_page.h"
#include "panels/general_box.h"
#include "panels/hmi_page.h"
#include "panels/kbd_page.h"
#include "panels/main_page.h"
#include "poller.h"
#include "port_tables.h"
#include "ports/open_failure_reason.h"
#include "result_messages.h"
#include "text_format.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTime>
#include <QTimer>
#include <QVBoxLayout>

static void InitShellResources() {
    Q_INIT_RESOURCE(shell);
}

TFmain::TFmain(QWidget* parent)
    : QMainWindow(parent), connection_(new Connection(this)),
      poller_(new Poller(*connection_, this)) {
    InitShellResources();
    setObjectName(QStringLiteral("mainWindow"));
    connection_->setObjectName(QStringLiteral("connection"));
    poller_->setObjectName(QStringLiteral("poller"));
    buildWindow();
    startUp();
    if (!busMonitor_->isOn()) statusBar()->showMessage(busMonitor_->offReason());
}

TFmain::~TFmain() = default;

void TFmain::buildWindow() {
    auto* menu = menuBar()->addMenu(QStringLiteral("&Файл"));
    QAction* save = menu->addAction(QStringLiteral("Сохранить настройки"));
    save->setObjectName(QStringLiteral("saveSettingsAction"));
    QAction* exit = menu->addAction(QStringLiteral("В&ыход"));
    exit->setObjectName(QStringLiteral("exitAction"));
    // The trace pipe is made here, before start-up may open the port.
    busMonitor_ = new TBusMonitor(this);
    QAction* monitor = menuBar()->addAction(QStringLiteral("Монитор шины"));
    monitor->setObjectName(QStringLiteral("busMonitorAction"));
    connect(monitor, &QAction::triggered, busMonitor_, &TBusMonitor::showWindow);
    QAction* about = menuBar()->addAction(QStringLiteral("О программе"));
    about->setObjectName(QStringLiteral("aboutAction"));
    connect(save, &QAction::triggered, this, [this] { saveSettings(); });
    connect(about, &QAction::triggered, this, &TFmain::showAbout);
    // The exit item leaves the program: closing the window runs the shutdown.
    connect(exit, &QAction::triggered, this, &QWidget::close);

    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    auto* top = new QHBoxLayout;
    protocolSwitchButton_ = new QPushButton(QStringLiteral("Смена протокола"), central);
    protocolSwitchButton_->setObjectName(QStringLiteral("protocolSwitchButton"));
    connect(protocolSwitchButton_, &QPushButton::clicked, this, &TFmain::switchProtocol);
    dconBanner_ = new QLabel(central);
    dconBanner_->setObjectName(QStringLiteral("dconBanner"));
    dconBanner_->setPixmap(QPixmap(QStringLiteral(":/DCON_BANNER")));
    dconBanner_->setToolTip(QStringLiteral("Смена протокола работы "));
    modbusBanner_ = new QLabel(central);
    modbusBanner_->setObjectName(QStringLiteral("modbusBanner"));
    modbusBanner_->setPixmap(QPixmap(QStringLiteral(":/MODBUS_BANNER")));
    top->addWidget(protocolSwitchButton_);
    top->addWidget(dconBanner_);
    top->addWidget(modbusBanner_);
    top->addStretch();
    column->addLayout(top);

    pageTabs_ = new QTabWidget(central);
    pageTabs_->setObjectName(QStringLiteral("pageTabs"));
    column->addWidget(pageTabs_);
    setCentralWidget(central);
    resize(900, 620);

    addPage(mainPage_ = new TMainPage(*this));
    addPage(hmiPage_ = new THmiPage(*this));
    addPage(adcPage_ = new TAdcPage(*this));
    addPage(dioPage_ = new TDioPage(*this));
    addPage(dacPage_ = new TDacPage(*this));
    addPage(keyboardTestPage_ = new TKbdPage(*this));
    currentPage_ = mainPage_;
    connect(pageTabs_, &QTabWidget::currentChanged, this, &TFmain::currentPageChanged);

    statusBar()->setObjectName(QStringLiteral("statusBar"));
    statusClearTimer_ = new QTimer(this);
    statusClearTimer_->setObjectName(QStringLiteral("statusClearTimer"));
    statusClearTimer_->setInterval(5000);
    connect(statusClearTimer_, &QTimer::timeout, statusBar(), &QStatusBar::clearMessage);
    statusClearTimer_->start();

    // While the search opens and closes the line at each rate, switching the
    // protocol would pull the line from under it. Other runs end on the switch.
    connect(connection_, &Connection::runChanged, protocolSwitchButton_,
            [this] { protocolSwitchButton_->setEnabled(!connection_->isLocked()); });
    connect(connection_, &Connection::protocolSwitched, this, &TFmain::showProtocolBanner);
    // A box, not a status-bar message: the failures that follow a lost line
    // in the same handler would overwrite it at once.
    connect(connection_, &Connection::lineLost, this,
            [](int port) { ShowMessage(PortLostMessage(PortName(port))); });
}

void TFmain::addPage(TPage* page) {
    pages_.append(page);
    pageTabs_->addTab(page, page->caption());
}

ModuleSelector& TFmain::generalModule() const {
    return *mainPage_->generalBox()->moduleSelector();
}

void TFmain::setOtherWindows(TFStat* statistics, TFAbout* about) {
    statisticsWindow_ = statistics;
    aboutWindow_ = about;
}

void TFmain::activatePage(TPage* page) {
    const int index = pageTabs_->indexOf(page);
    pageTabs_->setTabVisible(index, true);
    pageChangeFromCode_ = true;
    pageTabs_->setCurrentIndex(index);
    pageChangeFromCode_ = false;
}

void TFmain::currentPageChanged(int index) {
    auto* page = qobject_cast<TPage*>(pageTabs_->widget(index));
    TPage* previous = currentPage_;
    currentPage_ = page;
    if (previous && previous != page) previous->deactivated();
    if (page && !pageChangeFromCode_) page->activated();
}

void TFmain::reportResult(int code) {
    // Every page's results pass here, so a lost line is noticed in one place;
    // the connection drops it and the user is told (lineLost).
    if (connection_->noticeLoss(code)) return;
    if (auto message = ResultMessage(code)) {
        // Why the port did not open, found now that it has failed.
        if (code == MODPROTO_OPEN_FAILED)
            if (const QString detail = OpenFailureDetail(connection_->failedOpenPort());
                !detail.isEmpty())
                *message += QStringLiteral(" — ") + detail;
        statusBar()->showMessage(TimeStampText(QTime::currentTime()) + *message);
    } else
        ShowMessage(UnknownResultMessage());
}

void TFmain::switchProtocol() {
    const int next =
        connection_->protocol() == Connection::Dcon ? Connection::Modbus : Connection::Dcon;
    connection_->switchProtocol(next, [this](int32_t code) { reportResult(code); });
}

void TFmain::showProtocolBanner(int protocol) {
    dconBanner_->setVisible(protocol == Connection::Dcon);
    modbusBanner_->setVisible(protocol == Connection::Modbus);
}

void TFmain::showAbout() {
    if (aboutWindow_) aboutWindow_->open(this);
}

void TFmain::closeEvent(QCloseEvent* event) {
    shutDown();
    QMainWindow::closeEvent(event);
}

void TFmain::shutDown() {
    dotOnPicture_ = QPixmap();
    dotOffPicture_ = QPixmap();
    poller_->stopAll();
    // A loss met by an exchange nobody reported shows at the close below: no
    // box while the program ends.
    disconnect(connection_, &Connection::lineLost, this, nullptr);
    for (TPage* page : pages_)
        page->closing();
    connection_->swapBack(); // a page that swapped lines gives the main line back first
    connection_->close();    // not reported: the program is ending
}
