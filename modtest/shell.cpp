/*
 * The main window: builds the menu, the protocol banners, the tab pages and two timers, then runs
 * start-up through FormCreate. The pages reach the shared connection and selection state through
 * this object, and ActivatePage uses pageChangeFromCode_ to switch tabs without a page being told
 * it was activated. An application-wide event filter watches the mini terminal's edit for Enter.
 * Closing the window runs FormClose, which stops polling, lets every page finish and closes the
 * main port.
 */
#include "shell.h"

#include "message_box.h"
#include "panels/adc_page.h"
#include "panels/dac_page.h"
#include "panels/dio_page.h"
#include "panels/hmi_page.h"
#include "panels/kbd_page.h"
#include "panels/main_page.h"
#include "panels/port_panel.h"
#include "panels/search_box.h"
#include "panels/terminal_box.h"
#include "result_messages.h"
#include "text_format.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTime>
#include <QTimer>
#include <QVBoxLayout>

// Registers the "shell" resources, which BuildWindow and FormCreate load as ":/DCON_BANNER",
// ":/MODBUS_BANNER", ":/B1" and ":/B2"; it has to run before either of them.
static void InitShellResources() {
    Q_INIT_RESOURCE(shell);
}

// The order matters: FormCreate reads settings into the pages' controls, so BuildWindow must have
// created every page first.
TFmain::TFmain(QWidget* parent) : QMainWindow(parent) {
    InitShellResources();
    setObjectName(QStringLiteral("Fmain"));
    BuildWindow();
    FormCreate();
}

// Takes off the filter that BuildWindow put on the application object, so that no key press
// reaches eventFilter, which reads MainPage, while the window is being destroyed.
TFmain::~TFmain() {
    qApp->removeEventFilter(this);
}

void TFmain::BuildWindow() {
    auto* menu = menuBar()->addMenu(QStringLiteral("&Файл"));
    SaveSettings1 = menu->addAction(QStringLiteral("Сохранить настройки"));
    SaveSettings1->setObjectName(QStringLiteral("SaveSettings1"));
    Exit1 = menu->addAction(QStringLiteral("В&ыход"));
    Exit1->setObjectName(QStringLiteral("Exit1"));
    // About sits directly on the menu bar as an action, not inside a menu.
    About1 = menuBar()->addAction(QStringLiteral("О программе"));
    About1->setObjectName(QStringLiteral("About1"));
    connect(SaveSettings1, &QAction::triggered, this, &TFmain::SaveSettings1Click);
    connect(About1, &QAction::triggered, this, &TFmain::About1Click);
    // "В&ыход" carries no action of its own in the form; at the bench the item
    // is expected to leave the program, so it closes the window (shutdown runs).
    connect(Exit1, &QAction::triggered, this, &QWidget::close);

    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    auto* top = new QHBoxLayout;
    BitBtn5 = new QPushButton(QStringLiteral("Смена протокола"), central);
    BitBtn5->setObjectName(QStringLiteral("BitBtn5"));
    connect(BitBtn5, &QPushButton::clicked, this, &TFmain::BitBtn5Click);
    Image1 = new QLabel(central);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(QPixmap(QStringLiteral(":/DCON_BANNER")));
    Image1->setToolTip(QStringLiteral("Смена протокола работы "));
    Image2 = new QLabel(central);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setPixmap(QPixmap(QStringLiteral(":/MODBUS_BANNER")));
    top->addWidget(BitBtn5);
    top->addWidget(Image1);
    top->addWidget(Image2);
    top->addStretch();
    column->addLayout(top);

    PageControl1 = new QTabWidget(central);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    column->addWidget(PageControl1);
    setCentralWidget(central);
    resize(900, 620);

    // Each page gets the window itself; AddPage keeps them in pages_ in this order, which is also
    // the order in which FormClose and factory mode visit them.
    AddPage(MainPage = new TMainPage(*this));
    AddPage(HmiPage = new THmiPage(*this));
    AddPage(AdcPage = new TAdcPage(*this));
    AddPage(DioPage = new TDioPage(*this));
    AddPage(DacPage = new TDacPage(*this));
    AddPage(KbdPage = new TKbdPage(*this));
    // currentChanged is emitted during setCurrentIndex, so a switch made by ActivatePage finds the
    // flag set and skips PageControl1Change; a click by the user finds it clear.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] {
        if (!pageChangeFromCode_) PageControl1Change();
    });

    statusBar()->setObjectName(QStringLiteral("StatusBar1"));

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // Timer1 is not started here; while it runs, it calls PollRoutine every 100 ms.
    Timer1->setInterval(100);
    connect(Timer1, &QTimer::timeout, this, &TFmain::Timer1Timer);
    Timer4 = new QTimer(this);
    Timer4->setObjectName(QStringLiteral("Timer4"));
    // Timer4 clears the status bar on a fixed 5 s cycle that ignores when a message arrived, so a
    // message stays visible for anywhere between 0 and 5 s.
    Timer4->setInterval(5000);
    connect(Timer4, &QTimer::timeout, this, &TFmain::Timer4Timer);
    Timer4->start();

    // The window previews every key press (the mini terminal's Enter).
    qApp->installEventFilter(this);
}

