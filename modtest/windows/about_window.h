// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>
#include <initializer_list>

class QLabel;
class QTimer;

// The About window: a borderless window with a picture and the versions of the library and of
// the program. Opened from the main window's menu, closed by a click anywhere on it, which fades
// it out while it slides downwards.
class AboutWindow : public QWidget {
    Q_OBJECT

public:
    // The versions the main window read at start-up; factoryMode 0 marks the user build.
    AboutWindow(int libraryVersion, const QString& programVersion, int factoryMode,
                QWidget* parent = nullptr);

    // The menu item's handler: fully opaque, placed beside the main window, shown non-modal.
    void open(const QWidget* mainWindow);

    int fadeLevel() const { return fadeLevel_; }

public slots:
    void startFadeOut(); // a click on the window, the picture or either label: start fading out
    void fadeStep();     // one fade step

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void build(int libraryVersion, const QString& programVersion, int factoryMode);
    void fitLines(std::initializer_list<QLabel*> lines);

    QLabel* picture_;
    QLabel* libraryLine_;
    QLabel* programLine_;
    QTimer* fadeTimer_;

    int fadeLevel_ = 255; // opacity while fading, 0 to 255
};
