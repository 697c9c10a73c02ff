// SPDX-License-Identifier: GPL-3.0-or-later
#include "server_script.h"

#include <array>
#include <vector>

namespace fuzzing {

namespace {

using Kind = testsupport::ScriptedTelnetServer::Step::Kind;
using Verdict = ServerScript::Verdict;

constexpr char kIac = char(255), kSb = char(250), kSe = char(240);
constexpr uint8_t kComPortOption = 44;

class Reader {
public:
    Reader(const uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool done() const { return at_ >= size_; }
    uint8_t next() { return at_ < size_ ? data_[at_++] : 0; }
    std::string bytes(std::size_t n) {
        std::string out;
        for (std::size_t i = 0; i < n; ++i)
            out.push_back(static_cast<char>(next()));
        return out;
    }

private:
    const uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

std::string escaped(const std::string& bytes) {
    std::string out;
    for (char c : bytes) {
        out.push_back(c);
        if (c == kIac) out.push_back(kIac);
    }
    return out;
}

// RFC 2217's form of the settings, written out here once more, apart from
// the library's: rate big-endian in four bytes; data size as it is; parity
// none, odd, even, mark, space as 1..5; one, one and a half, two stop bits
// as 1, 3, 2.
std::array<std::string, 4> valuesAsked(const modproto::LineSettings& s) {
    const auto rate = static_cast<uint32_t>(s.baud);
    static const char kStopSizes[] = {1, 3, 2};
    return {std::string{char(rate >> 24), char(rate >> 16), char(rate >> 8), char(rate)},
            std::string(1, char(s.dataBits)), std::string(1, char(s.parityCode + 1)),
            std::string(1, kStopSizes[s.stopBitCode])};
}

// The answers in the order the server sends them, and where it waits.
struct Token {
    bool await;
    uint8_t setting; // 0..3
    bool right;
};

// The settings' fate from token `from` on: taken once all four are answered
// with the values asked, refused at the first other answer, and, with
// `frozen`, kept as first decided (an open stops reading there).
Verdict verdictOf(const std::vector<Token>& tokens, std::size_t from, std::size_t to, bool frozen) {
    std::array<bool, 4> confirmed{};
    Verdict verdict = Verdict::Pending;
    for (std::size_t i = from; i < to; ++i) {
        if (tokens[i].await) continue;
        if (!tokens[i].right) return Verdict::Rejected;
        confirmed[tokens[i].setting] = true;
        if (confirmed[0] && confirmed[1] && confirmed[2] && confirmed[3]) {
            verdict = Verdict::Confirmed;
            if (frozen) return verdict;
        }
    }
    return verdict;
}

} // namespace

ServerScript::ServerScript(const uint8_t* input, std::size_t size) {
    Reader in(input, size);
    settings.baud = static_cast<int32_t>(uint32_t{in.next()} | uint32_t{in.next()} << 8 |
                                         uint32_t{in.next()} << 16 | uint32_t{in.next()} << 24);
    settings.dataBits = in.next();
    settings.parityCode = in.next() % 5;
    settings.stopBitCode = in.next() % 3;
    const std::array<std::string, 4> asked = valuesAsked(settings);

    std::vector<Token> tokens;
    std::string piece;
    const auto endPiece = [&] {
        if (!piece.empty()) steps.push_back({Kind::Send, piece});
        piece.clear();
    };
    bool ended = false;
    while (!in.done() && !ended) {
        switch (in.next() % 10) {
        case 0: {
            const std::string bytes = in.bytes(in.next() % 32);
            data += bytes;
            piece += escaped(bytes);
            break;
        }
        case 1:
            piece += std::string{kIac, char(240 + in.next() % 10)};
            break;
        case 2: {
            const char verb = char(251 + in.next() % 4);
            piece += std::string{kIac, verb, char(in.next())};
            break;
        }
        case 3: {
            const uint8_t setting = in.next() % 4;
            const std::string& wanted = asked[setting];
            std::string value;
            switch (in.next() % 4) {
            case 0:
                value = wanted;
                break;
            case 1:
                value = in.bytes(wanted.size());
                if (value == wanted) value.back() = char(value.back() ^ 1);
                break;
            case 2:
                break;
            case 3: {
                std::size_t length = in.next() % 8;
                if (length == wanted.size()) ++length;
                value = in.bytes(length);
                break;
            }
            }
            tokens.push_back({false, setting, value == wanted});
            piece += std::string{kIac, kSb, char(kComPortOption), char(101 + setting)} +
                     escaped(value) + std::string{kIac, kSe};
            break;
        }
        case 4: {
            const uint8_t option = in.next();
            uint8_t code = in.next();
            if (option == kComPortOption && code >= 101 && code <= 104) code += 10;
            const std::string body = std::string(1, char(code)) + in.bytes(in.next() % 24);
            piece += std::string{kIac, kSb, char(option)} + escaped(body) + std::string{kIac, kSe};
            break;
        }
        case 5:
            endPiece();
            break;
        case 6:
            endPiece();
            steps.push_back({Kind::Await, testsupport::ScriptedTelnetServer::kStopSizeSetting});
            tokens.push_back({true, 0, false});
            break;
        case 7: {
            endPiece();
            const std::string pattern = in.bytes(in.next() % 8 + 1);
            steps.push_back({Kind::Flood, pattern});
            flooded = true;
            if (pattern.find(kIac) != std::string::npos) answersKnown = false;
            ended = true;
            break;
        }
        case 8:
            endPiece();
            steps.push_back({Kind::Hold, ""});
            ended = true;
            break;
        case 9:
            piece += in.bytes(in.next() % 16);
            dataExact = false;
            answersKnown = false;
            break;
        }
    }
    endPiece();
    if (!answersKnown) return;

    // A codec asks at each await and keeps judging what comes after.
    std::size_t lastAwait = 0;
    for (std::size_t i = 0; i < tokens.size(); ++i)
        if (tokens[i].await) lastAwait = i;
    const bool awaited = !tokens.empty() && tokens[lastAwait].await;
    codecVerdict = awaited ? verdictOf(tokens, lastAwait, tokens.size(), false) : Verdict::Pending;

    // An open asks once, somewhere before the server's first await lets it
    // go on; the answers it may hear end at the second await.
    std::size_t firstAwait = tokens.size(), secondAwait = tokens.size();
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        if (!tokens[i].await) continue;
        if (firstAwait == tokens.size())
            firstAwait = i;
        else if (secondAwait == tokens.size())
            secondAwait = i;
    }
    for (std::size_t from = 0; from <= firstAwait && !openMayConfirm; ++from)
        openMayConfirm = verdictOf(tokens, from, secondAwait, true) == Verdict::Confirmed;
}

} // namespace fuzzing