void TFmain::AddPage(TPage* page) {
    pages_.append(page);
    PageControl1->addTab(page, page->Caption());
}

// The tab is made visible first, since a hidden tab such as the Kbd page's could not be shown. If
// the page is already current, setCurrentIndex emits nothing.
void TFmain::ActivatePage(TPage* page) {
    const int index = PageControl1->indexOf(page);
    PageControl1->setTabVisible(index, true);
    pageChangeFromCode_ = true;
    PageControl1->setCurrentIndex(index);
    pageChangeFromCode_ = false;
}

void TFmain::PageControl1Change() {
    // qobject_cast yields null when there is no current tab, so nothing is called then.
    if (auto* page = qobject_cast<TPage*>(PageControl1->currentWidget())) page->PageActivated();
}

void TFmain::ReportResult(int code) {
    // A known code is shown with a time stamp in front of it, and Timer4 clears it later; an
    // unknown code opens a box instead.
    if (const auto message = ResultMessage(code))
        statusBar()->showMessage(TimeStampText(QTime::currentTime()) + *message);
    else
        ShowMessage(UnknownResultMessage());
}

modproto_handle TFmain::OpenMainPort(int baud, int32_t* result) {
    // PortNumber is 0..4 after LoadSettings, so it fits the uint8_t port argument.
    return OpenPort(static_cast<uint8_t>(PortNumber), baud, 8, 0, 1, PortTimeout, result);
}

void TFmain::ShowProtocolBoxes(int protocol) {
    MainPage->ShowProtocolBoxes(protocol);
}

void TFmain::Timer1Timer() {
    // An empty PollRoutine means no test is polling, so the tick does nothing.
    if (PollRoutine) PollRoutine();
}

void TFmain::Timer4Timer() {
    statusBar()->clearMessage();
}

// Installed on qApp, this filter sees events for every object, so it reacts only to key presses
// aimed at Edit29.
bool TFmain::eventFilter(QObject* watched, QEvent* event) {
    // FormKeyPress: Enter in the mini terminal's command edit on the Main page sends it.
    // A key press reaches the edit only while it has the input focus.
    if (event->type() == QEvent::KeyPress && watched == MainPage->TerminalBox->Edit29) {
        auto* key = static_cast<QKeyEvent*>(event);
        auto* page = qobject_cast<TPage*>(PageControl1->currentWidget());
        // The Main page is recognised by its caption.
        if (page && page->Caption() == QStringLiteral("Main") &&
            (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter))
            MainPage->TerminalBox->Button31Click();
    }
    return QMainWindow::eventFilter(watched, event); // the key goes on unchanged
}

void TFmain::closeEvent(QCloseEvent* event) {
    // FormClose runs before the base class accepts the close.
    FormClose();
    QMainWindow::closeEvent(event);
}

void TFmain::FormClose() {
    CellPicture1 = QPixmap();
    CellPicture2 = QPixmap();
    // Polling stops before the pages are told to close, so that no poll routine runs against a
    // page that is shutting down; the port is closed last.
    Timer1->stop();
    PollRoutine = nullptr;
    for (TPage* page : pages_)
        page->FormClosing();
    if (PortHandle != 0) {
        int32_t result = -1;
        ClosePort(PortHandle, &result); // not reported: the program is ending
        PortHandle = 0;
    }
}
