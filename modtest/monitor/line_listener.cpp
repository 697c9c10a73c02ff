// SPDX-License-Identifier: GPL-3.0-or-later
#include "line_listener.h"

#include <QFileInfo>
#include <QSocketNotifier>
#include <QTimer>
#include <buslisten/bus_listener.h>

namespace {

using buslisten::ListenError;

// A failure to listen, in the program's words.
QString ReasonText(const ListenError& error) {
    const QString detail = QString::fromLocal8Bit(error.detail().c_str());
    switch (error.why()) {
    case ListenError::Why::NoSuchDevice:
        return TLineListener::tr("нет такого устройства");
    case ListenError::Why::NoPermission:
        return TLineListener::tr("нет прав на чтение устройства (пользователь должен входить в его "
                                 "группу, обычно dialout)");
    case ListenError::Why::Busy:
        return TLineListener::tr("устройство занято другой программой");
    case ListenError::Why::NotSerial:
        return TLineListener::tr("это не последовательный порт");
    case ListenError::Why::NoSuchRate:
        return TLineListener::tr("такой скорости нет");
    case ListenError::Why::NoSuchFraming:
        return TLineListener::tr("такого формата символа нет");
    case ListenError::Why::Rfc2217:
        return TLineListener::tr("слушать по RFC 2217 нельзя: укажите простой TCP-порт сервера "
                                 "(tcp://УЗЕЛ:ПОРТ) с заданной на нём скоростью");
    case ListenError::Why::NotAnAddress:
        return TLineListener::tr("это не сетевой адрес (tcp://УЗЕЛ:ПОРТ)");
    case ListenError::Why::Network:
        return TLineListener::tr("нет соединения: ") + detail;
    case ListenError::Why::Other:
        break;
    }
    return detail;
}

// A listened frame as the monitor's record.
TraceRecord ListenedRecord(const buslisten::HeardFrame& frame, const QString& line) {
    TraceRecord record = RecordOf(buslisten::traceRecordOf(frame));
    record.line = line;
    record.address = frame.address;
    if (frame.responseUs) record.responseUs = *frame.responseUs;
    return record;
}

} // namespace

TLineListener::TLineListener(QObject* parent) : QObject(parent), ticker_(new QTimer(this)) {
    ticker_->setInterval(kTickMs);
    connect(ticker_, &QTimer::timeout, this, &TLineListener::tick);
}

TLineListener::~TLineListener() {
    stop();
}

QString TLineListener::start(const QString& line, int baud,
                             std::optional<buslisten::Protocol> protocol) {
    stop();
    buslisten::LineSettings settings;
    settings.baud = baud;
    try {
        listener_ = std::make_unique<buslisten::BusListener>(
            buslisten::ListenLine::open(line.toStdString(), settings), protocol);
    } catch (const ListenError& error) {
        return QString::fromStdString(error.target()) + QStringLiteral(": ") + ReasonText(error);
    }
    lineName_ = line;
    notifier_ = new QSocketNotifier(listener_->fd(), QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &TLineListener::readAvailable);
    ticker_->start();
    return {};
}

void TLineListener::stop() {
    if (!listener_) return;
    ticker_->stop();
    delete notifier_;
    notifier_ = nullptr;
    listener_->finish(heard_);
    passOn();
    listener_.reset();
}

std::optional<buslisten::Protocol> TLineListener::protocol() const {
    return listener_ ? listener_->protocol() : std::nullopt;
}

void TLineListener::clearSummary() {
    summary_.clear();
    emit summaryChanged();
}

void TLineListener::readAvailable() {
    if (!listener_) return;
    const bool goesOn = listener_->readAvailable(heard_);
    passOn();
    if (goesOn) return;
    const QString target = QString::fromStdString(listener_->line().target());
    stop();
    emit lineEnded(TLineListener::tr("Линия %1 закрылась: прослушивание окончено").arg(target));
}

void TLineListener::tick() {
    if (!listener_) return;
    listener_->tick(heard_);
    passOn();
}

void TLineListener::passOn() {
    if (heard_.empty()) return;
    QList<TraceRecord> records;
    records.reserve(static_cast<qsizetype>(heard_.frames.size()));
    for (const buslisten::HeardFrame& frame : heard_.frames)
        records.append(ListenedRecord(frame, lineName_));
    summary_.add(heard_);
    heard_.clear();
    if (!records.isEmpty()) emit recordsArrived(records);
    emit summaryChanged();
}

bool TLineListener::sameLine(const QString& a, const QString& b) {
    const QString first = QString::fromStdString(buslisten::resolvePortName(a.toStdString()));
    const QString second = QString::fromStdString(buslisten::resolvePortName(b.toStdString()));
    if (first.compare(second, Qt::CaseInsensitive) == 0) return true;
    // Devices by where their links lead: /tmp/bus and /dev/pts/3 are one line.
    const QString firstDevice = QFileInfo(first).canonicalFilePath();
    return !firstDevice.isEmpty() && firstDevice == QFileInfo(second).canonicalFilePath();
}
