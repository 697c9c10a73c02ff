// SPDX-License-Identifier: LGPL-2.1-or-later
// LineTrace: a record of every frame a port sends and every read it makes,
// for the sink named by MODPROTO_TRACE when the port was opened (a file path,
// appended to, or "fd:N", a descriptor the host process opened, typically the
// write end of a pipe) and for the sinks the program set for itself
// (program_sinks.h: a callback, a descriptor). Every sink gets every record.
//
// One record per line, fields separated by one space:
//
//   <time> <port> > <protocol> <result> <hex bytes>   a frame written
//   <time> <port> < <protocol> <result> <hex bytes>   a read that got bytes
//   <time> <port> < <protocol> <result> silence       a read that got none
//   <time> <port> ! dropped <count>                   records lost before this one
//
//   <time>      CLOCK_MONOTONIC seconds with 6 decimals ("1234.567890")
//   <port>      COM1..COM4
//   <protocol>  DCON or MODBUS
//   <result>    the step's result code: 0 or 16 for a write; 0, 17 or 19 for
//               a read (17 comes with "silence", or, on a port with echo
//               suppression, with the echo alone), 18 for an echo that
//               differed or stopped short
//   <hex bytes> two upper-case digits per byte, as they went out or came
//               in (checksum and CRC included); a frame longer than
//               kBytesShown ends in "+N", N bytes not shown
//
// Writing never blocks an exchange nor changes its outcome (trace_writer.h);
// the callback is called with the record and its bytes, all of them. With no
// sink each hook costs a test or two; nothing is allocated per record.
#pragma once

#include <cstddef>
#include <cstdint>

#include "program_sinks.h"
#include "trace_writer.h"

namespace modproto {

class LineTrace {
public:
    static constexpr const char* kVariable = "MODPROTO_TRACE";
    static constexpr std::size_t kBytesShown = 1024;
    // The most one read gathers: 349 bytes, after the echo of a request of
    // up to 350 bytes on a line with echo suppression on.
    static constexpr std::size_t kWindowMax = 349 + 350;

    // Called at every successful open: follows MODPROTO_TRACE as it is now
    // (unset, empty or unusable: no sink of its own). `port` 1..4;
    // `protocol` MODPROTO_PROTOCOL_DCON or _MODBUS.
    void attach(uint8_t port, int32_t protocol);
    bool active() const { return environment_.active() || programTraceSinks().active(); }

    // A frame was written, with the write's result.
    void sent(const uint8_t* bytes, std::size_t length, int32_t result) {
        if (active()) recordFrame('>', bytes, length, result);
    }
    // A read's bytes as they came (before a checksum or CRC is stripped)...
    void heard(const uint8_t* bytes, std::size_t length) {
        if (active()) keepHeard(bytes, length);
    }
    // ...and the read's result once the protocol has judged them.
    void readEnded(int32_t result) {
        if (active()) recordFrame('<', heard_, heardLength_, result);
    }

    // Records lost to a full MODPROTO_TRACE sink and not yet reported.
    uint64_t droppedCount() const { return environment_.droppedCount(); }

private:
    void keepHeard(const uint8_t* bytes, std::size_t length);
    void recordFrame(char direction, const uint8_t* bytes, std::size_t length, int32_t result);
    // "<time> <port> " at `line`; its length. `timeUs` gets the time.
    std::size_t startRecord(char* line, uint64_t& timeUs);

    TraceWriter environment_;
    char port_[5] = "COM0";
    uint8_t portNumber_ = 0;
    int32_t protocol_ = 0;
    uint8_t heard_[kWindowMax] = {};
    std::size_t heardLength_ = 0;
    char line_[TraceWriter::kRecordMax] = {};
};

} // namespace modproto
