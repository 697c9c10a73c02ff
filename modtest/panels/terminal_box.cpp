// SPDX-License-Identifier: GPL-3.0-or-later
#include "terminal_box.h"

#include "codec.h"
#include "controls/module_selector.h"
#include "line/connection.h"
#include "line/line_run.h"
#include "message_box.h"
#include "page_context.h"
#include "retranslation.h"
#include "text_format.h"
#include "ui_terminal_box.h"

#include <QKeyEvent>
#include <QPalette>
#include <QTimer>
#include <algorithm>
#include <array>
#include <cstring>
#include <optional>

namespace {

constexpr int kSendBufferSize = 100;
constexpr int kRateIntervalMs = 1000;
const QColor kPromptColour(0x00, 0x00, 0x80); // navy: a reply that begins with ">"
const QColor kReplyColour(0x00, 0x00, 0xFF);  // blue: any other reply

// The command, its CR, the two checksum characters the library inserts when
// the checksum is on, and a closing zero byte fill the send buffer at most.
int maxCommandLength(uint8_t checksum) {
    return kSendBufferSize - 2 - (checksum ? 2 : 0);
}

// Why `text` cannot be sent, or nothing when it can.
std::optional<QString> commandProblem(const QString& text, uint8_t checksum) {
    if (text.isEmpty()) return TerminalBox::tr("Введите команду!");
    for (const QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() > 0x7E)
            return TerminalBox::tr("В команде допустимы только символы ASCII!");
    const int maxLength = maxCommandLength(checksum);
    if (text.size() > maxLength)
        return TerminalBox::tr("Команда не помещается в буфер посылки: не более %1 символов!")
            .arg(maxLength);
    return std::nullopt;
}

// "21 30 31 0D": every byte, control characters included.
QString hexBytes(const uint8_t* bytes, int length) {
    QStringList hex;
    for (int i = 0; i < length; ++i)
        hex << hexText(bytes[i], 2);
    return hex.join(u' ');
}

} // namespace

TerminalBox::TerminalBox(const PageContext& context, const ModuleTarget& target, QWidget* parent)
    : QGroupBox(parent), target_(target), call_(context.connection, target, context.reporter),
      ui_(std::make_unique<Ui::TerminalBox>()),
      run_(new LineRun(context.connection, context.poller, this, this)),
      rateTimer_(new QTimer(this)) {
    ui_->setupUi(this);
    retranslate(this, [this] { ui_->retranslateUi(this); });
    setObjectName(QStringLiteral("terminalBox"));
    setAutoFillBackground(true);
    rateTimer_->setObjectName(QStringLiteral("terminalRateTimer"));
    rateTimer_->setInterval(kRateIntervalMs);
    ui_->terminalCommandEdit->installEventFilter(this);

    connect(ui_->terminalCommandEdit, &QLineEdit::returnPressed, this, &TerminalBox::sendCommand);
    connect(ui_->sendButton, &QPushButton::clicked, this, &TerminalBox::sendCommand);
    connect(ui_->clearLogButton, &QPushButton::clicked, this, &TerminalBox::clearLog);
    connect(rateTimer_, &QTimer::timeout, this, &TerminalBox::showRate);
    // Unticked, the loop makes no further exchange.
    connect(ui_->repeatBox, &QCheckBox::toggled, this, [this](bool on) {
        if (!on) stop();
    });
    connect(run_, &LineRun::ended, this, &TerminalBox::stopRate);
}

TerminalBox::~TerminalBox() = default;

bool TerminalBox::isRunning() const {
    return run_->isRunning();
}

QList<QWidget*> TerminalBox::lineControls() const {
    return {ui_->sendButton};
}

void TerminalBox::clearLog() {
    ui_->terminalLog->clear();
}

void TerminalBox::stop() {
    run_->stop(); // the rate stops with the run
}

