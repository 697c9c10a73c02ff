// SPDX-License-Identifier: GPL-3.0-or-later
#include "modsearch/module_search.h"

#include <modproto.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

namespace modsearch {

namespace {

// How far back a reply heard now may belong: a module may begin its answer
// up to the window after its request (under MODBUS the library listens up to
// about 30 characters longer at slow rates), and what is heard may be the
// rest of a reply that began before the probe, up to some 40 characters. 70
// characters' time covers both; the slack covers a busy machine's scheduling.
constexpr long kReachCharacters = 70;
constexpr auto kReachSlack = std::chrono::milliseconds(20);
constexpr long kBitsPerCharacter = 10;

// The line, not the module, failed: nothing more can be learnt on it.
bool isLineFailure(int32_t result) {
    return result == MODPROTO_PORT_NOT_OPEN || result == MODPROTO_SHORT_WRITE ||
           result == MODPROTO_NOT_SUPPORTED || result == MODPROTO_BAD_ARGUMENT;
}

void check(bool condition, const std::string& message) {
    if (!condition) throw std::invalid_argument(message);
}

} // namespace

ModuleSearch::ModuleSearch(SearchLine& line, SearchSettings settings)
    : line_(line), settings_(std::move(settings)) {
    check(settings_.firstAddress >= 0 && settings_.lastAddress <= 255 &&
              settings_.firstAddress <= settings_.lastAddress,
          "the address range must lie within 0..255, first not above last");
    check(settings_.turnaroundMs >= kMinTurnaroundMs && settings_.turnaroundMs <= kMaxTurnaroundMs,
          "the turnaround bound must be " + std::to_string(kMinTurnaroundMs) + " to " +
              std::to_string(kMaxTurnaroundMs) + " ms");
    for (const int32_t baud : settings_.rates)
        check(baud > 0, "a rate must be positive");
    settings_.windowMs = std::clamp(settings_.windowMs, 2, 1000);
    std::ranges::sort(settings_.rates);
    settings_.rates.erase(std::ranges::unique(settings_.rates).begin(), settings_.rates.end());

    quick_ = !settings_.thorough && settings_.turnaroundMs < settings_.windowMs;
    address_ = settings_.firstAddress;
    progress_.cellsTotal = static_cast<long>(settings_.rates.size()) *
                           (settings_.lastAddress - settings_.firstAddress + 1);
    progress_.address = settings_.firstAddress;
    if (settings_.rates.empty())
        phase_ = Phase::Done;
    else
        progress_.baud = rate();
}

ModuleSearch::~ModuleSearch() {
    closeQuietly();
}

int ModuleSearch::readsPerAddress() const {
    return quick_ && settings_.protocol == Protocol::Modbus ? 1 : 2;
}

Clock::duration ModuleSearch::lateReplyReach() const {
    const auto characters =
        std::chrono::microseconds(kReachCharacters * kBitsPerCharacter * 1'000'000 / rate());
    return std::chrono::milliseconds(settings_.windowMs) + characters + kReachSlack;
}

bool ModuleSearch::step() {
    switch (phase_) {
    case Phase::Sweep:
        sweepStep();
        break;
    case Phase::Listen:
        listenStep();
        break;
    case Phase::Confirm:
        confirmStep();
        break;
    case Phase::Done:
        break;
    }
    return phase_ != Phase::Done;
}

void ModuleSearch::cancel() {
    if (phase_ == Phase::Done) return;
    cancelled_ = true;
    closeQuietly();
    phase_ = Phase::Done;
}

bool ModuleSearch::run(const std::function<void(const Progress&)>& onProgress) {
    while (step())
        if (onProgress) onProgress(progress_);
    return !cancelled_ && failure_ == 0;
}

void ModuleSearch::NameReads::take(uint8_t checksumFlag, int32_t result) {
    if (result != MODPROTO_OK) return;
    found = true;
    checksum = checksumFlag != 0;
}

// The library listens one character and 2 ms past a module operation's
// window (modproto.h, "Timing"): the character is the time the first byte of
// a reply begun at the window's end takes to arrive, part of any probe; the
// 2 ms are room for an adapter's latency, which the quick sweep does without
// (a module it misses by that much is heard by a later probe). So a silent
// probe costs its request's time on the wire, the bound and a character. The
// library takes no window below 2 ms.
int ModuleSearch::quickWindowMs() const {
    constexpr int kLibraryShortestWindowMs = 2;
    constexpr int kLibraryDeliveryMarginMs = 2;
    return std::max(kLibraryShortestWindowMs, settings_.turnaroundMs - kLibraryDeliveryMarginMs);
}

void ModuleSearch::sweepStep() {
    if (!openAt(rate(), quick_ ? quickWindowMs() : settings_.windowMs)) return;
    progress_.baud = rate();
    progress_.address = address_;
    bool addressDone = false;
    if (quick_) {
        const auto start = line_.now();
        char name[kNameSize] = {};
        const int32_t result = line_.readName(static_cast<uint8_t>(address_), checksumFlag_, name);
        if (isLineFailure(result)) return fail(result);
        recordProbe(address_, start, result);
        // An address that answered is a candidate already: the other form
        // would only draw a refusal, which reads like another module's late
        // answer and sends the addresses before it back for confirmation.
        checksumFlag_ = static_cast<uint8_t>((checksumFlag_ + 1) % readsPerAddress());
        if (result == MODPROTO_OK) checksumFlag_ = 0;
        addressDone = checksumFlag_ == 0;
    } else {
        addressDone = readBoth(address_);
        if (phase_ == Phase::Done) return;
        if (addressDone && reads_.found) addFound(address_);
    }
    if (!addressDone) return;
    reads_ = {};
    ++progress_.cellsDone;
    if (address_ < settings_.lastAddress)
        ++address_;
    else if (quick_)
        phase_ = Phase::Listen;
    else
        nextRate();
}

// The sweep's last requests may still be answered: listen for as long as an
// answer to them may take to begin.
void ModuleSearch::listenStep() {
    const auto start = line_.now();
    bool heard = false;
    const int32_t result =
        line_.listen(std::chrono::ceil<std::chrono::milliseconds>(lateReplyReach()), heard);
    if (isLineFailure(result)) return fail(result);
    if (heard) markHeard(start);
    recentProbes_.clear();
    if (candidates_.empty()) return nextRate();
    confirming_.assign(candidates_.begin(), candidates_.end());
    candidates_.clear();
    confirmIndex_ = 0;
    progress_.confirming = true;
    phase_ = Phase::Confirm;
}

void ModuleSearch::confirmStep() {
    if (!openAt(rate(), settings_.windowMs)) return;
    const int address = confirming_[confirmIndex_];
    if (!readBoth(address)) return;
    if (reads_.found) addFound(address);
    reads_ = {};
    if (++confirmIndex_ < confirming_.size()) return;
    progress_.confirming = false;
    nextRate();
}

bool ModuleSearch::readBoth(int address) {
    const uint8_t flag = checksumFlag_;
    const int32_t result = line_.readName(static_cast<uint8_t>(address), flag, reads_.name);
    if (isLineFailure(result)) {
        fail(result);
        return false;
    }
    reads_.take(flag, result);
    checksumFlag_ = flag == 0 ? 1 : 0;
    return flag == 1;
}

// A quick probe that was answered makes its address a candidate; one that
// heard anything else but silence (another module's answer, a garbled or cut
// reply, a refusal, a collision with the echo) makes every address probed
// within the late-reply reach a candidate, its own included.
void ModuleSearch::recordProbe(int address, Clock::time_point start, int32_t result) {
    recentProbes_.push_back({address, line_.now()});
    if (result == MODPROTO_OK)
        candidates_.insert(address);
    else if (result != MODPROTO_NO_REPLY)
        markHeard(start);
    const auto oldest = start - lateReplyReach();
    while (!recentProbes_.empty() && recentProbes_.front().end < oldest)
        recentProbes_.pop_front();
}

void ModuleSearch::markHeard(Clock::time_point heardFrom) {
    const auto oldest = heardFrom - lateReplyReach();
    for (const Probe& probe : recentProbes_)
        if (probe.end >= oldest) candidates_.insert(probe.address);
}

void ModuleSearch::addFound(int address) {
    FoundModule module{address, rate(), std::string(reads_.name, strnlen(reads_.name, kNameSize)),
                       reads_.checksum};
    const auto position =
        std::ranges::upper_bound(found_, module, [](const auto& a, const auto& b) {
            return a.address != b.address ? a.address < b.address : a.baud < b.baud;
        });
    const auto index = static_cast<std::size_t>(position - found_.begin());
    found_.insert(position, std::move(module));
    if (onFound) onFound(found_[index], index);
}

void ModuleSearch::nextRate() {
    recentProbes_.clear();
    candidates_.clear();
    if (++rateIndex_ >= settings_.rates.size()) return finish();
    address_ = settings_.firstAddress;
    phase_ = Phase::Sweep;
}

bool ModuleSearch::openAt(int32_t baud, int windowMs) {
    if (open_ && openBaud_ == baud && openWindowMs_ == windowMs) return true;
    if (open_) {
        open_ = false;
        if (const int32_t result = line_.close(); result != MODPROTO_OK) {
            fail(result);
            return false;
        }
    }
    if (const int32_t result = line_.open(baud, windowMs); result != MODPROTO_OK) {
        fail(result);
        return false;
    }
    open_ = true;
    openBaud_ = baud;
    openWindowMs_ = windowMs;
    return true;
}

void ModuleSearch::fail(int32_t result) {
    failure_ = result;
    closeQuietly();
    phase_ = Phase::Done;
}

void ModuleSearch::finish() {
    phase_ = Phase::Done;
    if (!open_) return;
    open_ = false;
    if (const int32_t result = line_.close(); result != MODPROTO_OK) failure_ = result;
}

void ModuleSearch::closeQuietly() {
    if (!open_) return;
    open_ = false;
    line_.close();
}

} // namespace modsearch
