// SPDX-License-Identifier: GPL-3.0-or-later
#include "dcon_framer.h"

namespace buslisten {

namespace {

constexpr char kCr = '\r';
// Upper case only: a checksum in lower-case digits never matches, and hexValue likewise takes no
// lower-case address.
constexpr char kHexDigits[] = "0123456789ABCDEF";

bool isRequestLead(char c) {
    return c == '$' || c == '#' || c == '%' || c == '@' || c == '~';
}

bool isReplyLead(char c) {
    return c == '!' || c == '?' || c == '>';
}

bool isLead(char c) {
    return isRequestLead(c) || isReplyLead(c);
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The address in the two characters at `at` of `body`, if they are hex digits.
std::optional<int> addressAt(std::string_view body, std::size_t at) {
    // Two characters are needed after `at`: "$0" alone names no module.
    if (body.size() < at + 2) return std::nullopt;
    const int high = hexValue(body[at]);
    const int low = hexValue(body[at + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    // "1F" gives 1 * 16 + 15 = 31.
    return high * 16 + low;
}

// A reply that names no module (one led by '>') answers any waiting request; one that names a
// module answers a request to that module or any '%' request.
bool answersRequest(const WaitingRequest& request, const HeardFrame& reply) {
    // "%" changes the address: its reply names the new one.
    return !reply.address || reply.address == request.address || request.lead == '%';
}

} // namespace

DconFramer::DconFramer(const FramerSettings& settings)
    : Framer(Protocol::Dcon, settings, answersRequest) {}

bool DconFramer::makesFrame(std::size_t from, std::size_t cr) const {
    const std::string_view body = pending_.view().substr(from, cr - from);
    // Empty when `from` equals `cr`, as for a CR right after the front.
    if (body.empty()) return false;
    if (isReplyLead(body[0])) return true;
    if (!isRequestLead(body[0])) return false;
    // A request needs "**" (broadcast) or a two-digit address after its lead; a reply's lead alone
    // makes a frame.
    return body.substr(1, 2) == "**" || addressAt(body, 1).has_value();
}

bool DconFramer::checksumRight(std::size_t from, std::size_t cr) const {
    const std::string_view body = pending_.view().substr(from, cr - from);
    if (body.size() < 3) return false;
    unsigned sum = 0;
    // The sum covers every byte but the last two: "$01M" sums to 0x24 + 0x30 + 0x31 + 0x4D = 0xD2,
    // so "$01MD2" ends in a right checksum.
    for (std::size_t i = 0; i + 2 < body.size(); ++i)
        sum += static_cast<uint8_t>(body[i]);
    // Only the low byte of the sum is compared.
    sum &= 0xFF;
    return body[body.size() - 2] == kHexDigits[sum >> 4] &&
           body[body.size() - 1] == kHexDigits[sum & 0x0F];
}

std::size_t DconFramer::leadFrom(std::size_t from, std::size_t to) const {
    const std::string_view bytes = pending_.view();
    while (from < to && !isLead(bytes[from]))
        ++from;
    return from;
}

std::size_t DconFramer::laterFrameStart(std::size_t cr, bool rightChecksum) const {
    // Starting at 1 keeps the line's own lead out, so 0 can stand for none.
    for (std::size_t at = leadFrom(1, cr); at < cr; at = leadFrom(at + 1, cr))
        if (makesFrame(at, cr) && (!rightChecksum || checksumRight(at, cr))) return at;
    return 0;
}

std::size_t DconFramer::laterRequestStart(std::size_t cr) const {
    const std::string_view bytes = pending_.view();
    for (std::size_t at = leadFrom(1, cr); at < cr; at = leadFrom(at + 1, cr))
        if (isRequestLead(bytes[at]) && makesFrame(at, cr)) return at;
    return 0;
}

HeardFrame DconFramer::readLine(std::size_t cr) const {
    const std::string_view body = pending_.view().substr(0, cr);
    // process calls this only once leadFrom(0, …) has returned 0, so the first byte is a lead
    // character.
    const char lead = body[0];
    HeardFrame frame;
    frame.role = isRequestLead(lead) ? FrameRole::Request : FrameRole::Reply;
    frame.command = std::string(1, lead);
    bool expected = false;
    if (frame.role == FrameRole::Request) {
        frame.broadcast = body.substr(1, 2) == "**";
        frame.address = addressAt(body, 1);
        // "$" and "~" commands are named by their letter after the address.
        if ((lead == '$' || lead == '~') && body.size() > 3) frame.command += body[3];
    } else {
        // A '>' reply carries no address.
        if (lead != '>') frame.address = addressAt(body, 1);
        // A reply is expected to carry a checksum when the waiting request had a right one or, if
        // the reply names no module, when the request's module is known to use checksums.
        if (const auto& waiting = waitingRequest()) {
            expected = waiting->check == CheckVerdict::Right;
            if (!frame.address && waiting->address)
                expected = expected || usesChecksum_[*waiting->address];
        }
    }
    if (frame.address)
        expected = expected || usesChecksum_[static_cast<std::size_t>(*frame.address)];
    // A right checksum wins; without one, a frame expected to carry one has a wrong one, and any
    // other has none.
    frame.check = checksumRight(0, cr) ? CheckVerdict::Right
                  : expected           ? CheckVerdict::Wrong
                                       : CheckVerdict::Absent;
    return frame;
}

void DconFramer::process(bool final, Heard& out) {
    while (!pending_.empty()) {
        const std::size_t size = pending_.size();
        const std::string_view bytes = pending_.view();
        // Bytes before the first lead go out as unframed.
        if (const std::size_t lead = leadFrom(0, size); lead > 0) {
            takeUnframed(lead, out); // nothing begins before a lead character
            continue;
        }
        const std::size_t foundCr = bytes.find(kCr, 1);
        const std::size_t cr = foundCr == std::string_view::npos ? size : foundCr;
        // A frame cut short: a silence, then a whole frame.
        std::size_t cut = 0;
        // Looks for a lead after a gap inside the line from which a whole frame runs to a CR: the
        // bytes before it were a frame cut short.
        if (measuresGaps()) {
            for (std::size_t g = 1; g < cr && cut == 0; ++g) {
                if (!pending_.gapBefore(g) || !isLead(bytes[g])) continue;
                const std::size_t end = bytes.find(kCr, g);
                if (end != std::string_view::npos && makesFrame(g, end)) cut = g;
            }
        }
        if (cut > 0) {
            takeUnframed(cut, out);
            continue;
        }
        if (foundCr == std::string_view::npos) {
            // Without a CR the line waits, unless no more bytes will come or it has grown past
            // kLongestLine; then it is dropped up to its next lead, or whole when there is none.
            if (!final && size <= kLongestLine) return; // wait for the CR
            const std::size_t next = leadFrom(1, size);
            takeUnframed(next, out);
            continue;
        }
        if (!makesFrame(0, cr)) {
            const std::size_t later = laterFrameStart(cr, false);
            // A line that makes no frame loses its front up to a later lead that makes one, or
            // else the whole line with its CR.
            takeUnframed(later > 0 ? later : cr + 1, out);
            continue;
        }
        // A reply cut short before a request: replies carry names and
        // values, where a request's lead and address do not occur.
        if (isReplyLead(bytes[0])) {
            // A reply that holds a later request lead and address loses its front up to that
            // request.
            if (const std::size_t request = laterRequestStart(cr); request > 0) {
                takeUnframed(request, out);
                continue;
            }
        }
        HeardFrame frame = readLine(cr);
        if (frame.check == CheckVerdict::Wrong) {
            // A wrong checksum gives way to a later start whose rest has a right one; with none,
            // the line goes out as a frame with a wrong checksum.
            if (const std::size_t later = laterFrameStart(cr, true); later > 0) {
                takeUnframed(later, out);
                continue;
            }
        }
        emitFrame(std::move(frame), cr + 1, out);
        // emitFrame pushes the frame last, after any unframed run, and pairing may have given an
        // unnamed reply its request's module, so that module is recorded too.
        const HeardFrame& heard = out.frames.back();
        if (heard.check == CheckVerdict::Right && heard.address)
            usesChecksum_[static_cast<std::size_t>(*heard.address)] = true;
    }
}

} // namespace buslisten
