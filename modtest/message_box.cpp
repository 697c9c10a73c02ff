// SPDX-License-Identifier: GPL-3.0-or-later
#include "message_box.h"

#include <QApplication>
#include <QMessageBox>

namespace {

void realBox(const QString& caption, const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Ok,
                    QApplication::activeWindow());
    box.exec();
}

MessageBoxHandler& currentHandler() {
    // This function-local static is created on first use as the real box, and every call shares it
    // from then on.
    static MessageBoxHandler handler = realBox;
    return handler;
}

} // namespace

void showMessageBox(const QString& caption, const QString& text) {
    currentHandler()(caption, text);
}

void showMessage(const QString& text) {
    // The program's name as the caption, whatever the executable is called.
    showMessageBox(QStringLiteral("modtest"), text);
}

MessageBoxHandler setMessageBoxHandler(MessageBoxHandler handler) {
    MessageBoxHandler previous = std::move(currentHandler());
    // An empty std::function would throw when called, so the real box takes its place. The
    // previous handler is returned so that a test can put it back.
    currentHandler() = handler ? std::move(handler) : MessageBoxHandler(realBox);
    return previous;
}
