// The mini ASCII terminal box of the Main page ("Мини терминалка (ASCII)"),
// shown under DCON in the place of the MODBUS box: sends a typed line on the
// main line with the general functions' checksum setting and logs the reply,
// once or again and again while "Циклически" is ticked, with the exchange rate.
#pragma once

#include "main_tools/command_history.h"
#include "module_call.h"

#include <QElapsedTimer>
#include <QGroupBox>
#include <QList>
#include <cstdint>
#include <memory>

namespace Ui {
class TerminalBox;
}
class QTimer;
struct PageContext;

class TTerminalBox : public QGroupBox {
    Q_OBJECT
public:
    // `target` gives the checksum setting the terminal sends with.
    TTerminalBox(const PageContext& context, const ModuleTarget& target, QWidget* parent);
    ~TTerminalBox() override;

    // Empties the exchange log.
    void clearLog();
    // Sends the command line (Enter in the command edit does it too).
    void sendCommand();
    // Ends a running loop after the exchange in progress (the line closes, the
    // protocol switches, the window closes).
    void stop();
    bool isRunning() const { return running_; }

    // The controls that start an exchange on the main line.
    QList<QWidget*> lineControls() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // One exchange; false when the command could not be sent.
    bool exchange(const QByteArray& command, uint8_t checksum);
    void appendReply(const uint8_t* reply, int length);
    void startRate();
    void showRate();
    void stopRate(const QString& lastText);

    const ModuleTarget& target_;
    TModuleCall call_;
    std::unique_ptr<Ui::TerminalBox> ui_;
    TCommandHistory history_;
    QTimer* rateTimer_;
    QElapsedTimer rateClock_; // monotonic
    int exchangeCount_ = 0;
    bool running_ = false;
    bool stopRequested_ = false;
};
