// The "Main" page: port panel, module search, general functions, and the
// protocol's box (mini terminal or MODBUS diagnostics) in one place.
#pragma once

#include "page.h"

class TGeneralBox;
class TModbusBox;
class TPortPanel;
class TSearchBox;
class TTerminalBox;

class TMainPage : public TPage {
    Q_OBJECT
public:
    explicit TMainPage(TFmain& fmain);

    TPortPanel* PortPanel;
    TSearchBox* SearchBox;
    TGeneralBox* GeneralBox;
    TTerminalBox* TerminalBox;
    TModbusBox* ModbusBox;

    // 1 (DCON): the mini terminal shown, the MODBUS box hidden; 2: the reverse;
    // any other value changes nothing.
    void ShowProtocolBoxes(int protocol);

    void FormClosing() override;
};
