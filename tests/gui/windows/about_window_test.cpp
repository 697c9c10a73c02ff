// SPDX-License-Identifier: GPL-3.0-or-later
// The About window: its lines, opening beside the main window, and the fade-out on a click.
#include "windows/about_window.h"

#include <QLabel>
#include <QTest>
#include <QTimer>

namespace {

const QString UserMark = " (пользовательская)";

template <typename T = QWidget> T* Control(QWidget& window, const char* name) {
    return window.findChild<T*>(name);
}

// Window opacity and top edge after each tick of the fade timer.
struct FadeTrace {
    QList<double> opacity;
    QList<int> top;
};

void Record(AboutWindow& about, FadeTrace& trace) {
    // Connected after the window's own handler, so it sees the state each tick leaves.
    QObject::connect(Control<QTimer>(about, "fadeTimer"), &QTimer::timeout, &about, [&] {
        trace.opacity << about.windowOpacity();
        trace.top << about.y();
    });
}

// A fade from level 255: 42 ticks lower the opacity from 255/255 by 6/255 each, the 43rd
// hides the window; every tick moves it 10 px down from where it was.
void CheckFullFade(const FadeTrace& trace, int startTop) {
    QCOMPARE(trace.top.size(), 43);
    for (int tick = 0; tick < 43; ++tick) {
        QCOMPARE(trace.top[tick], startTop + 10 * (tick + 1));
        const int level = tick < 42 ? 255 - 6 * tick : 255 - 6 * 41;
        QCOMPARE(qRound(trace.opacity[tick] * 255), level);
    }
}

// The offscreen platform has no per-window opacity or raising; the window must do without, and
// saying so at every fade step would bury the test log.
QtMessageHandler g_testLog = nullptr;

void DropUnsupportedNotices(QtMsgType type, const QMessageLogContext& context,
                            const QString& text) {
    if (type == QtWarningMsg && text.startsWith(QLatin1String("This plugin does not support")))
        return;
    g_testLog(type, context, text);
}

} // namespace

class AboutWindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void layout();
    void versionLines_data();
    void versionLines();
    void clickStartsFade_data();
    void clickStartsFade();
    void fadeSlidesDownAndHides();
    void reopenWhileFading();

private:
    std::unique_ptr<QWidget> m_main;
};

void AboutWindowTest::initTestCase() {
    g_testLog = qInstallMessageHandler(DropUnsupportedNotices);
}

void AboutWindowTest::init() {
    m_main = std::make_unique<QWidget>();
    m_main->resize(800, 600);
    m_main->move(40, 30);
    m_main->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_main.get()));
}

void AboutWindowTest::layout() {
    AboutWindow about(4, "2.1", 0);
    QCOMPARE(about.windowTitle(), QStringLiteral("О программе"));
    QVERIFY(about.windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(about.size(), QSize(240, 198));
    QCOMPARE(about.palette().color(QPalette::Window), QColor(0xC0, 0xC0, 0xC0));
    QVERIFY(about.isHidden());

    auto* image = Control<QLabel>(about, "aboutPicture");
    QVERIFY(image);
    QCOMPARE(image->geometry(), QRect(0, 0, 241, 121));
    QVERIFY(!image->pixmap().isNull());
    QCOMPARE(Control(about, "libraryVersionLabel")->y(), 142);
    QCOMPARE(Control(about, "programVersionLabel")->y(), 160);

    auto* timer = Control<QTimer>(about, "fadeTimer");
    QVERIFY(timer);
    QCOMPARE(timer->interval(), 1);
    QVERIFY(!timer->isActive());
}

void AboutWindowTest::versionLines_data() {
    QTest::addColumn<int>("library");
    QTest::addColumn<int>("factoryMode");
    QTest::addColumn<QString>("libraryLine");
    QTest::newRow("user build") << 4 << 0 << "Версия библиотеки -  4" + UserMark;
    QTest::newRow("factory build") << 5 << 1 << "Версия библиотеки -  5";
}

void AboutWindowTest::versionLines() {
    QFETCH(int, library);
    QFETCH(int, factoryMode);
    QFETCH(QString, libraryLine);

    AboutWindow about(library, "2.1", factoryMode);
    for (int open = 0; open < 3; ++open) { // opening again never repeats the mark
        about.open(m_main.get());
        QCOMPARE(Control<QLabel>(about, "libraryVersionLabel")->text(), libraryLine);
        QCOMPARE(Control<QLabel>(about, "programVersionLabel")->text(),
                 QStringLiteral("Версия оболочки   -  2.1"));
    }
    for (const char* line :
         {"libraryVersionLabel", "programVersionLabel"}) // nothing of a line is cut off
        QVERIFY(about.rect().contains(Control(about, line)->geometry()));
}

void AboutWindowTest::clickStartsFade_data() {
    QTest::addColumn<QString>("target");
    QTest::newRow("picture") << "aboutPicture";
    QTest::newRow("library line") << "libraryVersionLabel";
    QTest::newRow("program line") << "programVersionLabel";
    QTest::newRow("background") << "";
}

void AboutWindowTest::clickStartsFade() {
    QFETCH(QString, target);

    AboutWindow about(4, "2.1", 0);
    about.open(m_main.get());
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    QWidget* widget = target.isEmpty() ? &about : Control(about, target.toLatin1());
    QVERIFY(widget);
    // The background point lies below the lines, the others in the middle of their control.
    const QPoint at = target.isEmpty() ? QPoint(120, 190) : widget->rect().center();
    QCOMPARE(about.childAt(widget->mapTo(&about, at)), target.isEmpty() ? nullptr : widget);

    QTest::mouseClick(widget, Qt::LeftButton, {}, at);
    QVERIFY(Control<QTimer>(about, "fadeTimer")->isActive());
    QTRY_VERIFY(about.isHidden());
}

void AboutWindowTest::fadeSlidesDownAndHides() {
    AboutWindow about(4, "2.1", 0);
    about.open(m_main.get());
    QCOMPARE(about.pos(), m_main->pos() + QPoint(300, 248));
    QCOMPARE(about.windowOpacity(), 1.0);
    QVERIFY(about.isVisible());
    const int top = about.y();

    FadeTrace trace;
    Record(about, trace);
    about.startFadeOut();
    QTRY_VERIFY(about.isHidden());
    QVERIFY(!Control<QTimer>(about, "fadeTimer")->isActive());
    CheckFullFade(trace, top);
}

void AboutWindowTest::reopenWhileFading() {
    AboutWindow about(4, "2.1", 0);
    about.open(m_main.get());
    const QPoint place = about.pos();
    about.startFadeOut();
    for (int tick = 0; tick < 5; ++tick)
        about.fadeStep();
    QCOMPARE(about.pos(), place + QPoint(0, 50));
    QCOMPARE(about.fadeLevel(), 255 - 30);
    QVERIFY(about.windowOpacity() < 1.0);

    about.open(m_main.get()); // placed and made opaque again; the fade goes on from 255
    QCOMPARE(about.pos(), place);
    QCOMPARE(about.windowOpacity(), 1.0);
    QCOMPARE(about.fadeLevel(), 255);
    QVERIFY(Control<QTimer>(about, "fadeTimer")->isActive());

    FadeTrace trace;
    Record(about, trace);
    QTRY_VERIFY(about.isHidden());
    CheckFullFade(trace, place.y());

    about.open(m_main.get()); // after the fade: shown again, opaque, beside the main window
    QVERIFY(about.isVisible());
    QCOMPARE(about.pos(), place);
    QCOMPARE(about.windowOpacity(), 1.0);
}

QTEST_MAIN(AboutWindowTest)
#include "about_window_test.moc"
