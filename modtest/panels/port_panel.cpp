#include "port_panel.h"

#include "form_controls.h"
#include "port_tables.h"
#include "shell.h"
#include "timeout_entry.h"
#include "updown.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
const QString kOpen = QStringLiteral("Открыть");
const QString kClose = QStringLiteral("Закрыть");
} // namespace

TPortPanel::TPortPanel(TFmain& fmain, QWidget* parent)
    : QGroupBox(QStringLiteral("Настр. порта"), parent), Fmain(fmain) {
    setObjectName(QStringLiteral("GroupBox1"));
    Label1 = Named<QLabel>(QStringLiteral("Label1"), QStringLiteral("Порт"), this);
    Edit1 = Named<QLineEdit>(QStringLiteral("Edit1"), this);
    UpDown1 = new TUpDown(QStringLiteral("UpDown1"), 1, 4, 1, this);
    Edit2 = Named<QLineEdit>(QStringLiteral("Edit2"), this);
    UpDown2 = new TUpDown(QStringLiteral("UpDown2"), 1, 9, 1, this);
    Button1 = Named<QPushButton>(QStringLiteral("Button1"), kOpen, this);
    SpeedButton1 = NewSuccessMark(QStringLiteral("SpeedButton1"), this);
    Button2 = Named<QPushButton>(QStringLiteral("Button2"), QStringLiteral("Эхо"), this);
    Button2->setEnabled(false);
    SpeedButton2 = NewSuccessMark(QStringLiteral("SpeedButton2"), this);
    CheckBox1 = Named<QCheckBox>(QStringLiteral("CheckBox1"),
                                 QStringLiteral("Открывать при запуске"), this);
    auto* timeoutLabel =
        Named<QLabel>(QStringLiteral("LabeledEdit7Label"), QStringLiteral("Таймаут,ms"), this);
    LabeledEdit7 = Named<QLineEdit>(QStringLiteral("LabeledEdit7"), QStringLiteral("100"), this);
    timeoutLabel->setBuddy(LabeledEdit7);

    auto* grid = new QGridLayout(this);
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(Edit1, 0, 1);
    grid->addWidget(UpDown1, 0, 2);
    grid->addWidget(Button1, 0, 3);
    grid->addWidget(SpeedButton1, 0, 4);
    grid->addWidget(Edit2, 1, 1);
    grid->addWidget(UpDown2, 1, 2);
    grid->addWidget(Button2, 1, 3);
    grid->addWidget(SpeedButton2, 1, 4);
    grid->addWidget(CheckBox1, 2, 0, 1, 3);
    grid->addWidget(timeoutLabel, 3, 0, 1, 2);
    grid->addWidget(LabeledEdit7, 4, 0, 1, 2);

    // The "changing" events of both up-downs do nothing.
    connect(UpDown1, &TUpDown::Click, this, &TPortPanel::UpDown1Click);
    connect(UpDown2, &TUpDown::Click, this, &TPortPanel::UpDown2Click);
    connect(Button1, &QPushButton::clicked, this, &TPortPanel::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TPortPanel::Button2Click);
    connect(LabeledEdit7, &QLineEdit::textChanged, this, &TPortPanel::LabeledEdit7Change);
}

bool TPortPanel::ShowsOpen() const {
    return Button1->text() == kClose;
}

void TPortPanel::ShowPortState() {
    SpeedButton1->setVisible(Fmain.PortHandle != 0);
    Button1->setText(Fmain.PortHandle != 0 ? kClose : kOpen);
}

void TPortPanel::Button1Click() {
    int32_t result = -1;
    if (!ShowsOpen()) {
        Fmain.PortHandle = Fmain.OpenMainPort(Fmain.PortBaud, &result);
        if (result != 0) {
            Fmain.ReportResult(result);
            Fmain.PortHandle = 0;
        } else {
            SpeedButton1->show();
            Button1->setText(kClose);
        }
    } else {
        if (Fmain.PortHandle == 0)
            result = 0;
        else
            ClosePort(Fmain.PortHandle, &result);
        if (result != 0) {
            Fmain.ReportResult(result); // the connection stays as it was
        } else {
            SpeedButton1->hide();
            Button1->setText(kOpen);
            Fmain.PortHandle = 0;
        }
    }
    Button2->setEnabled(Fmain.PortHandle != 0);
}

void TPortPanel::Button2Click() {
    int32_t result = -1;
    Echo(Fmain.PortHandle, &result);
    if (result == 0) {
        SpeedButton2->show();
    } else {
        Fmain.ReportResult(result);
        SpeedButton2->hide();
    }
}

void TPortPanel::UpDown1Click() {
    Edit1->setText(PortName(UpDown1->Position()));
    Fmain.PortNumber = UpDown1->Position();
    if (ShowsOpen()) Button1Click(); // a new port takes effect at the next open
}

void TPortPanel::UpDown2Click() {
    Fmain.PortBaud = BaudTable(UpDown2->Position());
    Edit2->setText(QString::number(Fmain.PortBaud));
    if (ShowsOpen()) Button1Click();
}

void TPortPanel::LabeledEdit7Change() {
    if (!TakeTimeoutText(LabeledEdit7, Fmain.PortTimeout) || Fmain.PortHandle == 0) return;
    int32_t result = -1;
    ClosePort(Fmain.PortHandle, &result);
    if (result != 0) {
        Fmain.ReportResult(result);
        SpeedButton1->hide();
    }
    result = -1;
    Fmain.PortHandle = Fmain.OpenMainPort(Fmain.PortBaud, &result);
    if (result != 0) {
        Fmain.ReportResult(result);
        Fmain.PortHandle = 0;
        ShowPortState();
    }
}
