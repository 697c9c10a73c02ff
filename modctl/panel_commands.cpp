// SPDX-License-Identifier: GPL-3.0-or-later
// The operator panel: display, keypad, buzzer, LED and its discrete inputs
// and outputs.
#include "arguments.h"
#include "commands.h"

#include <cp1251.h>
#include <tracedecode/frame_text.h>

#include <array>
#include <memory>
#include <vector>

namespace modctl {

namespace {

// A DCON operator panel's display: 4 rows of 20 characters. A text runs on
// from its row into the next ones; what would fall past the display's last
// cell is lost.
constexpr std::size_t kDconPanelRows = 4;
// dconCellsFrom counts the cells from (column, row) to the display's last cell, which is what a
// DCON panel keeps. Column 15 of row 3 is cell 75, so 5 characters fit. Column 39 of row 0 is cell
// 39, so 41 fit as the text runs into rows 1 to 3. Column 25 of row 3 is cell 85, past the 80
// cells, so 0 fit.
constexpr std::size_t kDconPanelColumns = 20;
std::size_t dconCellsFrom(uint8_t column, uint8_t row) {
    const std::size_t cell = row * kDconPanelColumns + column;
    const std::size_t cells = kDconPanelRows * kDconPanelColumns;
    return cell < cells ? cells - cell : 0;
}

// Registers `parent NAME` running one panel operation that reports only its
// result; `operation` gets the handle and the session.
void addSimple(CLI::App& parent, Session& session, const std::string& name,
               const std::string& description, const std::string& commandName,
               std::function<void(modproto_handle, int32_t*)> operation) {
    // Name and operation are captured by value because the callback outlives this call; the
    // session is captured by reference and must outlive the app.
    parent.add_subcommand(name, description)->callback([&session, commandName, operation] {
        runModuleOperation(session, commandName, [&](modproto_handle h) {
            return call([&](int32_t* r) { operation(h, r); });
        });
    });
}

void addLcd(CLI::App& app, Session& session) {
    auto* lcd = app.add_subcommand("lcd", "The panel's display");
    lcd->require_subcommand(1);

    // All lcd subcommands share one Args, bound to their options through the shared pointer that
    // each callback also holds. require_subcommand(1) lets just one of them run, so reusing
    // column, row, slot and code is harmless.
    struct Args {
        uint8_t column = 0, row = 0, level = 0, table = 0, slot = 0, code = 0;
        std::string text;
        std::optional<uint8_t> smooth;
        uint8_t display = 1, steady = 0, blinking = 0;
        bool save = false;
        std::vector<std::string> dotRows;
        std::vector<std::string> codes;
    };
    auto a = std::make_shared<Args>();

    auto* write = lcd->add_subcommand("write", "Write a text at a column and row");
    // write accepts columns 0..39, while cursor below stops at 19.
    addNumber(*write, "COLUMN", a->column, 0, 39, "Column")->required();
    addNumber(*write, "ROW", a->row, 0, 3, "Row")->required();
    write->add_option("TEXT", a->text, "The text (UTF-8; sent as Windows-1251)")->required();
    write->callback([&session, a] {
        // DCON sends at most 20 characters; a MODBUS panel checks against its display.
        const std::string bytes = moduleText("TEXT", a->text, session.modbus() ? 80 : 20);
        runModuleOperation(session, "lcd write", [&](modproto_handle h) {
            const int32_t result = call([&](int32_t* r) {
                HMIWriteLcd(h, session.address(), a->column, a->row, bytes.c_str(),
                            session.checksum(), r);
            });
            // On failure the outcome carries no "truncated" key.
            if (result != MODPROTO_OK) return result;
            // A MODBUS panel refuses a text that does not fit (20); a DCON
            // panel takes any and keeps what fits.
            const std::size_t fits =
                session.modbus() ? bytes.size() : dconCellsFrom(a->column, a->row);
            const bool truncated = bytes.size() > fits;
            // "truncated" is added even when false, so every successful write reports it.
            session.output.add("truncated", truncated);
            if (truncated)
                session.output.warn(
                    "the text was cut: the display (" + std::to_string(kDconPanelRows) +
                    " rows of " + std::to_string(kDconPanelColumns) + ") holds " +
                    std::to_string(fits) + " of its " + std::to_string(bytes.size()) +
                    " characters from column " + std::to_string(a->column) + " of row " +
                    std::to_string(a->row) + " (\"" + cp1251::toUtf8(bytes.substr(0, fits)) +
                    "\")");
            return result;
        });
    });

    addSimple(*lcd, session, "clear", "Clear the display", "lcd clear",
              [&session](modproto_handle h, int32_t* r) {
                  HMIClearLcd(h, session.address(), session.checksum(), r);
              });

    auto* cursor = lcd->add_subcommand("cursor", "Put the cursor at a column and row");
    addNumber(*cursor, "COLUMN", a->column, 0, 19, "Column")->required();
    addNumber(*cursor, "ROW", a->row, 0, 3, "Row")->required();
    cursor->callback([&session, a] {
        runModuleOperation(session, "lcd cursor", [&](modproto_handle h) {
            return call([&](int32_t* r) {
                HMISetCursorPos(h, session.address(), a->column, a->row, session.checksum(), r);
            });
        });
    });

    auto* backlight = lcd->add_subcommand("backlight", "Set the backlight level");
    // 0..15 is checked by addNumber; what a level means depends on the backlight mode, as the help
    // says.
    addNumber(*backlight, "LEVEL", a->level, 0, 15,
              "Level (MODBUS on/off mode: 0 on, other off; smooth mode: 0 off, 1..15 on)")
        ->required();
    backlight
        ->add_option_function<std::string>(
            "--smooth",
            [a](const std::string& text) {
                // Any other word throws a ValidationError while the command line is parsed, so it
                // is refused as a usage error before anything is sent.
                if (text != "on" && text != "off")
                    throw CLI::ValidationError("--smooth", "'" + text + "' is neither on nor off");
                // smooth stays empty without --smooth, so the backlight mode is then left as the
                // panel has it.
                a->smooth = text == "on";
            },
            "First switch smooth (dimmable) mode on or off [on|off]")
        ->type_name("on|off");
    backlight->callback([&session, a] {
        runModuleOperation(session, "lcd backlight", [&](modproto_handle h) {
            if (a->smooth) {
                const int32_t mode = call([&](int32_t* r) {
                    HMIBackLightMode(h, session.address(), *a->smooth, session.checksum(), r);
                });
                // When the mode switch fails, its result is returned and the level is never sent.
                if (mode != MODPROTO_OK) return mode;
            }
            return call([&](int32_t* r) {
                HMIBackLight(h, session.address(), a->level, session.checksum(), r);
            });
        });
    });

    auto* mode = lcd->add_subcommand("mode", "Switch the display and its cursor on or off");
    // The display defaults to on and both cursors to off, from the Args initialisers.
    addOnOff(*mode, "--display", a->display, "The display (default on)");
    addOnOff(*mode, "--cursor", a->steady, "The steady cursor (default off)");
    addOnOff(*mode, "--blink", a->blinking, "The blinking cursor (default off)");
    mode->add_flag("--save", a->save, "Keep the mode over a restart (DCON)");
    mode->callback([&session, a] {
        runModuleOperation(session, "lcd mode", [&](modproto_handle h) {
            return call([&](int32_t* r) {
                // The library takes the blinking cursor, then the steady cursor, then the display:
                // the reverse of the option order.
                HMIDisplayMode(h, session.address(), a->blinking, a->steady, a->display,
                               a->save ? 1 : 0, session.checksum(), r);
            });
        });
    });

    auto* pattern = lcd->add_subcommand(
        "pattern", "Define a user character: 8 rows of 5 dots, each row a string of 5 of 0/1");
    addNumber(*pattern, "SLOT", a->slot, 0, 7, "Pattern slot")->required();
    pattern->add_option("ROWS", a->dotRows, "8 rows, top first, such as 01110")
        ->required()
        ->expected(8);
    // Without --code, 0 from the Args initialiser is sent.
    addNumber(*pattern, "--code", a->code, 0, 255,
              "The character the pattern stands for (DCON; default 0)");
    pattern->callback([&session, a] {
        // dots holds one 0 or 1 per dot, 5 per row, top row first. Row 2 "01110" sets dots[5..9]
        // to 0,1,1,1,0. expected(8) makes it exactly 8 rows, indices 0..39.
        std::array<uint8_t, MODPROTO_PATTERN_SIZE> dots{};
        for (std::size_t row = 0; row < a->dotRows.size(); ++row) {
            const std::string& bits = a->dotRows[row];
            // Each row is checked before anything is sent. The exception thrown from the callback
            // surfaces as a refused command line.
            if (bits.size() != 5 || bits.find_first_not_of("01") != std::string::npos)
                throw CLI::ValidationError("ROWS", "row " + std::to_string(row + 1) + " '" + bits +
                                                       "' is not 5 characters of 0 and 1");
            for (std::size_t dot = 0; dot < 5; ++dot)
                dots[row * 5 + dot] = bits[dot] == '1';
        }
        runModuleOperation(session, "lcd pattern", [&](modproto_handle h) {
            return call([&](int32_t* r) {
                HMISetCharPattern(h, session.address(), a->slot, a->code, dots.data(),
                                  session.checksum(), r);
            });
        });
    });

    auto* codepage = lcd->add_subcommand("codepage", "Choose the display's code table");
    // Only tables 0 and 1 are accepted.
    addNumber(*codepage, "TABLE", a->table, 0, 1, "Code table")->required();
    codepage->callback([&session, a] {
        runModuleOperation(session, "lcd codepage", [&](modproto_handle h) {
            return call([&](int32_t* r) {
                HMISetActiveCodepage(h, session.address(), a->table, session.checksum(), r);
            });
        });
    });

    auto* userChar =
        lcd->add_subcommand("user-char", "Give a user-character slot a character code (DCON)");
    addNumber(*userChar, "SLOT", a->slot, 0, 7, "Slot")->required();
    addNumber(*userChar, "CODE", a->code, 0, 255, "Character code")->required();
    userChar->callback([&session, a] {
        runModuleOperation(session, "lcd user-char", [&](modproto_handle h) {
            return call([&](int32_t* r) {
                HMIReplaseOneUkrChar(h, session.address(), a->slot, a->code, session.checksum(), r);
            });
        });
    });

    auto* userChars = lcd->add_subcommand(
        "user-chars", "Set the four national characters (DCON; none given: 0xAA 0xBA 0xAF 0xBF)");
    // expected(0, 4) lets 1 to 3 codes through parsing; the callback then refuses them.
    userChars->add_option("CODES", a->codes, "Four character codes")->expected(0, 4);
    userChars->callback([&session, a] {
        if (!a->codes.empty() && a->codes.size() != 4)
            throw CLI::ValidationError("CODES", "give four codes or none");
        std::array<char, 4> codes{};
        for (std::size_t i = 0; i < a->codes.size(); ++i) {
            // Each code is checked to be a whole number from 0 to 255 before the panel is called,
            // so a bad fourth code sends nothing.
            const auto value = parseWholeNumber(a->codes[i]);
            if (!value || *value < 0 || *value > 255)
                throw CLI::ValidationError("CODES", "'" + a->codes[i] +
                                                        "' is not a whole number from 0 to 255");
            // A value above 127 keeps its byte even where char is signed.
            codes[i] = static_cast<char>(*value);
        }
        runModuleOperation(session, "lcd user-chars", [&](modproto_handle h) {
            return call([&](int32_t* r) {
                // A null pointer, when no codes are given, leaves the choice of characters to the
                // library; the help names those defaults.
                HMIReplaseAllUkrChar(h, session.address(),
                                     a->codes.empty() ? nullptr : codes.data(), session.checksum(),
                                     r);
            });
        });
    });
}

void addKeys(CLI::App& app, Session& session) {
    struct Args {
        bool rowColumn = false;
        uint8_t on = 0;
    };
    auto a = std::make_shared<Args>();
    auto* keys = app.add_subcommand("keys", "Read (and empty) the panel's key buffer");
    // keys alone reads the buffer; keys buffer or keys beep runs that subcommand instead.
    keys->require_subcommand(0, 1);
    keys->add_flag("--row-column", a->rowColumn,
                   "Each key's row (1..5) and column (1..6) instead of its number");
    keys->final_callback([&session, a, keys] {
        // final_callback also runs when a subcommand was chosen. Returning here keeps the buffer
        // from being read, and so emptied, as well.
        if (!keys->get_subcommands().empty()) return;
        runModuleOperation(session, "keys", [&](modproto_handle h) {
            std::array<uint8_t, MODPROTO_KEYS_MAX> codes{};
            uint8_t count = 0;
            const int32_t result = call([&](int32_t* r) {
                HMIReadKbd(h, session.address(), codes.data(), &count, a->rowColumn ? 1 : 0,
                           session.checksum(), r);
            });
            if (result != MODPROTO_OK) return result;
            nlohmann::json list = nlohmann::json::array();
            std::string text;
            // Both bounds are checked, so a count above MODPROTO_KEYS_MAX cannot read past codes.
            for (int i = 0; i < count && i < MODPROTO_KEYS_MAX; ++i) {
                const uint8_t code = codes[static_cast<std::size_t>(i)];
                if (i > 0) text += a->rowColumn ? ", " : " ";
                if (a->rowColumn) {
                    // 0xRC: the row in the high nibble, the column in the low.
                    const int row = code >> 4, column = code & 0x0F;
                    list.push_back({{"row", row}, {"column", column}});
                    text += "row " + std::to_string(row) + " column " + std::to_string(column);
                } else {
                    list.push_back(code);
                    text += std::to_string(code);
                }
            }
            // The two modes use different keys because their lists differ in type: numbers or
            // row/column objects. An empty buffer shows "(none)" to people and [] in JSON.
            session.output.add(a->rowColumn ? "key_positions" : "keys", list,
                               text.empty() ? "(none)" : text);
            return result;
        });
    });
    auto* buffer = keys->add_subcommand("buffer", "The extended 15-key buffer on or off (DCON)");
    // buffer and beep share a->on; only one subcommand of keys runs.
    addOnOff(*buffer, "STATE", a->on, "Extended buffer")->required();
    buffer->callback([&session, a] {
        runModuleOperation(session, "keys buffer", [&](modproto_handle h) {
            return call([&](int32_t* r) {
                HMISetKBBufSize(h, session.address(), a->on, session.checksum(), r);
            });
        });
    });
    auto* click = keys->add_subcommand("beep", "The key-press beep on or off");
    addOnOff(*click, "STATE", a->on, "Key-press beep")->required();
    click->callback([&session, a] {
        runModuleOperation(session, "keys beep", [&](modproto_handle h) {
            return call([&](int32_t* r) {
                HMIKbdBeep(h, session.address(), a->on, session.checksum(), r);
            });
        });
    });
}

void addSounds(CLI::App& app, Session& session) {
    struct Args {
        int32_t tone = 0;
        uint8_t on = 0;
        uint8_t bits = 0;
        bool highNibble = false;
        bool sampled = false;
    };
    auto a = std::make_shared<Args>();
    auto* beep = app.add_subcommand("beep", "Sound the buzzer at a tone (0 silences it)");
    // TONE is held in an int32_t, checked to 0..65535.
    addNumber(*beep, "TONE", a->tone, 0, 65535, "Tone")->required();
    beep->callback([&session, a] {
        runModuleOperation(session, "beep", [&](modproto_handle h) {
            return call(
                [&](int32_t* r) { HMIBeep(h, session.address(), a->tone, session.checksum(), r); });
        });
    });
    auto* led = app.add_subcommand("led", "The panel's user LED on or off");
    addOnOff(*led, "STATE", a->on, "LED")->required();
    led->callback([&session, a] {
        runModuleOperation(session, "led", [&](modproto_handle h) {
            return call([&](int32_t* r) {
                HMISetUserLed(h, session.address(), a->on, session.checksum(), r);
            });
        });
    });

    auto* di = app.add_subcommand("di", "Read the panel's discrete inputs");
    di->add_flag("--sampled", a->sampled,
                 "Read the inputs as the last \"sample\" broadcast latched them");
    di->callback([&session, a] {
        runModuleOperation(session, "di", [&](modproto_handle h) {
            uint8_t bits = 0, isNew = 0;
            const int32_t result = call([&](int32_t* r) {
                if (a->sampled)
                    HMIReadSynchroniseSample(h, session.address(), &bits, &isNew,
                                             session.checksum(), r);
                else
                    HMIReadDI(h, session.address(), &bits, session.checksum(), r);
            });
            if (result != MODPROTO_OK) return result;
            // Input 1 first, one 0 or 1 each (dio read lists bytes).
            nlohmann::json inputs = nlohmann::json::array();
            // Bit 0 is input 1: bits 0x05 gives [1,0,1,0,0,0,0,0], and people see the byte in hex.
            for (int input = 0; input < 8; ++input)
                inputs.push_back((bits >> input) & 1);
            session.output.add("inputs", inputs, "0x" + tracedecode::hexText(bits, 2));
            // "new_sample" appears only with --sampled, true when the panel's flag is nonzero.
            if (a->sampled) session.output.add("new_sample", isNew != 0);
            return result;
        });
    });
    app.add_subcommand("sample", "Broadcast: every module latches its inputs now (DCON; no reply)")
        ->callback([&session] {
            // -1 as the module follows Output::begin's convention for a broadcast, so no "address"
            // is printed.
            runOperation(session, "sample", -1, [&](modproto_handle h) {
                return call([&](int32_t* r) { SynchroniseSample(h, session.checksum(), r); });
            });
        });

    auto* outputs = app.add_subcommand("do", "Set the panel's discrete outputs");
    // BITS is sent as given. --high-nibble only passes 1 to HMISetDO, which reads the outputs from
    // the upper four bits.
    addNumber(*outputs, "BITS", a->bits, 0, 255, "Output bits, bit 0 is output 1")->required();
    outputs->add_flag("--high-nibble", a->highNibble,
                      "Take the outputs from the high four bits (MODBUS)");
    outputs->callback([&session, a] {
        runModuleOperation(session, "do", [&](modproto_handle h) {
            return call([&](int32_t* r) {
                HMISetDO(h, session.address(), a->bits, a->highNibble ? 1 : 0, session.checksum(),
                         r);
            });
        });
    });
}

} // namespace

void addPanelCommands(CLI::App& app, Session& session) {
    addLcd(app, session);
    addKeys(app, session);
    addSounds(app, session);
}

} // namespace modctl
