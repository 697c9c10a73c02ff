// The mini ASCII terminal box of the Main page ("Мини терминалка (ASCII)"),
// shown under DCON in the place of the MODBUS box.
#pragma once

#include <QGroupBox>

class QLineEdit;
class QPlainTextEdit;
class TFmain;

class TTerminalBox : public QGroupBox {
    Q_OBJECT
public:
    TTerminalBox(TFmain& fmain, QWidget* parent);

    QPlainTextEdit* Memo1; // the exchange log
    QLineEdit* Edit29;     // the command line

    // Send command. Enter in Edit29 runs it too (the main window's key preview).
    // Hook: the terminal's send and its log arrive with the terminal itself.
    void Button31Click();

private:
    TFmain& Fmain;
};
