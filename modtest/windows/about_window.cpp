// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/about_window.h"

#include "retranslation.h"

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
static void initAboutResources() {
    Q_INIT_RESOURCE(about_window);
}

AboutWindow::AboutWindow(int libraryVersion, const QString& programVersion, int factoryMode,
                         QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint) {
    initAboutResources();
    setObjectName(QStringLiteral("aboutWindow"));
    setFixedSize(240, 198);
    setAttribute(Qt::WA_QuitOnClose, false);
    QPalette silver = palette();
    silver.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0)); // silver grey
    setPalette(silver);
    setAutoFillBackground(true);

    // The labels ignore mouse presses, so a click on them reaches the window's own handlers.
    picture_ = new QLabel(this);
    picture_->setObjectName(QStringLiteral("aboutPicture"));
    picture_->setGeometry(0, 0, 241, 121);
    picture_->setPixmap(QPixmap(QStringLiteral(":/ABOUT")));

    libraryLine_ = new QLabel(this);
    libraryLine_->setObjectName(QStringLiteral("libraryVersionLabel"));
    programLine_ = new QLabel(this);
    programLine_->setObjectName(QStringLiteral("programVersionLabel"));

    fadeTimer_ = new QTimer(this);
    fadeTimer_->setObjectName(QStringLiteral("fadeTimer"));
    fadeTimer_->setInterval(1);
    connect(fadeTimer_, &QTimer::timeout, this, &AboutWindow::fadeStep);

    retranslate(this, [=, this] {
        setWindowTitle(tr("О программе"));
        build(libraryVersion, programVersion, factoryMode);
    });
}

void AboutWindow::build(int libraryVersion, const QString& programVersion, int factoryMode) {
    // Written whole each time (start-up, a language change), so opening the window again
    // never repeats the user-build mark.
    QString library = tr("Версия библиотеки -  ") + QString::number(libraryVersion);
    if (factoryMode == 0) library += tr(" (пользовательская)");
    libraryLine_->setText(library);
    programLine_->setText(tr("Версия оболочки   -  ") + programVersion);
    fitLines({libraryLine_, programLine_});
    libraryLine_->move(LineLeft, 142);
    programLine_->move(LineLeft, 160);
}

void AboutWindow::fitLines(std::initializer_list<QLabel*> lines) {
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

void AboutWindow::open(const QWidget* mainWindow) {
    fadeLevel_ = FullOpacity;
    setWindowOpacity(1.0);
    if (mainWindow) move(mainWindow->pos() + QPoint(300, 248)); // pos(): the outer top-left
    show();
    raise();
}

void AboutWindow::startFadeOut() {
    // Per-window opacity needs no switching on here; a platform without it just ignores it.
    fadeLevel_ = FullOpacity;
    fadeTimer_->start();
}

void AboutWindow::fadeStep() {
    if (fadeLevel_ < FadeEnd) {
        fadeTimer_->stop();
        hide();
    } else {
        setWindowOpacity(fadeLevel_ / double(FullOpacity));
        fadeLevel_ -= FadeStep;
    }
    move(pos() + QPoint(0, SlideStep));
}

void AboutWindow::mousePressEvent(QMouseEvent* event) {
    event->accept(); // take the press, so the release that makes the click comes here too
}

void AboutWindow::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        startFadeOut();
}
