// SPDX-License-Identifier: GPL-3.0-or-later
#include "message_box.h"

#include <QApplication>
#include <QMessageBox>

namespace {

void RealBox(const QString& caption, const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Ok,
                    QApplication::activeWindow());
    box.exec();
}

TMessageBoxHandler& Handler() {
    static TMessageBoxHandler handler = RealBox;
    return handler;
}

} // namespace

void ShowMessageBox(const QString& caption, const QString& text) {
    Handler()(caption, text);
}

void ShowMessage(const QString& text) {
    ShowMessageBox(QApplication::applicationName(), text);
}

TMessageBoxHandler SetMessageBoxHandler(TMessageBoxHandler handler) {
    TMessageBoxHandler previous = std::move(Handler());
    Handler() = handler ? std::move(handler) : TMessageBoxHandler(RealBox);
    return previous;
}
