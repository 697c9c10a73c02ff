// SPDX-License-Identifier: GPL-3.0-or-later
#include "line_listener.h"

#include <QFileInfo>
#include <QSocketNotifier>
#include <QTimer>
#include <buslisten/bus_listener.h>

namespace {

using buslisten::ListenError;

// A failure to listen, in the program's words.
QString reasonText(const ListenError& error) {
    // Only the Network and Other cases use the library's detail text.
    const QString detail = QString::fromLocal8Bit(error.detail().c_str());
    switch (error.why()) {
    case ListenError::Why::NoSuchDevice:
        return LineListener::tr("нет такого устройства");
    case ListenError::Why::NoPermission:
        return LineListener::tr("нет прав на чтение устройства (пользователь должен входить в его "
                                "группу, обычно dialout)");
    case ListenError::Why::Busy:
        return LineListener::tr("устройство занято другой программой");
    case ListenError::Why::NotSerial:
        return LineListener::tr("это не последовательный порт");
    case ListenError::Why::NoSuchRate:
        return LineListener::tr("такой скорости нет");
    case ListenError::Why::NoSuchFraming:
        return LineListener::tr("такого формата символа нет");
    case ListenError::Why::Rfc2217:
        return LineListener::tr("слушать по RFC 2217 нельзя: укажите простой TCP-порт сервера "
                                "(tcp://УЗЕЛ:ПОРТ) с заданной на нём скоростью");
    case ListenError::Why::NotAnAddress:
        return LineListener::tr("это не сетевой адрес (tcp://УЗЕЛ:ПОРТ)");
    case ListenError::Why::Network:
        return LineListener::tr("нет соединения: ") + detail;
    case ListenError::Why::Other:
        break;
    }
    // Why::Other gives the library's own detail text unchanged.
    return detail;
}

// A listened frame as the monitor's record.
MonitorRecord listenedRecord(const buslisten::HeardFrame& frame, const QString& line) {
    // The response time is set only when the listener measured one, so requests and unpaired
    // frames keep nullopt.
    MonitorRecord record{buslisten::traceRecordOf(frame), line, frame.address, std::nullopt};
    if (frame.responseUs) record.responseUs = *frame.responseUs;
    return record;
}

} // namespace

LineListener::LineListener(QObject* parent) : QObject(parent), ticker_(new QTimer(this)) {
    ticker_->setInterval(kTickMs);
    connect(ticker_, &QTimer::timeout, this, &LineListener::tick);
}

LineListener::~LineListener() {
    stop();
}

QString LineListener::start(const QString& line, int baud,
                            std::optional<buslisten::Protocol> protocol) {
    // Stopping first flushes a previous line's pending frames under its old lineName_, before the
    // name is replaced.
    stop();
    buslisten::LineSettings settings;
    settings.baud = baud;
    try {
        // If open or the constructor throws, listener_ stays empty and no notifier or timer is
        // started, so isListening() remains false.
        listener_ = std::make_unique<buslisten::BusListener>(
            buslisten::ListenLine::open(line.toStdString(), settings), protocol);
    } catch (const ListenError& error) {
        // The message reads "target: reason", with the target as the library resolved it.
        return QString::fromStdString(error.target()) + QStringLiteral(": ") + reasonText(error);
    }
    lineName_ = line;
    // The notifier needs the open listener's descriptor, so it can only be made after the listener
    // exists.
    notifier_ = new QSocketNotifier(listener_->fd(), QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &LineListener::readAvailable);
    ticker_->start();
    return {};
}

void LineListener::stop() {
    // Stopping while idle does nothing, so the destructor and start() can call it unconditionally.
    if (!listener_) return;
    ticker_->stop();
    // The notifier goes before the listener, so it never watches a descriptor the listener has
    // closed.
    delete notifier_;
    notifier_ = nullptr;
    // finish puts the frames still waiting for bytes into heard_, and passOn hands them out while
    // the listener still exists.
    listener_->finish(heard_);
    passOn();
    listener_.reset();
}

std::optional<buslisten::Protocol> LineListener::protocol() const {
    return listener_ ? listener_->protocol() : std::nullopt;
}

void LineListener::clearSummary() {
    summary_.clear();
    emit summaryChanged();
}

void LineListener::readAvailable() {
    if (!listener_) return;
    const bool goesOn = listener_->readAvailable(heard_);
    passOn();
    if (goesOn) return;
    // The target is read before stop(), because stop() destroys the listener that holds it.
    const QString target = QString::fromStdString(listener_->line().target());
    stop();
    emit lineEnded(LineListener::tr("Линия %1 закрылась: прослушивание окончено").arg(target));
}

void LineListener::tick() {
    if (!listener_) return;
    listener_->tick(heard_);
    passOn();
}

void LineListener::passOn() {
    // When nothing was heard, neither signal is emitted, so ticks on a quiet line cost nothing.
    if (heard_.empty()) return;
    QList<MonitorRecord> records;
    records.reserve(static_cast<qsizetype>(heard_.frames.size()));
    for (const buslisten::HeardFrame& frame : heard_.frames)
        records.append(listenedRecord(frame, lineName_));
    // The summary takes all of heard_, but records come only from its frames. So summaryChanged
    // can fire without recordsArrived, and heard_ is emptied for the next read.
    summary_.add(heard_);
    heard_.clear();
    if (!records.isEmpty()) emit recordsArrived(records);
    emit summaryChanged();
}

bool LineListener::sameLine(const QString& a, const QString& b) {
    const QString first = QString::fromStdString(buslisten::resolvePortName(a.toStdString()));
    const QString second = QString::fromStdString(buslisten::resolvePortName(b.toStdString()));
    // The names are first compared after resolvePortName, ignoring case. Only when they differ are
    // device links followed.
    if (first.compare(second, Qt::CaseInsensitive) == 0) return true;
    // Devices by where their links lead: /tmp/bus and /dev/pts/3 are one line.
    const QString firstDevice = QFileInfo(first).canonicalFilePath();
    return !firstDevice.isEmpty() && firstDevice == QFileInfo(second).canonicalFilePath();
}
