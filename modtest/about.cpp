#include "about.h"

#include <QFontMetrics>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QTimer>
#include <algorithm>

namespace {

constexpr int FullOpacity = 255;
constexpr int FadeStep = 6;
constexpr int FadeEnd = 7;    // below this level the window is hidden
constexpr int SlideStep = 10; // pixels down per fade step
constexpr int LineLeft = 4;   // left edge of the version lines

} // namespace

// The picture lives in the program's static core library; make sure its resources are linked in.
static void InitAboutResources() {
    Q_INIT_RESOURCE(about_window);
}

TFAbout::TFAbout(int libraryVersion, const QString& programVersion, int factoryMode,
                 QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint) {
    InitAboutResources();
    setObjectName(QStringLiteral("FAbout"));
    setWindowTitle(QStringLiteral("О программе"));
    setFixedSize(240, 198);
    setAttribute(Qt::WA_QuitOnClose, false);
    QPalette silver = palette();
    silver.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0)); // clSilver
    setPalette(silver);
    setAutoFillBackground(true);

    // The labels ignore mouse presses, so a click on them reaches the window's own handlers.
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(0, 0, 241, 121);
    Image1->setPixmap(QPixmap(QStringLiteral(":/ABOUT")));

    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label3 = new QLabel(this);
    Label3->setObjectName(QStringLiteral("Label3"));

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1);
    connect(Timer1, &QTimer::timeout, this, &TFAbout::Timer1Timer);

    FormCreate(libraryVersion, programVersion, factoryMode);
}

void TFAbout::FormCreate(int libraryVersion, const QString& programVersion, int factoryMode) {
    // Written once here, so opening the window again never repeats the user-build mark.
    QString library = QStringLiteral("Версия библиотеки -  ") + QString::number(libraryVersion);
    if (factoryMode == 0) library += QStringLiteral(" (пользовательская)");
    Label2->setText(library);
    Label3->setText(QStringLiteral("Версия оболочки   -  ") + programVersion);
    FitLines({Label2, Label3});
    Label2->move(LineLeft, 142);
    Label3->move(LineLeft, 160);
}

void TFAbout::FitLines(std::initializer_list<QLabel*> lines) {
    // The lines were laid out for a narrow 8-point face; a wider one would cut off the end of
    // the library line, so shrink the face until every line fits across the window.
    QFont face = font();
    face.setPixelSize(11);
    auto widest = [&] {
        int most = 0;
        for (QLabel* line : lines)
            most = std::max(most, QFontMetrics(face).horizontalAdvance(line->text()));
        return most;
    };
    while (face.pixelSize() > 6 && widest() > width() - 2 * LineLeft)
        face.setPixelSize(face.pixelSize() - 1);
    for (QLabel* line : lines) {
        line->setFont(face);
        line->adjustSize();
    }
}

void TFAbout::Open(const QWidget* mainWindow) {
    m_fadeLevel = FullOpacity;
    setWindowOpacity(1.0);
    if (mainWindow) move(mainWindow->pos() + QPoint(300, 248)); // pos(): the outer top-left
    show();
    raise();
}

void TFAbout::FormClick() {
    // Per-window opacity needs no switching on here; a platform without it just ignores it.
    m_fadeLevel = FullOpacity;
    Timer1->start();
}

void TFAbout::Timer1Timer() {
    if (m_fadeLevel < FadeEnd) {
        Timer1->stop();
        hide();
    } else {
        setWindowOpacity(m_fadeLevel / double(FullOpacity));
        m_fadeLevel -= FadeStep;
    }
    move(pos() + QPoint(0, SlideStep));
}

void TFAbout::mousePressEvent(QMouseEvent* event) {
    event->accept(); // take the press, so the release that makes the click comes here too
}

void TFAbout::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        FormClick();
}
