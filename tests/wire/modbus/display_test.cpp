// SPDX-License-Identifier: GPL-3.0-or-later
// The display geometry (learned once per ProtocolInit from the first panel
// asked), the LCD range checks, and the library-side backlight mode.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_panel.h"
#include "library_session.h"
#include "modproto.h"

using namespace testsupport;

namespace {

// A session whose protocol can be initialised afresh, as the program does
// when it switches protocols: close, done, init, open.
class Session {
public:
    // The fake panel answers every request for the session's lifetime, so the geometry query and
    // writes below get replies.
    Session() { peer().serve(PtyPeer::Framing::Silence, panel.handler()); }
    modproto_handle h() const { return handle_; }
    PtyPeer& peer() { return session_.peer(); }
    // Close, done, init, open in that order; ProtocolInit forgets the stored display geometry and
    // the backlight mode, and the new handle replaces the old one.
    void reinitialise() {
        int32_t r = -1;
        ClosePort(handle_, &r);
        ProtocolDone();
        ProtocolInit();
        handle_ = OpenPort(1, 9600, 8, 0, 1, kServedWindowMs, &r);
        ASSERT_EQ(r, MODPROTO_OK);
    }
    // Stops serving after `count` requests and returns what was served, as address, function and
    // data in hex.
    std::vector<std::string> requests(std::size_t count) {
        stopAfter(peer(), count);
        return servedBodies(peer());
    }
    FakePanel panel;

private:
    // Declared before handle_, so it is built first; handle_'s initialiser reads
    // session_.handle().
    LibrarySession session_{2, kServedWindowMs};
    modproto_handle handle_ = session_.handle();
};

int32_t writeLcd(modproto_handle h, uint8_t addr, uint8_t column, uint8_t row,
                 const std::string& text) {
    int32_t r = -1;
    HMIWriteLcd(h, addr, column, row, text.c_str(), 0, &r);
    return r;
}

// Query 01 11 is sent once, then address 2 and 3 reuse the answer. Large cells are numbered row *
// 20 + column: (39,0) is register 0x27, (0,3) is 0x3C = 60, and the cursor at (19,3) is 0x4F = 79.
// Only after reinitialise is the query sent again, to address 4.
TEST(DisplayGeometry, IsAskedOnceAndThenHoldsForEveryAddressUntilProtocolInit) {
    Session s;
    s.panel.largeDisplay = true;
    EXPECT_EQ(writeLcd(s.h(), 1, 39, 0, "Z"), MODPROTO_OK);
    EXPECT_EQ(writeLcd(s.h(), 2, 0, 3, "Q"), MODPROTO_OK) << "another panel, same geometry";
    int32_t r = -1;
    HMISetCursorPos(s.h(), 3, 19, 3, 0, &r);
    EXPECT_EQ(r, MODPROTO_OK);
    s.reinitialise();
    EXPECT_EQ(writeLcd(s.h(), 4, 0, 0, "A"), MODPROTO_OK);
    EXPECT_EQ(s.requests(6),
              (std::vector<std::string>{"01 11", "01 10 00 27 00 01 02 00 5A",
                                        "02 10 00 3C 00 01 02 00 51", "03 06 00 4F 00 00", "04 11",
                                        "04 10 00 00 00 01 02 00 41"}));
}

// Small cells are numbered row * 16 + column; column 39 and row 3 are refused by the geometry
// already learned, with no new query and nothing sent.
TEST(DisplayGeometry, ASmallDisplayKeepsLaterCallsSmallEvenForAnotherAddress) {
    Session s;
    EXPECT_EQ(writeLcd(s.h(), 1, 0, 0, "A"), MODPROTO_OK);
    EXPECT_EQ(writeLcd(s.h(), 2, 39, 0, "A"), MODPROTO_BAD_ARGUMENT);
    int32_t r = -1;
    HMISetCursorPos(s.h(), 2, 0, 3, 0, &r);
    EXPECT_EQ(r, MODPROTO_BAD_ARGUMENT);
    EXPECT_EQ(s.requests(2), (std::vector<std::string>{"01 11", "01 10 00 00 00 01 02 00 41"}));
}

TEST(DisplayGeometry, AFailedQueryGoesOnWithTheStoredGeometryAndIsAskedAgain) {
    Session s;
    s.panel.largeDisplay = true;
    EXPECT_EQ(writeLcd(s.h(), 1, 0, 0, "A"), MODPROTO_OK); // learns "large"
    s.reinitialise();
    // Query 2 (the third request) is refused; the large geometry learned
    // before ProtocolInit is still the stored one.
    s.panel.replace[2] = rtu(hexBytes("01 91 04"));
    s.panel.largeDisplay = false;
    EXPECT_EQ(writeLcd(s.h(), 1, 39, 0, "B"), MODPROTO_OK);
    // A failed query leaves the geometry unlearned, so this call asks again, learns small, and
    // column 39 is refused before any write.
    EXPECT_EQ(writeLcd(s.h(), 1, 39, 0, "C"), MODPROTO_BAD_ARGUMENT) << "asked again, now small";
    EXPECT_EQ(s.requests(5),
              (std::vector<std::string>{"01 11", "01 10 00 00 00 01 02 00 41", "01 11",
                                        "01 10 00 27 00 01 02 00 42", "01 11"}));
}

// " 00 c" per character: one register per cell.
std::string cellValues(const std::string& text) {
    // Two hex bytes per character, high byte 00, one 16-bit register per cell.
    std::string out;
    for (char c : text)
        out += " 00 " + hex(Bytes(1, c));
    return out;
}

struct LcdCase {
    const char* what;
    uint8_t column, row;
    std::string text;
    int32_t result;
    std::string request; // when accepted
};

// The expected list starts with the geometry query; a refused case adds nothing, so any request it
// sent would break the list's match.
void runLcdCases(bool large, const std::vector<LcdCase>& cases) {
    Session s;
    s.panel.largeDisplay = large;
    std::vector<std::string> expected = {"01 11"};
    for (const LcdCase& c : cases) {
        EXPECT_EQ(writeLcd(s.h(), 1, c.column, c.row, c.text), c.result) << c.what;
        if (c.result == MODPROTO_OK) expected.push_back(c.request);
    }
    EXPECT_EQ(s.requests(expected.size()), expected) << "refused texts send nothing";
}

// 16 columns by 2 rows is 32 cells: 6 characters from cell 26 fill 26..31 (byte count 0x0C = 12),
// a 7th reaches cell 32; 28 characters from cell 4 end exactly at 31 (0x38 = 56 bytes), 33 can
// never fit.
TEST(LcdText, RangeChecksOnTheSmallDisplay) {
    runLcdCases(
        false,
        {
            {"column 10 row 1, six characters", 10, 1, "ABCDEF", MODPROTO_OK,
             "01 10 00 1A 00 06 0C 00 41 00 42 00 43 00 44 00 45 00 46"},
            {"seven characters run past the last cell", 10, 1, "ABCDEFG", MODPROTO_BAD_ARGUMENT,
             ""},
            {"last cell", 15, 1, "A", MODPROTO_OK, "01 10 00 1F 00 01 02 00 41"},
            {"column 16", 16, 0, "A", MODPROTO_BAD_ARGUMENT, ""},
            {"row 2", 0, 2, "A", MODPROTO_BAD_ARGUMENT, ""},
            {"a long text runs on into the next row", 4, 0, std::string(28, 'x'), MODPROTO_OK,
             "01 10 00 04 00 1C 38" + cellValues(std::string(28, 'x'))},
            {"more characters than cells", 0, 0, std::string(33, 'x'), MODPROTO_BAD_ARGUMENT, ""},
            // Compared unsigned: 200 and 250 are not negative columns that wrap
            // round to a cell of another row.
            {"column 200", 200, 1, "A", MODPROTO_BAD_ARGUMENT, ""},
            {"column 250", 250, 1, "A", MODPROTO_BAD_ARGUMENT, ""},
            {"row 255", 0, 255, "A", MODPROTO_BAD_ARGUMENT, ""},
            // Counted in full: 256 characters are not an empty text.
            {"256 characters", 0, 0, std::string(256, 'x'), MODPROTO_BAD_ARGUMENT, ""},
            {"258 characters", 0, 0, std::string(258, 'x'), MODPROTO_BAD_ARGUMENT, ""},
        });
}

// 80 cells: column 39 on row 0 is cell 39, but column 39 on row 3 would be cell 99 and column 40
// is refused on any row; 81 characters overflow.
TEST(LcdText, RangeChecksOnTheLargeDisplay) {
    runLcdCases(
        true, {
                  {"column 39 row 0 is the last cell of the second row", 39, 0, "A", MODPROTO_OK,
                   "01 10 00 27 00 01 02 00 41"},
                  {"column 39 row 3", 39, 3, "A", MODPROTO_BAD_ARGUMENT, ""},
                  {"column 40", 40, 0, "A", MODPROTO_BAD_ARGUMENT, ""},
                  {"row 4", 0, 4, "A", MODPROTO_BAD_ARGUMENT, ""},
                  {"row 3 to the last cell", 19, 3, "A", MODPROTO_OK, "01 10 00 4F 00 01 02 00 41"},
                  {"row 3 past the last cell", 19, 3, "AB", MODPROTO_BAD_ARGUMENT, ""},
                  {"eighty-one characters", 0, 0, std::string(81, 'x'), MODPROTO_BAD_ARGUMENT, ""},
              });
}

TEST(CursorPosition, RangeChecksFollowTheGeometry) {
    struct Case {
        bool large;
        uint8_t column, row;
        int32_t result;
    };
    for (const Case& c :
         {Case{false, 15, 1, MODPROTO_OK}, Case{false, 16, 0, MODPROTO_BAD_ARGUMENT},
          Case{false, 0, 2, MODPROTO_BAD_ARGUMENT}, Case{false, 200, 1, MODPROTO_BAD_ARGUMENT},
          Case{true, 19, 3, MODPROTO_OK}, Case{true, 39, 3, MODPROTO_BAD_ARGUMENT},
          Case{true, 40, 0, MODPROTO_BAD_ARGUMENT}, Case{true, 0, 4, MODPROTO_BAD_ARGUMENT}}) {
        // A fresh session per case, so each one starts with its own geometry query.
        Session s;
        s.panel.largeDisplay = c.large;
        int32_t r = -1;
        HMISetCursorPos(s.h(), 1, c.column, c.row, 0, &r);
        EXPECT_EQ(r, c.result) << int(c.column) << "," << int(c.row);
        const bool sent = c.result == MODPROTO_OK;
        // The query is always sent, since the check needs the geometry; only an accepted position
        // adds the second, cursor request.
        EXPECT_EQ(s.requests(sent ? 2 : 1).size(), sent ? 2u : 1u);
    }
}

TEST(Arguments, OutOfRangeFlagsAndSlotsAreRefusedBeforeSending) {
    LibrarySession s(2);
    const uint8_t pattern[40] = {};
    int32_t r = -1;
    // Slot 8 is refused before anything is written.
    HMISetCharPattern(s.handle(), 1, 8, 0, pattern, 0, &r);
    EXPECT_EQ(r, MODPROTO_BAD_ARGUMENT);
    // Flags are packed into one coil byte: a 2 must not switch a neighbour.
    for (int flag = 0; flag < 4; ++flag) {
        uint8_t f[4] = {0, 0, 0, 0};
        f[flag] = 2;
        r = -1;
        HMIDisplayMode(s.handle(), 1, f[0], f[1], f[2], f[3], 0, &r);
        EXPECT_EQ(r, MODPROTO_BAD_ARGUMENT) << "flag " << flag;
    }
    HMIBackLightMode(s.handle(), 1, 2, 0, &r);
    EXPECT_EQ(r, MODPROTO_BAD_ARGUMENT);
    // A null text is refused, not read.
    HMIWriteLcd(s.handle(), 1, 0, 0, nullptr, 0, &r);
    EXPECT_EQ(r, MODPROTO_BAD_ARGUMENT);
    // Every call here was refused before any byte, geometry query included, reached the line.
    EXPECT_EQ(s.peer().receive(40), "");
}

TEST(BacklightMode, LivesInTheLibraryAndProtocolInitClearsIt) {
    Session s;
    int32_t r = -1;
    HMIBackLightMode(s.h(), 1, 1, 0, &r);
    EXPECT_EQ(r, MODPROTO_OK);
    s.reinitialise();
    HMIBackLight(s.h(), 1, 0, 0, &r); // on/off mode again: level 0 means on
    EXPECT_EQ(r, MODPROTO_OK);
    // The single request is the coil write (function 0F, coil 0x0B, value 01); HMIBackLightMode
    // sent nothing of its own.
    EXPECT_EQ(s.requests(1), (std::vector<std::string>{"01 0F 00 0B 00 01 01 01"}));
}

} // namespace
