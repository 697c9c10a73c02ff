// SPDX-License-Identifier: GPL-3.0-or-later
#include "modsim/bus.h"

#include <poll.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <deque>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

#include "bus_tap.h"
#include "line_timing.h"
#include "module.h"
#include "pseudo_terminal.h"

namespace modsim {

namespace {

constexpr std::size_t kMaxCarry = 256;
// An unfinished DCON line is forgotten after this pause, so stray bytes (a
// MODBUS frame at a DCON rate, line noise) do not spoil the next request.
constexpr auto kCarryLifetime = std::chrono::milliseconds(50);

// A symbolic link `link` to `target`, replacing a link already there.
void makeLink(const std::string& target, const std::string& link) {
    struct stat st {};
    if (lstat(link.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) unlink(link.c_str());
    if (symlink(target.c_str(), link.c_str()) != 0)
        throw std::runtime_error("cannot make the link " + link);
}

// Removes `link` if it still points at `target` (another bus may have
// taken the name meanwhile).
void removeLink(const std::string& link, const std::string& target) {
    char pointsAt[256];
    const ssize_t n = readlink(link.c_str(), pointsAt, sizeof pointsAt);
    if (n > 0 && std::string(pointsAt, static_cast<std::size_t>(n)) == target) unlink(link.c_str());
}

// What --show and the display listener watch.
std::string displaySignature(const ModuleState& s) {
    return s.lcd + static_cast<char>(s.backlightOn) + static_cast<char>(s.backlightLevel) +
           static_cast<char>(s.userLed) + static_cast<char>(s.displayMode) +
           static_cast<char>(s.cursorRow) + static_cast<char>(s.cursorColumn);
}

} // namespace

struct Bus::Impl {
    BusOptions options;
    mutable std::mutex mutex;
    std::vector<std::unique_ptr<Module>> modules;
    std::function<void(ModuleId)> listener;

    std::unique_ptr<PseudoTerminal> pty;
    std::string linkMade;
    std::unique_ptr<BusTap> tap;
    std::string tapLinkMade;
    int wake[2] = {-1, -1};
    std::thread thread;
    std::atomic<bool> running{false};

