// SPDX-License-Identifier: GPL-3.0-or-later
#include "dcon_panel.h"

#include <algorithm>

#include "dcon_text.h"
#include "panel_glyphs.h"

namespace modsim {

// Tries the request in a fixed order and returns the first reply; a request that no handler takes
// yields nothing.
std::optional<std::string> DconPanel::command(char lead, std::string_view cmd,
                                              Clock::time_point now) {
    // Whatever DconModule::command answers is returned unchanged, so a panel request with the same
    // text never reaches the handlers below.
    if (auto reply = DconModule::command(lead, cmd, now)) return reply;
    if (lead == '$') {
        // Key, beep, buzzer and LED requests come before the display check, so a keypad module
        // (Kind::Keys) answers them too.
        if (auto reply = keyboardAndSound(cmd)) return reply;
        // Without a display a $ request ends here, so a keypad module never reaches the
        // discrete-line requests either.
        if (!hasDisplay()) return std::nullopt;
        if (auto reply = display(cmd)) return reply;
        if (auto reply = userCharacters(cmd)) return reply;
        if (auto reply = backlight(cmd)) return reply;
    }
    // Reached by # and @ requests, and by $ requests that none of the handlers above took, such as
    // $AA4.
    if (hasDisplay()) return discrete(lead, cmd);
    return std::nullopt;
}

std::optional<std::string> DconPanel::keyboardAndSound(std::string_view cmd) {
    if (cmd == "K") {
        // The count (one hexadecimal digit) and the key numbers; reading
        // empties the buffer.
        std::string codes = hexField(static_cast<uint32_t>(s_.keys.size()), 1);
        for (uint8_t key : s_.keys)
            codes += hexField(key, 2);
        s_.keys.clear();
        return ok(codes);
    }
    if (cmd == "KL0" || cmd == "KL1") {
        s_.extendedKeyBuffer = cmd[2] == '1';
        // resize keeps the front of the deque, where the oldest presses are, so shrinking the
        // buffer drops the newest ones beyond the capacity.
        if (s_.keys.size() > keyCapacity()) s_.keys.resize(keyCapacity());
        return ok();
    }
    if (cmd == "BKE" || cmd == "BKD") {
        s_.keyBeep = cmd[2] == 'E';
        return ok();
    }
    // BT and four hexadecimal digits give the whole 16-bit tone; for example, BT01F4 stores 500.
    if (cmd.size() == 6 && cmd.substr(0, 2) == "BT") {
        const auto tone = parseHexField(cmd.substr(2));
        if (!tone) return std::nullopt;
        s_.buzzerTone = static_cast<uint16_t>(*tone);
        return ok();
    }
    if (cmd == "Z0" || cmd == "Z1") {
        s_.userLed = cmd[1] == '1';
        return ok();
    }
    return std::nullopt;
}

std::optional<std::string> DconPanel::display(std::string_view cmd) {
    if (cmd == "T") {
        clearDisplay();
        return ok();
    }
    // At least four bytes guarantee the row and column digits; a bare "T" was taken above.
    if (cmd.size() >= 4 && cmd[0] == 'T') {
        // Row, two-digit column (0..39: text may start in the hidden half of
        // a row and runs on into the following rows), then up to 20 bytes.
        const auto row = parseDecimalField(cmd.substr(1, 1));
        const auto column = parseDecimalField(cmd.substr(2, 2));
        const std::string_view text = cmd.substr(4);
        // A column past 39 or text longer than 20 bytes refuses the whole request, and nothing is
        // written.
        if (!row || !column || *row >= static_cast<uint32_t>(s_.rows) || *column > 39 ||
            text.size() > 20)
            return std::nullopt;
        // Cells run row after row, so on a 20-column display row 0 column 25 is cell 25, the same
        // cell as row 1 column 5.
        std::size_t cell = *row * static_cast<std::size_t>(s_.columns) + *column;
        for (char c : text) {
            // Text that runs past the last row is cut off, and the request still succeeds.
            if (cell >= s_.lcd.size()) break;
            s_.lcd[cell++] = c;
        }
        return ok();
    }
    // Unlike T, the cursor column must lie on the visible display.
    if (cmd.size() == 4 && cmd[0] == 'P') {
        const auto row = parseDecimalField(cmd.substr(1, 1));
        const auto column = parseDecimalField(cmd.substr(2, 2));
        if (!row || !column || *row >= static_cast<uint32_t>(s_.rows) ||
            *column >= static_cast<uint32_t>(s_.columns))
            return std::nullopt;
        s_.cursorRow = static_cast<int>(*row);
        s_.cursorColumn = static_cast<int>(*column);
        return ok();
    }
    if (cmd == "CP0" || cmd == "CP1") {
        // Only '0' or '1' reach here, so codePage is 0 or 1.
        s_.codePage = cmd[2] - '0';
        return ok();
    }
    if (cmd.size() == 2 && cmd[0] == 'S') {
        const auto mode = parseHexField(cmd.substr(1));
        if (!mode) return std::nullopt;
        // Only the low three bits form the mode; for example, SC (0xC) sets mode 4, display on
        // without a cursor, and because bit 3 is set it also stores it.
        s_.displayMode = static_cast<uint8_t>(*mode & 0x7);
        if (*mode & 0x8) s_.savedDisplayMode = s_.displayMode; // kept over a restart
        return ok();
    }
    return std::nullopt;
}

std::optional<std::string> DconPanel::userCharacters(std::string_view cmd) {
    // The checks below read cmd[0], which needs at least one byte.
    if (cmd.empty()) return std::nullopt;
    if (cmd[0] == 'L' && cmd.size() == 3) {
        // One Ukrainian letter into user character `slot`.
        const auto slot = parseDecimalField(cmd.substr(1, 1));
        const auto code = static_cast<uint8_t>(cmd[2]);
        const auto glyph = ukrainianGlyph(code);
        // The slot must be 0 to 7 and the letter must have a glyph; otherwise nothing changes.
        if (!slot || *slot > 7 || !glyph) return std::nullopt;
        s_.patterns[*slot] = {code, *glyph};
        return ok();
    }
    if (cmd[0] == 'L' && cmd.size() == 5) {
        // Four letters into user characters 0 to 3.
        std::array<CharPattern, 4> loaded;
        for (std::size_t i = 0; i < 4; ++i) {
            const auto code = static_cast<uint8_t>(cmd[1 + i]);
            const auto glyph = ukrainianGlyph(code);
            if (!glyph) return std::nullopt;
            loaded[i] = {code, *glyph};
        }
        std::copy(loaded.begin(), loaded.end(), s_.patterns.begin());
        return ok();
    }
    // G, the slot digit, the character code, then eight two-digit dot rows: 1 + 1 + 1 + 16 = 19
    // bytes.
    if (cmd[0] == 'G' && cmd.size() == 19) {
        const auto slot = parseDecimalField(cmd.substr(1, 1));
        if (!slot || *slot > 7) return std::nullopt;
        CharPattern pattern{static_cast<uint8_t>(cmd[2]), {}};
        for (std::size_t row = 0; row < 8; ++row) {
            const auto dots = parseHexField(cmd.substr(3 + 2 * row, 2));
            // A row has five dots, so its value may not exceed 0x1F.
            if (!dots || *dots > 0x1F) return std::nullopt;
            pattern.rows[row] = static_cast<uint8_t>(*dots);
        }
        s_.patterns[*slot] = pattern;
        return ok();
    }
    return std::nullopt;
}

std::optional<std::string> DconPanel::backlight(std::string_view cmd) {
    if (cmd == "ISE" || cmd == "ISN") {
        s_.backlightSmooth = cmd[2] == 'E';
        // Changing mode re-derives the light from the kept level, on whenever that level is not 0.
        s_.backlightOn = s_.backlightLevel != 0;
        return ok();
    }
    if (cmd.size() == 2 && cmd[0] == 'I') {
        // Smooth mode dims to the level (0 is dark). In on/off mode level 0
        // switches the light on and any other level off, as the MODBUS
        // firmware's backlight coil follows it. The level is kept in both.
        const auto level = parseHexField(cmd.substr(1));
        if (!level) return std::nullopt;
        s_.backlightLevel = static_cast<uint8_t>(*level);
        // For example, I0 is dark in smooth mode but lit in on/off mode.
        s_.backlightOn = s_.backlightSmooth ? *level != 0 : *level == 0;
        return ok();
    }
    return std::nullopt;
}

std::optional<std::string> DconPanel::discrete(char lead, std::string_view cmd) {
    // #AA00 followed by two hexadecimal digits sets every output at once.
    if (lead == '#' && cmd.size() == 4 && cmd.substr(0, 2) == "00") {
        const auto bits = parseHexField(cmd.substr(2));
        if (!bits) return std::nullopt;
        // "!" (no address): the watchdog has expired and the outputs stay safe.
        return writeOutputs(*bits) ? ">" : "!";
    }
    // @AA reads the input lines as two hexadecimal digits.
    if (lead == '@' && cmd.empty()) return ">" + hexField(s_.inputs, 2);
    if (lead == '$' && cmd == "4") {
        const std::string reply =
            std::string("!") + (s_.sampleNew ? "1" : "0") + hexField(s_.sampledInputs, 2);
        // The new-sample flag is cleared only after the reply is built, so a second $AA4 reports 0
        // until the flag is set again.
        s_.sampleNew = false;
        return reply;
    }
    return std::nullopt;
}

} // namespace modsim
