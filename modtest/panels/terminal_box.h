// SPDX-License-Identifier: GPL-3.0-or-later
// The mini ASCII terminal box of the Main page ("Мини терминалка (ASCII)"),
// shown under DCON in the place of the MODBUS box: sends a typed line on the
// main line with the general functions' checksum setting and logs the reply,
// once or again and again while "Циклически" is ticked, with the exchange rate.
// The exchanges go as a line run (line_run.h): the first one within the click,
// the next ones one per tick, until "Циклически" is unticked or a send fails.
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
class LineRun;
class QTimer;
struct PageContext;

class TerminalBox : public QGroupBox {
    Q_OBJECT
public:
    // `target` gives the checksum setting the terminal sends with.
    TerminalBox(const PageContext& context, const ModuleTarget& target, QWidget* parent);
    ~TerminalBox() override;

    // Empties the exchange log.
    void clearLog();
    // Sends the command line (Enter in the command edit does it too).
    void sendCommand();
    // Ends a running loop (the window closes).
    void stop();
    bool isRunning() const;

    // The controls that start an exchange on the main line.
    QList<QWidget*> lineControls() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // One step of the run: an exchange, then the end unless "Циклически" is ticked.
    void exchangeStep();
    // One exchange; false when the command could not be sent.
    bool exchange(const QByteArray& command, uint8_t checksum);
    void appendReply(const uint8_t* reply, int length);
    void startRate();
    void showRate();
    void stopRate();

    const ModuleTarget& target_;
    ModuleCall call_;
    std::unique_ptr<Ui::TerminalBox> ui_;
    CommandHistory history_;
    LineRun* run_;
    QTimer* rateTimer_;
    QElapsedTimer rateClock_; // monotonic
    int exchangeCount_ = 0;
    // The command of the run: the text and its CR, the checksum setting taken
    // once for the run (the length check depended on it).
    QByteArray command_;
    uint8_t checksum_ = 0;
};
