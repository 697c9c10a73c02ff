// SPDX-License-Identifier: GPL-3.0-or-later
// One port's row of the discrete I/O page: up to eight lamps (lines 8p ..
// 8p+7), the port's raw input byte in hexadecimal and its letter. A click on
// the row's background releases the row's output lamps on screen only.
#pragma once

#include "lamp.h"

#include <QList>
#include <QWidget>
#include <functional>

class QLabel;
class QLineEdit;

class DioPortRow : public QWidget {
    Q_OBJECT
public:
    // `kindOf` says what each line is; lamps are placed from the left.
    DioPortRow(int port, int lineCount, const LampGlyphs& glyphs,
               const std::function<LineKind(int line)>& kindOf, QWidget* parent);

    int port() const { return port_; }
    const QList<DioLamp*>& lamps() const { return lamps_; }
    void showInputByte(uint8_t byte);
    // Releases every output lamp of the row; nothing is sent.
    void releaseAll();

signals:
    void lampClicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int port_;
    QList<DioLamp*> lamps_;
    QLineEdit* inputByteEdit_;
    QLabel* letterLabel_;
};