void TerminalBox::sendCommand() {
    Connection& line = call_.line();
    // One loop at a time, and none while another activity's run holds the line.
    if (line.isBusy()) return;
    const QString text = ui_->terminalCommandEdit->text();
    const uint8_t checksum = target_.checksum();
    if (const std::optional<QString> problem = commandProblem(text, checksum)) {
        showMessage(*problem);
        return;
    }
    if (!line.isOpen()) {
        call_.settle(MODPROTO_PORT_NOT_OPEN);
        return;
    }
    history_.add(text);
    command_ = text.toLatin1() + '\r';
    checksum_ = checksum;
    // Exchanges follow each other without a pause; the window works between two.
    if (!run_->start(0, [this] { exchangeStep(); })) return;
    startRate();
    exchangeStep(); // a single exchange is over when the click returns
}

void TerminalBox::exchangeStep() {
    if (ui_->clearBeforeSendBox->isChecked()) clearLog();
    if (!exchange(command_, checksum_)) {
        stop();
        // No exchanges happen any more: the rate says so.
        ui_->rateLabel->setText(QStringLiteral("CPS: 0.0"));
        return;
    }
    ++exchangeCount_;
    if (!ui_->repeatBox->isChecked()) stop();
}

bool TerminalBox::exchange(const QByteArray& command, uint8_t checksum) {
    // The library writes the checksum into the buffer it sends from, so the
    // command is copied afresh for every exchange of a loop.
    std::array<uint8_t, kSendBufferSize> frame{};
    std::memcpy(frame.data(), command.constData(), static_cast<std::size_t>(command.size()));
    if (!call_.settle(
            call_.sendOnLine(PSend, frame.data(), static_cast<int32_t>(command.size()), checksum)))
        return false;
    std::array<uint8_t, MODPROTO_READ_MAX + 1> reply{}; // and a closing zero byte
    int32_t length = 0;
    call_.settle(call_.sendOnLine(PRead, reply.data(), &length, checksum));
    appendReply(reply.data(), std::clamp<int32_t>(length, 0, MODPROTO_READ_MAX));
    return true;
}

// The reply as text up to its first zero byte, each CR a line break; with
// "HEX" ticked, a line of all its bytes follows. The log's colour tells a
// data reply (">") from any other.
void TerminalBox::appendReply(const uint8_t* reply, int length) {
    QPalette palette = ui_->terminalLog->palette();
    palette.setColor(QPalette::Text, reply[0] == '>' ? kPromptColour : kReplyColour);
    ui_->terminalLog->setPalette(palette);

    int textLength = 0;
    while (textLength < length && reply[textLength] != 0)
        ++textLength;
    QString text = Cp1251::decode(QByteArray(reinterpret_cast<const char*>(reply), textLength));
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    if (ui_->hexReplyBox->isChecked() && length > 0) {
        if (!text.isEmpty() && !text.endsWith(u'\n')) text += u'\n';
        text += hexBytes(reply, length) + u'\n';
    }
    ui_->terminalLog->moveCursor(QTextCursor::End);
    ui_->terminalLog->insertPlainText(text);
    ui_->terminalLog->ensureCursorVisible();
}

void TerminalBox::startRate() {
    exchangeCount_ = 0;
    rateClock_.start();
    rateTimer_->start();
}

// Exchanges per second since the last display, measured on the monotonic clock.
void TerminalBox::showRate() {
    const qint64 elapsedNs = std::max<qint64>(1, rateClock_.nsecsElapsed());
    rateClock_.restart();
    const double rate = exchangeCount_ * 1e9 / static_cast<double>(elapsedNs);
    exchangeCount_ = 0;
    ui_->rateLabel->setText(QStringLiteral("CPS: ") + QString::number(rate, 'f', 1));
}

void TerminalBox::stopRate() {
    rateTimer_->stop();
    ui_->rateLabel->clear();
}

bool TerminalBox::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ui_->terminalCommandEdit && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        std::optional<QString> recalled;
        if (key == Qt::Key_Up)
            recalled = history_.older(ui_->terminalCommandEdit->text());
        else if (key == Qt::Key_Down)
            recalled = history_.newer();
        else
            return QGroupBox::eventFilter(watched, event);
        if (recalled) ui_->terminalCommandEdit->setText(*recalled);
        return true;
    }
    return QGroupBox::eventFilter(watched, event);
}
