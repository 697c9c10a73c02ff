#include "main_page.h"

#include "general_box.h"
#include "modbus_box.h"
#include "port_panel.h"
#include "search_box.h"
#include "terminal_box.h"

#include <QGridLayout>

TMainPage::TMainPage(TFmain& fmain)
    : TPage(fmain, QStringLiteral("TabSheet1"), QStringLiteral("Main")) {
    PortPanel = new TPortPanel(fmain, this);
    SearchBox = new TSearchBox(fmain, this);
    GeneralBox = new TGeneralBox(fmain, this);
    TerminalBox = new TTerminalBox(fmain, this);
    ModbusBox = new TModbusBox(fmain, this); // created last: it lies above the terminal

    auto* grid = new QGridLayout(this);
    grid->addWidget(PortPanel, 0, 0);
    grid->addWidget(SearchBox, 1, 0, 2, 1);
    grid->addWidget(GeneralBox, 0, 1, 2, 1);
    grid->addWidget(TerminalBox, 2, 1);
    grid->addWidget(ModbusBox, 2, 1);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(2, 1);
}

void TMainPage::ShowProtocolBoxes(int protocol) {
    if (protocol == 1) {
        TerminalBox->show();
        ModbusBox->hide();
    } else if (protocol == 2) {
        TerminalBox->hide();
        ModbusBox->show();
    }
}

// Closing the window during a scan ends the scan rather than letting it run on
// behind a closed window.
void TMainPage::FormClosing() {
    SearchBox->StopClear();
}
