// SPDX-License-Identifier: GPL-3.0-or-later
#include "pseudo_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <stdexcept>
#include <utility>

namespace modsim {

namespace {
// Maps termios speed codes to rates in bits per second for lineBaud. A slave end set to any speed
// not listed here reports no rate.
constexpr std::array<std::pair<speed_t, int32_t>, 10> kSpeeds{{{B300, 300},
                                                               {B600, 600},
                                                               {B1200, 1200},
                                                               {B2400, 2400},
                                                               {B4800, 4800},
                                                               {B9600, 9600},
                                                               {B19200, 19200},
                                                               {B38400, 38400},
                                                               {B57600, 57600},
                                                               {B115200, 115200}}};
}

PseudoTerminal::PseudoTerminal() {
    // The master is non-blocking, so write and offer can tell a full buffer (EAGAIN) from a stall.
    // O_NOCTTY keeps it from becoming the process's controlling terminal.
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    char name[128];
    // grantpt and unlockpt must both succeed before the slave can be opened, and ptsname_r gives
    // its path. On any failure an opened master is closed before the throw, because the destructor
    // does not run for a constructor that throws.
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0 ||
        ptsname_r(master_, name, sizeof name) != 0) {
        if (master_ >= 0) close(master_);
        throw std::runtime_error("cannot create a pseudo-terminal");
    }
    slavePath_ = name;
    keeper_ = open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    // If the slave cannot be opened here, keeper_ stays negative, the line keeps the system's
    // default settings and the destructor skips it.
    if (keeper_ >= 0) {
        // Raw from the start: nothing is echoed or cooked before a program
        // applies its own settings.
        termios tio{};
        tcgetattr(keeper_, &tio);
        cfmakeraw(&tio);
        // cfmakeraw also sets 8 data bits without parity, so lineBaud reports 9600 until a program
        // applies other settings.
        cfsetispeed(&tio, B9600);
        cfsetospeed(&tio, B9600);
        tcsetattr(keeper_, TCSANOW, &tio);
    }
}

PseudoTerminal::~PseudoTerminal() {
    if (keeper_ >= 0) close(keeper_);
    close(master_);
}

std::optional<int32_t> PseudoTerminal::lineBaud() const {
    termios tio{};
    // On the master end this reports the slave's settings.
    if (tcgetattr(master_, &tio) != 0) return std::nullopt;
    // Any other framing gives no rate; for example, 7 data bits or even parity at 9600 both yield
    // nullopt.
    if ((tio.c_cflag & CSIZE) != CS8 || (tio.c_cflag & PARENB)) return std::nullopt;
    // Only the output speed stands for the line's rate; the input speed is not compared.
    const speed_t speed = cfgetospeed(&tio);
    for (const auto& [code, baud] : kSpeeds)
        if (code == speed) return baud;
    return std::nullopt;
}

void PseudoTerminal::write(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(master_, bytes.data(), bytes.size());
        // A partial write drops only the bytes written, and the loop sends the rest.
        if (n > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(n));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && errno == EAGAIN) {
            // On a full buffer this waits up to 50 ms for room. A timeout or a poll error ends the
            // call, and the remaining bytes are lost.
            pollfd p{master_, POLLOUT, 0};
            if (poll(&p, 1, 50) <= 0) return; // nobody reads: drop the rest
        } else {
            // A zero-byte write or any other error also ends the write and drops the rest.
            return;
        }
    }
}

void PseudoTerminal::offer(std::string_view bytes) {
    while (!bytes.empty()) {
        // Unlike write, an EAGAIN here falls through to the last branch. A full buffer therefore
        // drops the remainder at once, without waiting.
        const ssize_t n = ::write(master_, bytes.data(), bytes.size());
        if (n > 0)
            bytes.remove_prefix(static_cast<std::size_t>(n));
        else if (n < 0 && errno == EINTR)
            continue;
        else
            return;
    }
}

} // namespace modsim
