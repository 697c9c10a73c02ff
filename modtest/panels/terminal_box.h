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

    // Empties the exchange log.
    void clearLog();
    // Sends the command line (Enter in the command edit does it too).
    // Hook: the terminal's send and its log arrive with the terminal itself.
    void sendCommand();

private:
    TFmain& fmain_;
    QPlainTextEdit* log_;
    QLineEdit* commandEdit_;
};
