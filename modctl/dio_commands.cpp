// SPDX-License-Identifier: GPL-3.0-or-later
// Discrete I/O modules: four bytes of lines, their configuration, inputs and
// outputs.
#include "arguments.h"
#include "commands.h"

#include <tracedecode/frame_text.h>

#include <array>
#include <memory>

namespace modctl {

namespace {

// The four bytes as JSON numbers and as "0x12 0x34 0x56 0x07".
void addBytes(Output& out, const std::string& key, const std::array<uint8_t, 4>& bytes) {
    // Each byte goes into the JSON list as a number and into the text as two hex digits; only the
    // first has no leading space, so {0x12, 0x34, 0x56, 0x07} reads "0x12 0x34 0x56 0x07".
    nlohmann::json list = nlohmann::json::array();
    std::string text;
    for (uint8_t byte : bytes) {
        list.push_back(byte);
        text += (text.empty() ? "0x" : " 0x") + tracedecode::hexText(byte, 2);
    }
    out.add(key, list, text);
}

// `dio NAME`: one operation filling four bytes shown under `key`.
void addReading(CLI::App& dio, Session& session, const std::string& name,
                const std::string& description, const std::string& key,
                void (*operation)(modproto_handle, uint8_t, uint8_t*, uint8_t, int32_t*)) {
    dio.add_subcommand(name, description)->callback([&session, name, key, operation] {
        runModuleOperation(session, "dio " + name, [&](modproto_handle h) {
            // Zeroed so the array is defined whatever the call leaves in it; its bytes are shown
            // only when the result is MODPROTO_OK.
            std::array<uint8_t, MODPROTO_DIO_BYTES> bytes{};
            const int32_t result = call([&](int32_t* r) {
                operation(h, session.address(), bytes.data(), session.checksum(), r);
            });
            if (result == MODPROTO_OK) addBytes(session.output, key, bytes);
            return result;
        });
    });
}

} // namespace

void addDioCommands(CLI::App& app, Session& session) {
    auto* dio = app.add_subcommand("dio", "Discrete I/O modules (DCON)");
    // A bare "dio" with none of config, read or write fails the parse.
    dio->require_subcommand(1);
    addReading(*dio, session, "config",
               "Read which lines are inputs and which outputs (probing them if need be)", "config",
               &DIORetDIDOCfg);
    addReading(*dio, session, "read", "Read the input lines", "inputs", &DIOReadDI);

    // Shared so the four bytes outlive this function: the BYTE options fill them during the parse,
    // and the write callback, which holds its own copy of the pointer, sends them afterwards.
    auto out = std::make_shared<std::array<uint8_t, MODPROTO_DIO_BYTES>>();
    auto* write = dio->add_subcommand("write", "Set the output lines: four bytes, byte 3 of "
                                               "three lines");
    addNumber(*write, "BYTE0", (*out)[0], 0, 255, "Lines 0..7")->required();
    addNumber(*write, "BYTE1", (*out)[1], 0, 255, "Lines 8..15")->required();
    addNumber(*write, "BYTE2", (*out)[2], 0, 255, "Lines 16..23")->required();
    addNumber(*write, "BYTE3", (*out)[3], 0, 7, "Lines 24..26")->required();
    write->callback([&session, out] {
        runModuleOperation(session, "dio write", [&](modproto_handle h) {
            return call([&](int32_t* r) {
                // The bytes go to the module at the global --address in array order, BYTE0 first.
                DIOSetDO(h, session.address(), out->data(), session.checksum(), r);
            });
        });
    });
}

} // namespace modctl
