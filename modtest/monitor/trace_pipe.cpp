// SPDX-License-Identifier: GPL-3.0-or-later
#include "trace_pipe.h"

#include <QSocketNotifier>

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>

namespace {

constexpr const char* kTraceVariable = "MODPROTO_TRACE";
// Room for the records of a long run between two turns of the event loop
// (a silent probe of the search takes two windows); the system may give less.
constexpr int kPipeBytes = 1 << 20;

} // namespace

TracePipe::TracePipe(QObject* parent) : QObject(parent) {
    if (const char* value = std::getenv(kTraceVariable); value && *value) {
        offReason_ = QT_TR_NOOP("Монитор шины выключен: MODPROTO_TRACE уже задана (%1)");
        offDetail_ = QString::fromLocal8Bit(value);
        return;
    }
    int ends[2];
    if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) {
        offReason_ = QT_TR_NOOP("Монитор шины выключен: не удалось создать канал");
        return;
    }
    readEnd_ = ends[0];
    writeEnd_ = ends[1];
    fcntl(writeEnd_, F_SETPIPE_SZ, kPipeBytes); // the default is kept when refused
    ownValue_ = "fd:" + QByteArray::number(writeEnd_);
    setenv(kTraceVariable, ownValue_.constData(), 1);
    notifier_ = new QSocketNotifier(readEnd_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &TracePipe::readAvailable);
}

QString TracePipe::offReason() const {
    if (!offReason_) return QString();
    return offDetail_.isEmpty() ? tr(offReason_) : tr(offReason_).arg(offDetail_);
}

TracePipe::~TracePipe() {
    if (!isOn()) return;
    // A port still open keeps its own copy of the write end; with the read
    // end gone its next record meets a closed pipe, and the library stops.
    if (const char* value = std::getenv(kTraceVariable); value && ownValue_ == value)
        unsetenv(kTraceVariable);
    delete notifier_;
    ::close(readEnd_);
    ::close(writeEnd_);
}

qint64 TracePipe::nowUs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<qint64>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

void TracePipe::readAvailable() {
    if (!isOn()) return;
    QList<MonitorRecord> records;
    const auto parseLine = [&records](std::string_view line) {
        // A line the format does not allow is passed over.
        if (auto record = tracedecode::parseTraceRecord(line))
            records.append(MonitorRecord{std::move(*record), {}, {}, {}});
    };
    const quint64 skippedBefore = linesSkipped();
    char chunk[65536];
    for (;;) {
        const ssize_t n = ::read(readEnd_, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break; // empty now (EAGAIN); the write end is ours, so never at its end
        lineReader_.feed(std::string_view(chunk, static_cast<std::size_t>(n)), parseLine);
    }
    if (!records.isEmpty()) emit recordsArrived(records);
    if (linesSkipped() != skippedBefore) emit linesSkippedChanged();
}
