// TSerialChannel: one port record, the POSIX serial line behind COM1..COM4.
//
// The handle the record hands out is the file descriptor of the open device
// (kept above 2, so it can never be mistaken for 0 = "no port"). A read is one
// listening window: it gathers bytes until the buffer is full or the read
// time-out has passed since it began; there is no inter-byte time-out. A
// module operation's read also ends as soon as its reply is whole.
//
// A line whose device hangs up or vanishes (an unplugged USB adapter, the far
// end of a pseudo-terminal closed) is lost: the read, write or discard that
// meets it closes the descriptor and releases the line's lock, and the record
// is closed from then on, so the next OpenPort starts afresh.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "device_modes.h"
#include "line.h"
#include "line_lock.h"
#include "reply_boundary.h"

namespace modproto {

class TSerialChannel final : public Line {
public:
    static constexpr intptr_t kNoHandle = 0;
    static constexpr intptr_t kInvalidHandle = -1;
    static constexpr std::size_t kReadMax = 349;

    TSerialChannel() = default;
    ~TSerialChannel(); // leaves an open device open, as the protocol's life cycle asks
    TSerialChannel(const TSerialChannel&) = delete;
    TSerialChannel& operator=(const TSerialChannel&) = delete;

    // Checks the arguments in order (1 port, 2 baud, 3 data bits, 4 parity,
    // 5 stop bits), clamps the time-out to 2..1000 ms and adds `extraReadMs`,
    // closes a port held open, opens and sets up the device. Returns the
    // result code; values stored before a failing check stay stored.
    int32_t open(uint8_t port, int32_t baud, uint8_t dataBits, uint8_t parity, uint8_t stopBits,
                 int32_t timeoutMs, uint32_t extraReadMs);
    // 0 when a port was closed, 10 when none was open.
    int32_t close();

    bool isOpen() const { return handle_ != kNoHandle && handle_ != kInvalidHandle; }
    // True when `h` is this record's own open handle.
    bool owns(intptr_t h) const override { return isOpen() && h == handle_; }
    intptr_t handle() const { return handle_; }

    // Whole-frame write: 0; 16 when fewer bytes went out (the line took
    // nothing more within writeBoundMs of the frame); 15 when the line is lost.
    int32_t write(const uint8_t* data, std::size_t length) override;
    // One listening window; returns the number of bytes read (0..capacity).
    std::size_t read(uint8_t* buffer, std::size_t capacity) override;
    // The same window, ended as soon as `boundary` finds a whole reply among
    // the bytes gathered; returns the reply's length (bytes past its end are
    // dropped), or, when the window closes first, everything that arrived.
    std::size_t readReply(uint8_t* buffer, std::size_t capacity,
                          const ReplyBoundary& boundary) override;
    // Drops every byte that has arrived and not been read.
    void discardInput() override;
    // read(), readReply() and discardInput() that find the line lost leave
    // the record closed (isOpen() false); a read then returns 0.

    // What the record holds, for tests and diagnostics.
    uint32_t readTimeoutMs() const { return readTimeoutMs_; }
    int32_t baud() const { return baud_; }
    uint8_t dataBits() const { return dataBits_; }
    uint8_t parityCode() const { return parityCode_; }
    uint8_t stopBitCode() const { return stopBitCode_; }
    const std::string& deviceName() const { return deviceName_; }

    // The device path for port 1..4: $MODPROTO_COMn, else /dev/ttyS{n-1}.
    static std::string devicePath(uint8_t port);

private:
    void applyLineSettings(int fd) const;
    std::size_t gather(uint8_t* buffer, std::size_t capacity, const ReplyBoundary* boundary);
    void release();
    // The device is gone: closes the record (see the top of this file).
    void lose();

    std::string deviceName_; // "COM1".."COM4"
    int32_t baud_ = 0;
    intptr_t handle_ = kNoHandle;
    uint8_t dataBits_ = 8;
    uint8_t stopBitCode_ = 0; // 0 one, 1 one and a half, 2 two
    uint8_t parityCode_ = 0;  // 0 none, 1 odd, 2 even, 3 mark, 4 space
    uint32_t readTimeoutMs_ = 100;
    TLineLock lock_;
    DeviceModes modes_; // low latency, RS-485: entered at open, left at release
};

} // namespace modproto
