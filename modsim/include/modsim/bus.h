// SPDX-License-Identifier: GPL-3.0-or-later
// A simulated bus: one pseudo-terminal with modules on it, served by a thread
// of its own. A program opens devicePath() like a serial port; whoever set up
// the bus (a test, the modsim program) reaches every module's state through
// the thread-safe accessors below.
//
//   modsim::Bus bus;
//   auto panel = bus.addModule("hmi@1");
//   bus.start();
//   ... open bus.devicePath() at 9600 8N1, send $01M CR ...
//   bus.pressKey(panel, 7);
//   std::string line0 = bus.lcdLine(panel, 0);
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "modsim/module_args.h"
#include "modsim/module_state.h"

namespace modsim {

struct BusOptions {
    // Behave like a real line at the module's rate: a request counts as heard
    // once its bytes would have arrived (10 bits a byte; a MODBUS frame also
    // needs its 3.5 characters of silence), the module answers after a 1 ms
    // turnaround (or its own, ModuleArgs::turnaround), and the reply's bytes
    // leave one by one at the line's pace.
    bool wireTime = false;
    // Play an RS-485 converter with local echo: every byte the program sends
    // comes back, ahead of any module's reply (without modules, a line test
    // like a loop-back plug). With wireTime the echo comes back at the
    // line's pace while the request goes out, as on a real bus, so it delays
    // no reply; without, at once.
    bool echo = false;
    // When not empty, a symbolic link to the device is made here (and removed
    // again when the bus stops).
    std::string linkPath;
    // A slow module: every reply stops this long after its first half.
    std::chrono::milliseconds replyPause{0};
    // A second pseudo-terminal that hears everything on the bus, as a
    // listen-only adapter would: every byte the program sends and every
    // reply, each once it would have crossed the line (with wireTime at the
    // line's pace, request bytes a character apart). Nothing goes from it
    // to the bus; bytes nobody reads are dropped, never holding the bus up.
    bool tap = false;
    // When not empty, a symbolic link to the tap's device (the tap is made
    // even without `tap`), removed again when the bus stops.
    std::string tapLinkPath;
    // The tap hands its bytes over as a USB adapter does: in bursts, each
    // of a random 1 to 64 bytes, handed over once full or once its first
    // byte has waited a random 0 to 10 ms (the adapter's latency timer).
    bool tapChunks = false;
};

class Bus {
public:
    using ModuleId = std::size_t;

    explicit Bus(BusOptions options = {});
    ~Bus(); // stops the bus
    Bus(const Bus&) = delete;
    Bus& operator=(const Bus&) = delete;

    // Adds a module; allowed before and after start(). Throws
    // std::invalid_argument for bad module arguments or a module that would
    // answer the same requests as one already on the bus (same address, rate
    // and protocol).
    ModuleId addModule(const ModuleArgs& args);
    ModuleId addModule(std::string_view text);

    // Creates the pseudo-terminal and starts serving. Throws std::runtime_error
    // when the pseudo-terminal cannot be made.
    void start();
    // Stops serving and closes the pseudo-terminal; the modules keep their state.
    void stop();
    bool running() const;
    // The device path programs open (empty before start()).
    std::string devicePath() const;
    // The tap's device path (empty before start() and without a tap).
    std::string tapPath() const;

    // Returns once every byte written to the line so far has been heard and
    // answered (at most a second): a test calls it after a broadcast, which
    // brings no reply to wait for, before it looks at the modules' state.
    void settle() const;

    std::size_t moduleCount() const;
    // The first module whose address in force is `address`; throws
    // std::out_of_range when there is none.
    ModuleId find(uint8_t address) const;

    // A copy of everything the module holds now.
    ModuleState state(ModuleId id) const;
    // One display row as character codes (columns bytes), or "" out of range.
    std::string lcdLine(ModuleId id, int row) const;
    // The value the analog channel reads right now.
    int16_t analogValue(ModuleId id, int channel) const;

    // Injection. pressKey takes a key number 1 to 30 and returns false when
    // the module's key buffer is full (the press is lost, as on the panel).
    bool pressKey(ModuleId id, uint8_t keyNumber);
    void setInputs(ModuleId id, uint32_t levels);
    void setInput(ModuleId id, int line, bool level);
    void setAnalog(ModuleId id, int channel, int16_t value); // fixes the channel's value
    void releaseAnalog(ModuleId id, int channel);            // back to its moving signal
    // Power-cycles a module: stored address, rate and checksum setting come
    // into force, outputs take their power-up (or, after a watchdog time-out,
    // safe) values, the display and key buffer are cleared.
    void restartModule(ModuleId id);

    // Called after a request changed a module's display, cursor, backlight or
    // LED (on the bus thread) and after restartModule (on the caller's
    // thread). It may call the accessors. Set it before start().
    void setDisplayListener(std::function<void(ModuleId)> listener);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace modsim