    std::atomic<bool> busy{false}; // bytes taken off the line and not yet answered
    std::string pending;           // bytes of the frame being received
    // When the pending bytes have all arrived on the line: as they are read,
    // or, with wire time, once a real line would have carried them.
    Clock::time_point heardUntil;
    std::string dconCarry; // a DCON line not yet ended by its CR
    Clock::time_point carriedAt;
    int32_t carriedBaud = 0; // the rate it was heard at
    // A byte waiting for its time on the line.
    struct TimedByte {
        Clock::time_point due;
        char byte;
    };
    // With wire time, the converter's echo of each byte and when it is due.
    std::deque<TimedByte> echoQueue;
    // Replies waiting for their time on the line, in the order they go out:
    // a slow module's reply waits here while the bus goes on hearing
    // requests and other modules answer, as on a real line.
    std::deque<TimedByte> replyQueue;
    // When each queued reply holds the line (first to last byte): a reply
    // that would overlap one of them waits for its end.
    struct LineUse {
        Clock::time_point first, last;
    };
    std::vector<LineUse> lineUses;
    Module& module(ModuleId id) const {
        if (id >= modules.size()) throw std::out_of_range("no such module");
        return *modules[id];
    }
    void serve();
    void take(const char* bytes, std::size_t count);
    void echo(const char* bytes, std::size_t count);
    // The tap hears a request's bytes as they cross the line.
    void tapRequest(const char* bytes, std::size_t count);
    // Writes the bytes of `queue` that are due by `now`.
    void sendDue(std::deque<TimedByte>& queue, Clock::time_point now);
    Clock::time_point frameEnd() const;
    void dispatch(const std::string& frame, Clock::time_point heardAt);
    Clock::duration turnaroundOf(const Module& m) const;
    void schedule(const std::string& reply, Clock::time_point start, int32_t baud);
    bool modbusAt(int32_t baud) const;
};

bool Bus::Impl::modbusAt(int32_t baud) const {
    for (const auto& m : modules)
        if (m->speaksModbus() && m->baud() == baud) return true;
    return false;
}

void Bus::Impl::take(const char* bytes, std::size_t count) {
    pending.append(bytes, count);
    const auto baud = pty->lineBaud();
    const auto carried = options.wireTime && baud
                             ? static_cast<long>(count) * line::characterTime(*baud)
                             : line::Duration::zero();
    heardUntil = std::max(heardUntil, Clock::now()) + carried;
}

// A converter with local echo hears each byte as it goes out on the bus, so
// on a real line the echo trickles back while the request is still being
// sent and costs the exchange no time: with wire time, byte i comes back
// when the request's byte i has been carried (call before take()). Without
// it the echo goes back at once, ahead of any module's reply.
void Bus::Impl::echo(const char* bytes, std::size_t count) {
    const auto baud = pty->lineBaud();
    if (!options.wireTime || !baud) {
        pty->write(std::string_view(bytes, count));
        return;
    }
    auto due = std::max(heardUntil, Clock::now());
    for (std::size_t i = 0; i < count; ++i) {
        due += line::characterTime(*baud);
        echoQueue.push_back({due, bytes[i]});
    }
}

// As the echo, call before take(): with wire time byte i has crossed the
// line once the request's byte i has been carried.
void Bus::Impl::tapRequest(const char* bytes, std::size_t count) {
    const auto baud = pty->lineBaud();
    auto crossed = Clock::now();
    const bool paced = options.wireTime && baud;
    if (paced) crossed = std::max(heardUntil, crossed);
    for (std::size_t i = 0; i < count; ++i) {
        if (paced) crossed += line::characterTime(*baud);
        tap->hear(bytes[i], crossed);
    }
}

void Bus::Impl::sendDue(std::deque<TimedByte>& queue, Clock::time_point now) {
    std::string due;
    while (!queue.empty() && queue.front().due <= now) {
        due += queue.front().byte;
        queue.pop_front();
    }
    if (!due.empty()) pty->write(due);
}

// A DCON line is complete at its CR, unless a MODBUS panel listens at this
// rate: then, as for every binary frame, only the silence after it tells.
Clock::time_point Bus::Impl::frameEnd() const {
    const auto baud = pty->lineBaud();
    if (!pending.empty() && pending.back() == '\r') {
        std::lock_guard lock(mutex);
        if (baud && !modbusAt(*baud)) return heardUntil;
    }
    return heardUntil + line::frameGap(baud.value_or(19200));
}

// The time from a request's end to the module's first reply byte: its own
// when it was given one, else 1 ms with wire time and none without.
Clock::duration Bus::Impl::turnaroundOf(const Module& m) const {
    if (const auto& own = m.state().args.turnaround) return *own;
    return options.wireTime ? std::chrono::duration_cast<Clock::duration>(line::kTurnaround)
                            : Clock::duration::zero();
}

// Queues a reply to start at `start`, or after any reply queued before it
// that would hold the line then. With wire time each byte is due when its
// last bit would have reached the other end; without, the reply is due whole
// (a reply pause splits it in two).
void Bus::Impl::schedule(const std::string& reply, Clock::time_point start, int32_t baud) {
    const auto pause = std::chrono::duration_cast<Clock::duration>(options.replyPause);
    const std::size_t firstHalf =
        pause > Clock::duration::zero() && reply.size() > 1 ? reply.size() / 2 : reply.size();
    const auto character =
        options.wireTime ? std::chrono::duration_cast<Clock::duration>(line::characterTime(baud))
                         : Clock::duration::zero();
    const auto gap = options.wireTime
                         ? std::chrono::duration_cast<Clock::duration>(line::kTurnaround)
                         : Clock::duration::zero();
    const auto due = [&](std::size_t i) {
        return start + static_cast<long>(i + 1) * character +
               (i >= firstHalf ? pause : Clock::duration::zero());
    };
    const auto now = Clock::now();
    std::erase_if(lineUses, [&](const LineUse& use) { return use.last < now; });
    for (bool moved = true; moved && !reply.empty();) {
        moved = false;
        for (const LineUse& use : lineUses)
            if (due(0) <= use.last && due(reply.size() - 1) >= use.first) {
                start = use.last + gap;
                moved = true;
            }
    }
    if (reply.empty()) return;
    lineUses.push_back({due(0), due(reply.size() - 1)});
    for (std::size_t i = 0; i < reply.size(); ++i) {
        const TimedByte byte{due(i), reply[i]};
        replyQueue.insert(
            std::upper_bound(replyQueue.begin(), replyQueue.end(), byte,
                             [](const TimedByte& a, const TimedByte& b) { return a.due < b.due; }),
            byte);
    }
}

void Bus::Impl::dispatch(const std::string& frame, Clock::time_point heardAt) {
    struct Reply {
        std::string bytes;
        Clock::duration turnaround;
    };
    std::vector<Reply> replies;
    std::vector<ModuleId> changed;
    int32_t baud = 0;
    {
        std::lock_guard lock(mutex);
        const auto lineBaud = pty->lineBaud();
        if (!lineBaud) {
            dconCarry.clear();
            return; // no module listens at these settings
        }
        baud = *lineBaud;
        const auto now = Clock::now();
        std::vector<std::string> before;
        for (const auto& m : modules)
            before.push_back(displaySignature(m->state()));

        // DCON modules hear lines; a MODBUS panel hears the whole frame.
        // A line goes on only at the rate it began at: bytes heard at
        // another rate (a MODBUS frame of another session) are no part of it.
        std::string text = now - carriedAt <= kCarryLifetime && carriedBaud == baud
                               ? std::move(dconCarry) + frame
                               : frame;
        dconCarry.clear();
        std::size_t begin = 0;
        for (auto cr = text.find('\r'); cr != std::string::npos; cr = text.find('\r', begin)) {
            const std::string_view line(text.data() + begin, cr - begin);
            begin = cr + 1;
            for (const auto& m : modules)
                if (!m->speaksModbus() && m->baud() == baud)
                    if (auto reply = m->hear(line, now))
                        replies.push_back({std::move(*reply), turnaroundOf(*m)});
        }
        if (text.size() - begin <= kMaxCarry) {
            dconCarry = text.substr(begin);
            carriedAt = now;
            carriedBaud = baud;
        }
        for (const auto& m : modules)
            if (m->speaksModbus() && m->baud() == baud)
                if (auto reply = m->hear(frame, now))
                    replies.push_back({std::move(*reply), turnaroundOf(*m)});

        for (ModuleId id = 0; id < modules.size(); ++id)
            if (displaySignature(modules[id]->state()) != before[id]) changed.push_back(id);
    }
    // A module answers its turnaround after it heard the request.
    for (const Reply& reply : replies)
        schedule(reply.bytes, heardAt + reply.turnaround, baud);
    if (listener)
        for (ModuleId id : changed)
            listener(id);
}

void Bus::Impl::serve() {
    // Wire time paces bytes a tenth of a millisecond apart; the default
    // timer slack (50 us) would blur that.
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    while (running) {
        Clock::duration wait = std::chrono::milliseconds(10);
        if (!pending.empty()) wait = std::min(wait, frameEnd() - Clock::now());
        if (!echoQueue.empty()) wait = std::min(wait, echoQueue.front().due - Clock::now());
        if (!replyQueue.empty()) wait = std::min(wait, replyQueue.front().due - Clock::now());
        if (tap && tap->nextDue() != Clock::time_point::max())
            wait = std::min(wait, tap->nextDue() - Clock::now());
        const timespec timeout{0, static_cast<long>(std::max(wait, Clock::duration::zero()) /
                                                    std::chrono::nanoseconds(1))};
        pollfd fds[2] = {{pty->masterFd(), POLLIN, 0}, {wake[0], POLLIN, 0}};
        const int ready = ppoll(fds, 2, &timeout, nullptr);
        if (ready > 0 && (fds[1].revents & POLLIN)) break;
        if (ready > 0 && (fds[0].revents & POLLIN)) {
            busy = true; // before the bytes leave the queue: settle() sees one or the other
            char buffer[512];
            const ssize_t n = read(pty->masterFd(), buffer, sizeof buffer);
            if (n > 0) {
                if (options.echo) echo(buffer, static_cast<std::size_t>(n));
                if (tap) tapRequest(buffer, static_cast<std::size_t>(n));
                take(buffer, static_cast<std::size_t>(n));
            }
        } else if (ready > 0) {
            std::this_thread::sleep_for(
                std::chrono::milliseconds(2)); // hang-up: nobody on the line
        }
        // The echo of a request is due by the time the request is heard,
        // so, sent up to the same moment the frame's end is judged at, all
        // of it is out ahead of the reply.
        const auto judgedAt = Clock::now();
        sendDue(echoQueue, judgedAt);
        if (!pending.empty()) {
            const auto end = frameEnd();
            if (judgedAt >= end) dispatch(std::exchange(pending, std::string{}), end);
        }
        const auto repliedAt = Clock::now();
        if (tap)
            for (const TimedByte& byte : replyQueue) {
                if (byte.due > repliedAt) break;
                tap->hear(byte.byte, byte.due);
            }
        sendDue(replyQueue, repliedAt);
        if (tap) tap->deliver(Clock::now());
        if (pending.empty() && echoQueue.empty() && replyQueue.empty()) busy = false;
        std::lock_guard lock(mutex);
        const auto now = Clock::now();
        for (const auto& m : modules)
            m->tick(now);
    }
}

Bus::Bus(BusOptions options) : impl_(std::make_unique<Impl>()) {
    impl_->options = std::move(options);
}

Bus::~Bus() {
    stop();
}

Bus::ModuleId Bus::addModule(const ModuleArgs& args) {
    std::lock_guard lock(impl_->mutex);
    for (const auto& m : impl_->modules) {
        const ModuleState& s = m->state();
        if (s.active.address == args.address && s.active.baud == args.baud &&
            s.args.modbus == args.modbus)
            throw std::invalid_argument("two modules would answer " + formatModuleArgs(args));
    }
    impl_->modules.push_back(makeModule(args, Clock::now()));
    return impl_->modules.size() - 1;
}

Bus::ModuleId Bus::addModule(std::string_view text) {
    std::string error;
    const auto args = parseModuleArgs(text, &error);
    if (!args) throw std::invalid_argument(std::string(text) + ": " + error);
    return addModule(*args);
}

void Bus::start() {
    if (impl_->running) return;
    impl_->pty = std::make_unique<PseudoTerminal>();
    if (!impl_->options.linkPath.empty()) {
        makeLink(impl_->pty->slavePath(), impl_->options.linkPath);
        impl_->linkMade = impl_->options.linkPath;
    }
    if (impl_->options.tap || !impl_->options.tapLinkPath.empty()) {
        impl_->tap = std::make_unique<BusTap>(impl_->options.tapChunks);
        if (!impl_->options.tapLinkPath.empty()) {
            makeLink(impl_->tap->path(), impl_->options.tapLinkPath);
            impl_->tapLinkMade = impl_->options.tapLinkPath;
        }
    }
    if (pipe(impl_->wake) != 0) throw std::runtime_error("cannot make a pipe");
    impl_->pending.clear();
    impl_->dconCarry.clear();
    impl_->echoQueue.clear();
    impl_->replyQueue.clear();
    impl_->lineUses.clear();
    impl_->running = true;
    impl_->thread = std::thread([this] { impl_->serve(); });
}

void Bus::stop() {
    if (!impl_->running) return;
    impl_->running = false;
    const char byte = 0;
    [[maybe_unused]] auto written = write(impl_->wake[1], &byte, 1);
    impl_->thread.join();
    close(impl_->wake[0]);
    close(impl_->wake[1]);
    impl_->wake[0] = impl_->wake[1] = -1;
    if (!impl_->linkMade.empty()) removeLink(impl_->linkMade, impl_->pty->slavePath());
    impl_->linkMade.clear();
    if (!impl_->tapLinkMade.empty()) removeLink(impl_->tapLinkMade, impl_->tap->path());
    impl_->tapLinkMade.clear();
    impl_->tap.reset();
    impl_->pty.reset();
}

bool Bus::running() const {
    return impl_->running;
}

std::string Bus::devicePath() const {
    return impl_->pty ? impl_->pty->slavePath() : std::string();
}

std::string Bus::tapPath() const {
    return impl_->tap ? impl_->tap->path() : std::string();
}

void Bus::settle() const {
    if (!impl_->running) return;
    const auto deadline = Clock::now() + std::chrono::seconds(1);
    while (Clock::now() < deadline) {
        pollfd p{impl_->pty->masterFd(), POLLIN, 0};
        const bool queued = poll(&p, 1, 0) > 0 && (p.revents & POLLIN);
        if (!queued && !impl_->busy) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

std::size_t Bus::moduleCount() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->modules.size();
}

Bus::ModuleId Bus::find(uint8_t address) const {
    std::lock_guard lock(impl_->mutex);
    for (ModuleId id = 0; id < impl_->modules.size(); ++id)
        if (impl_->modules[id]->state().active.address == address) return id;
    throw std::out_of_range("no module at that address");
}

ModuleState Bus::state(ModuleId id) const {
    std::lock_guard lock(impl_->mutex);
    return impl_->module(id).state();
}

std::string Bus::lcdLine(ModuleId id, int row) const {
    std::lock_guard lock(impl_->mutex);
    const ModuleState& s = impl_->module(id).state();
    if (row < 0 || row >= s.rows) return {};
    return s.lcd.substr(static_cast<std::size_t>(row * s.columns),
                        static_cast<std::size_t>(s.columns));
}

int16_t Bus::analogValue(ModuleId id, int channel) const {
    std::lock_guard lock(impl_->mutex);
    return impl_->module(id).analogValue(channel, Clock::now());
}

bool Bus::pressKey(ModuleId id, uint8_t keyNumber) {
    std::lock_guard lock(impl_->mutex);
    return impl_->module(id).pressKey(keyNumber);
}

void Bus::setInputs(ModuleId id, uint32_t levels) {
    std::lock_guard lock(impl_->mutex);
    impl_->module(id).setInputs(levels);
}

void Bus::setInput(ModuleId id, int line, bool level) {
    std::lock_guard lock(impl_->mutex);
    Module& m = impl_->module(id);
    if (line < 0 || line > 31) return;
    const uint32_t bit = 1u << line;
    m.setInputs(level ? m.state().inputs | bit : m.state().inputs & ~bit);
}

void Bus::setAnalog(ModuleId id, int channel, int16_t value) {
    std::lock_guard lock(impl_->mutex);
    impl_->module(id).setAnalog(channel, value);
}

void Bus::releaseAnalog(ModuleId id, int channel) {
    std::lock_guard lock(impl_->mutex);
    impl_->module(id).setAnalog(channel, std::nullopt);
}

void Bus::restartModule(ModuleId id) {
    {
        std::lock_guard lock(impl_->mutex);
        impl_->module(id).restart(Clock::now());
    }
    if (impl_->listener) impl_->listener(id);
}

void Bus::setDisplayListener(std::function<void(ModuleId)> listener) {
    std::lock_guard lock(impl_->mutex);
    impl_->listener = std::move(listener);
}

} // namespace modsim
