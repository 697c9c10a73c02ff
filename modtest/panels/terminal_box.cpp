#include "terminal_box.h"

#include "form_controls.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

TTerminalBox::TTerminalBox(TFmain& fmain, QWidget* parent)
    : QGroupBox(QStringLiteral("Мини терминалка (ASCII)"), parent), fmain_(fmain) {
    setObjectName(QStringLiteral("terminalBox"));
    setAutoFillBackground(true);
    log_ = Named<QPlainTextEdit>(QStringLiteral("terminalLog"), this);
    log_->setReadOnly(true);
    commandEdit_ = Named<QLineEdit>(QStringLiteral("terminalCommandEdit"), this);
    auto* column = new QVBoxLayout(this);
    column->addWidget(log_, 1);
    column->addWidget(commandEdit_);
    connect(commandEdit_, &QLineEdit::returnPressed, this, &TTerminalBox::sendCommand);
}

void TTerminalBox::clearLog() {
    log_->clear();
}

void TTerminalBox::sendCommand() {
    (void)fmain_;
}
