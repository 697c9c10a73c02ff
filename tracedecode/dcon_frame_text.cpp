// SPDX-License-Identifier: GPL-3.0-or-later
#include "tracedecode/dcon_frame_text.h"

#include "tracedecode/frame_text.h"

#include <modproto.h>
#include <modproto_ext.h>

namespace tracedecode {

namespace {

// Only upper-case A to F count as hex digits, so a lower-case address or checksum is not read as
// one.
bool isHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}

// Expects a character that passed isHexDigit: 'B' gives 11 - 'A' + 10 = 11, and '7' gives 7.
int hexDigitValue(char c) {
    return c <= '9' ? c - '0' : c - 'A' + 10;
}

// Reads two hex characters at `at` as a module address: "$0A..." at 1 gives 0 * 16 + 10 = 10. It
// gives nullopt when fewer than two characters remain or either one is not upper-case hex.
std::optional<int> addressAt(std::string_view body, std::size_t at) {
    if (body.size() < at + 2 || !isHexDigit(body[at]) || !isHexDigit(body[at + 1]))
        return std::nullopt;
    return hexDigitValue(body[at]) * 16 + hexDigitValue(body[at + 1]);
}

// Takes the checksum off `body` when it is there and right.
const char* checksumVerdict(std::string_view& body, int readResult, const FrameVocabulary& words) {
    // The checksum is taken to be the last two characters, summed over the n - 2 bytes before
    // them. It needs n >= 3 so at least one byte is summed. Only a matching sum is removed from
    // `body`, so the describers never see it; a mismatched pair stays in the body as data.
    const std::size_t n = body.size();
    if (n >= 3 && isHexDigit(body[n - 2]) && isHexDigit(body[n - 1])) {
        const uint8_t sum =
            modproto_dcon_checksum(reinterpret_cast<const uint8_t*>(body.data()), n - 2);
        if (body.substr(n - 2) == hexText(sum, 2)) {
            body.remove_suffix(2);
            return words.checksumRight;
        }
    }
    // The library's result decides between wrong and absent: unmatched trailing characters count
    // as a wrong checksum only when the read was reported so.
    if (readResult == MODPROTO_BAD_CHECKSUM) return words.checksumWrong;
    return words.noChecksum;
}

// Empty data adds nothing, so a frame without data shows no data part; control characters inside
// the data are shown by name.
std::string dataText(std::string_view data, const FrameVocabulary& words) {
    if (data.empty()) return {};
    return std::string(words.data) + words.openQuote + frameText(data) + words.closeQuote;
}

// Gives an empty view when `at` is past the end, where substr would throw.
std::string_view from(std::string_view body, std::size_t at) {
    return at < body.size() ? body.substr(at) : std::string_view();
}

FrameSummary describeRequest(std::string_view body, const FrameVocabulary& words) {
    // An empty body reads as lead '\0' and is refused here, so the later substr(1, 2) always has a
    // first character.
    const char lead = body.empty() ? '\0' : body[0];
    if (lead != '$' && lead != '#' && lead != '%' && lead != '@' && lead != '~')
        return {words.notDconCommand, std::nullopt};
    FrameSummary summary;
    std::string target;
    // A broadcast ("$**...") names no module, so summary.address stays nullopt.
    if (body.substr(1, 2) == "**") {
        target = words.toAll;
    } else {
        summary.address = addressAt(body, 1);
        if (!summary.address)
            return {std::string(words.command) + lead + words.withoutAddress, std::nullopt};
        target = words.module + hexText(*summary.address, 2);
    }
    // "$" and "~" commands are named by their first character; the other
    // leads carry only parameters after the address.
    std::string command(1, lead);
    std::string_view data = from(body, 3);
    // "$01M" gives command "$M" and no data. "#01+05" keeps command "#" and data "+05".
    if ((lead == '$' || lead == '~') && !data.empty()) {
        command += data[0];
        data.remove_prefix(1);
    }
    summary.text = target + ", " + words.command + frameText(command) + dataText(data, words);
    return summary;
}

// Replies are read by their first character. '!' and '?' may carry an address, and then their data
// starts at 3, or at 1 without one. '>' carries data from 1 and no address. Any other reply is
// shown as data in full, with no address.
FrameSummary describeReply(std::string_view body, const FrameVocabulary& words) {
    const char verdict = body.empty() ? '\0' : body[0];
    FrameSummary summary;
    if (verdict == '!' || verdict == '?') {
        summary.address = addressAt(body, 1);
        summary.text = std::string(words.reply) + ' ' + verdict + " (" +
                       (verdict == '!' ? words.accepted : words.refused) + ")";
        if (summary.address) {
            summary.text += std::string(", ") + words.module + hexText(*summary.address, 2);
            summary.text += dataText(from(body, 3), words);
        } else {
            summary.text += dataText(from(body, 1), words);
        }
        return summary;
    }
    if (verdict == '>') {
        summary.text = std::string(words.reply) + " > (" + words.dataReply + ")" +
                       dataText(from(body, 1), words);
        return summary;
    }
    summary.text = words.reply + dataText(body, words);
    return summary;
}

} // namespace

// The CR is taken off first so that the checksum check looks at the two characters before it. The
// checksum is then removed before the body is described. The checksum verdict and a missing CR are
// appended after the description.
FrameSummary describeDconFrame(std::string_view bytes, FrameDirection direction, int readResult,
                               const FrameVocabulary& words) {
    std::string_view body = bytes;
    const bool endsWithCr = body.ends_with('\r');
    if (endsWithCr) body.remove_suffix(1);
    const char* checksum = checksumVerdict(body, readResult, words);
    FrameSummary summary = direction == FrameDirection::Sent ? describeRequest(body, words)
                                                             : describeReply(body, words);
    summary.text += std::string("; ") + checksum;
    if (!endsWithCr) summary.text += std::string("; ") + words.noCr;
    return summary;
}

} // namespace tracedecode
