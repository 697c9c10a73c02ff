#include "terminal_box.h"

#include "form_controls.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

TTerminalBox::TTerminalBox(TFmain& fmain, QWidget* parent)
    : QGroupBox(QStringLiteral("Мини терминалка (ASCII)"), parent), Fmain(fmain) {
    setObjectName(QStringLiteral("GroupBox23"));
    setAutoFillBackground(true);
    Memo1 = Named<QPlainTextEdit>(QStringLiteral("Memo1"), this);
    Memo1->setReadOnly(true);
    Edit29 = Named<QLineEdit>(QStringLiteral("Edit29"), this);
    auto* column = new QVBoxLayout(this);
    column->addWidget(Memo1, 1);
    column->addWidget(Edit29);
}

void TTerminalBox::Button31Click() {
    (void)Fmain;
}
