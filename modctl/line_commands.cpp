// SPDX-License-Identifier: GPL-3.0-or-later
// Operations on the line itself rather than one module's function: a raw
// frame, the converter's echo test, MODBUS diagnostics, the versions.
#include "arguments.h"
#include "commands.h"

#include <package_version.h>

#include <tracedecode/frame_text.h>

#include <array>
#include <iostream>
#include <memory>

namespace modctl {

namespace {

// "01 03 00 00" or "01030000" -> bytes; nullopt for anything else.
std::optional<std::string> hexBytes(const std::string& text) {
    // Spaces and colons are only separators and are dropped, so "01 03 00 00" and "01:03:00:00"
    // both become "01030000".
    std::string digits;
    for (char c : text)
        if (c != ' ' && c != ':') digits += c;
    // An empty text or an odd count of digits fails, since each byte needs two digits.
    if (digits.empty() || digits.size() % 2 != 0) return std::nullopt;
    std::string bytes;
    for (std::size_t i = 0; i < digits.size(); i += 2) {
        // Each pair is read as a hexadecimal number, so it lands in 0 to 255; any pair that is not
        // hex digits fails the whole text.
        const auto value = parseWholeNumber("0x" + digits.substr(i, 2));
        if (!value) return std::nullopt;
        bytes += static_cast<char>(*value);
    }
    return bytes;
}

void addRaw(CLI::App& app, Session& session) {
    struct Args {
        std::string send;
        bool hex = false;
        bool appendChecksum = false;
    };
    // Shared so the parsed values reach the callback after this function has returned.
    auto a = std::make_shared<Args>();
    auto* raw =
        app.add_subcommand("raw", "Send a raw frame and print what comes back within the time-out");
    raw->add_option("SEND", a->send,
                    "The frame: DCON text such as '$01M' (a CR is added when it has none), or "
                    "hexadecimal bytes with --hex. MODBUS: the frame without its CRC")
        ->required();
    raw->add_flag("--hex", a->hex, "SEND is hexadecimal bytes ('01 03 00 00 00 01')");
    raw->add_flag("--append-checksum", a->appendChecksum,
                  "DCON: put the checksum before the CR and check the reply's (MODBUS: the "
                  "library always appends and checks the CRC)");
    raw->callback([&session, a] {
        std::string frame;
        if (a->hex) {
            const auto bytes = hexBytes(a->send);
            if (!bytes)
                throw CLI::ValidationError("SEND", "'" + a->send +
                                                       "' is not hexadecimal bytes (two digits "
                                                       "each)");
            frame = *bytes;
        } else {
            frame = moduleText("SEND", a->send, MODPROTO_READ_MAX);
            // A DCON frame ends with CR, so one is added when it is missing; a MODBUS frame is
            // sent as given.
            if (!session.modbus() && !frame.ends_with('\r')) frame += '\r';
        }
        // Checked after the CR is added, so the CR counts; for --hex this is the only length
        // check.
        if (frame.size() > MODPROTO_READ_MAX)
            throw CLI::ValidationError("SEND", "longer than " + std::to_string(MODPROTO_READ_MAX) +
                                                   " bytes");
        // Only --append-checksum decides this; the global checksum setting plays no part.
        const uint8_t checksum = a->appendChecksum ? 1 : 0;
        runOperation(session, "raw", -1, [&](modproto_handle h) {
            // Room for the checksum or CRC the send adds.
            std::array<uint8_t, MODPROTO_READ_MAX + 2> buffer{};
            // The frame fits because its size was checked above; the two spare bytes stay free for
            // the checksum or CRC.
            std::copy(frame.begin(), frame.end(), buffer.begin());
            const int32_t sent = call([&](int32_t* r) {
                PSend(h, buffer.data(), static_cast<int32_t>(frame.size()), checksum, r);
            });
            if (sent != MODPROTO_OK) return sent;
            std::array<uint8_t, MODPROTO_READ_MAX> reply{};
            int32_t length = 0;
            const int32_t read =
                call([&](int32_t* r) { PRead(h, reply.data(), &length, checksum, r); });
            // A reply with a bad checksum is still shown, so the damaged bytes can be seen, and
            // its result still sets the exit status; a negative length is treated as an empty
            // reply.
            if (read == MODPROTO_OK || read == MODPROTO_BAD_CHECKSUM) {
                const std::string bytes(reinterpret_cast<const char*>(reply.data()),
                                        static_cast<std::size_t>(std::max(length, 0)));
                session.output.add("reply_hex", tracedecode::frameHex(bytes));
                session.output.add("reply_text", tracedecode::frameText(bytes));
            }
            return read;
        });
    });
}

void addDiagnostics(CLI::App& app, Session& session) {
    auto sub = std::make_shared<uint8_t>(0);
    auto* diag = app.add_subcommand(
        "diag", "MODBUS diagnostics (function 8) with a sub-function; prints its data word");
    addNumber(*diag, "SUB", *sub, 0, 255,
              "Sub-function: 0 echo, 1 restart communications, 4 listen only, 10 clear "
              "counters, 11..18 counters")
        ->required();
    diag->callback([&session, sub] {
        runModuleOperation(session, "diag", [&](modproto_handle h) {
            int32_t value = 0;
            const int32_t result = call([&](int32_t* r) {
                MBDiagnosticResult(h, session.address(), *sub, &value, session.checksum(), r);
            });
            // The sub-function is shown even when the call fails.
            session.output.add("sub_function", *sub);
            if (result == MODPROTO_OK) session.output.add("value", value);
            return result;
        });
    });
}

} // namespace

void addLineCommands(CLI::App& app, Session& session) {
    addRaw(app, session);
    addDiagnostics(app, session);
    app.add_subcommand("echo", "Test the RS-485 converter: send \"E\" and expect it back")
        ->callback([&session] {
            runOperation(session, "echo", -1,
                         [&](modproto_handle h) { return call([&](int32_t* r) { Echo(h, r); }); });
        });
    app.add_subcommand("version", "Print the package version and the library's interface version")
        ->callback([&session] {
            // The output names no module (-1), and the exit status comes from ending it with
            // MODPROTO_OK.
            session.output.begin("version", -1);
            session.output.add("package_version", MODTEST_PACKAGE_VERSION);
            session.output.add("library_interface_version", libraryInterfaceVersion(session));
            session.fail(session.output.end(MODPROTO_OK));
        });
}

int32_t libraryInterfaceVersion(Session& session) {
    session.selectProtocol(); // the version is the selected protocol's answer
    return DllVer();
}

std::string versionText(Session& session) {
    // Adjacent literals join MODTEST_PACKAGE_VERSION into "modctl <version>" at compile time; the
    // interface version follows on a second line.
    return "modctl " MODTEST_PACKAGE_VERSION "\nlibmodproto interface version " +
           std::to_string(libraryInterfaceVersion(session)) + " (DllVer)";
}

} // namespace modctl
