// SPDX-License-Identifier: GPL-3.0-or-later
// A line opened to be listened to, for reading only: nothing is ever
// written to it.
//
//   COM1 .. COM4        the device the protocol library would open for the
//                       port: $MODPROTO_COMn, else /dev/ttyS{n-1}
//   /dev/ttyUSB0, ...   a local serial device: opened O_RDONLY without a
//                       lock file (the line belongs to whoever drives it),
//                       set raw to the given rate and character framing
//   tcp://HOST:PORT     a device server's raw port: connected and read; the
//                       server's line keeps the settings it was given
//
// rfc2217:// is refused: setting the rate there takes a telnet client, and
// the library's is not public; a listener uses the server's raw port.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

namespace buslisten {

// Why a line cannot be listened to: what() says it in English with the
// line's name; why() lets a program say it in its own words.
class ListenError : public std::runtime_error {
public:
    enum class Why {
        NoSuchDevice,
        NoPermission,
        Busy, // held exclusively by another program
        NotSerial,
        NoSuchRate,
        NoSuchFraming,
        Rfc2217,
        NotAnAddress,
        Network, // name not found, refused, unreachable, no answer: detail() tells
        Other,   // detail() tells
    };
    ListenError(Why why, const std::string& target, const std::string& text,
                const std::string& detail = {})
        : std::runtime_error(target + ": " + text), why_(why), target_(target), detail_(detail) {}

    Why why() const { return why_; }
    const std::string& target() const { return target_; }
    // The system's words for a network failure or another failure.
    const std::string& detail() const { return detail_; }

private:
    Why why_;
    std::string target_;
    std::string detail_;
};

struct LineSettings {
    int32_t baud = 9600;
    int dataBits = 8;  // 5 to 8
    char parity = 'N'; // N, E or O
    int stopBits = 1;  // 1 or 2

    // Start, data, parity and stop bits.
    int bitsPerCharacter() const { return 1 + dataBits + (parity == 'N' ? 0 : 1) + stopBits; }
};

// "8N1" and the like into `settings` (rate untouched); false for anything else.
bool parseFraming(const std::string& text, LineSettings& settings);

// The device or address a port name stands for: COM1..COM4 as the library
// maps them, anything else as it is.
std::string resolvePortName(const std::string& name);

class ListenLine {
public:
    enum class Kind { LocalDevice, RawTcp };

    // Throws ListenError saying why the line cannot be listened to.
    static std::unique_ptr<ListenLine> open(const std::string& name, const LineSettings& settings);
    ~ListenLine();
    ListenLine(const ListenLine&) = delete;
    ListenLine& operator=(const ListenLine&) = delete;

    int fd() const { return fd_; }
    Kind kind() const { return kind_; }
    // What was opened: the device path or the network address.
    const std::string& target() const { return target_; }
    const LineSettings& settings() const { return settings_; }

    // Bytes the line holds now, at most `size` (never blocks): the count,
    // 0 when there are none, -1 once the line has ended (the device hung up
    // or vanished, the server closed the connection).
    long read(char* buffer, std::size_t size);

private:
    ListenLine(int fd, Kind kind, std::string target, const LineSettings& settings);

    int fd_;
    Kind kind_;
    std::string target_;
    LineSettings settings_;
    // A local device's low-latency setting to put back at close.
    bool restoreLatency_ = false;
};

} // namespace buslisten
