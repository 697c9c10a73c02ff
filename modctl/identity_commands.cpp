// SPDX-License-Identifier: GPL-3.0-or-later
// Identity and configuration, status, watchdog and the power-on and safe
// values: the operations every module kind shares.
#include "arguments.h"
#include "commands.h"
#include "exit_codes.h"
#include "module_text.h"

#include <memory>

namespace modctl {

namespace {

// Reads one identity text; one the protocol does not have (-1) is told to
// people and left out of the JSON object, so that a key is always a string.
int32_t readText(Output& out, const std::string& key,
                 void (*read)(modproto_handle, uint8_t, char*, uint8_t, int32_t*),
                 modproto_handle h, const Session& session) {
    // Zeroed, so any byte the read leaves untouched is a NUL; the whole buffer size is handed to
    // moduleBufferText.
    char text[MODPROTO_TEXT_MAX] = {};
    const int32_t result =
        call([&](int32_t* r) { read(h, session.address(), text, session.checksum(), r); });
    // An unsupported text becomes a note for people only, and the result is reported as OK, so
    // info goes on to the next read instead of stopping.
    if (result == MODPROTO_NOT_SUPPORTED)
        out.note(key, "(not supported by this protocol)");
    else if (result == MODPROTO_OK)
        out.add(key, moduleBufferText(text, sizeof text));
    return result == MODPROTO_NOT_SUPPORTED ? MODPROTO_OK : result;
}

void addInfo(CLI::App& app, Session& session) {
    // Shared so the flag outlives this function: the parse sets it, and the callback, which holds
    // a copy of the pointer, reads it.
    auto panel = std::make_shared<bool>(false);
    auto* command = app.add_subcommand(
        "info", "Read the module's name, firmware version, serial number, configuration and type");
    command->add_flag("--panel", *panel,
                      "An operator panel: read its configuration without the type characters");
    command->callback([&session, panel] {
        runModuleOperation(session, "info", [&](modproto_handle h) {
            Output& out = session.output;
            // Name, firmware and serial are read in that order; the first failure other than "not
            // supported" ends the command with its result, and the configuration is then not read.
            for (const auto& [key, read] :
                 {std::pair{"name", &ReadModuleName}, std::pair{"firmware", &ReadModuleFirmVer},
                  std::pair{"serial", &ReadModuleSerialNum}})
                if (const int32_t r = readText(out, key, read, h, session); r != MODPROTO_OK)
                    return r;
            uint8_t configured = 0, checksumOn = 0;
            int32_t baud = 0;
            // Spaces by default; only ReadConfig fills the type characters, and with --panel they
            // are neither read nor shown.
            char type[2] = {' ', ' '};
            const int32_t result = call([&](int32_t* r) {
                if (*panel)
                    HMIReadConfig(h, session.address(), &configured, &baud, &checksumOn,
                                  session.checksum(), r);
                else
                    ReadConfig(h, session.address(), &configured, &type[0], &type[1], &baud,
                               &checksumOn, session.checksum(), r);
            });
            if (result != MODPROTO_OK) return result;
            out.add("configured_address", configured);
            if (!*panel) out.add("type", std::string(type, 2));
            out.add("baud", baud);
            // The checksum setting is left out for a panel under MODBUS and shown in every other
            // case.
            if (!(*panel && session.modbus())) out.add("checksum", checksumOn != 0);
            return result;
        });
    });
}

void addNames(CLI::App& app, Session& session) {
    auto name = std::make_shared<std::string>();
    auto* setName =
        app.add_subcommand("set-name", "Give the module a name (at most 20 characters)");
    setName->add_option("NAME", *name, "The new name (UTF-8; sent as Windows-1251)")->required();
    setName->callback([&session, name] {
        // This fails the command when a character has no Windows-1251 byte or the name exceeds
        // MODPROTO_NAME_SIZE bytes, and it runs before the line is opened, so nothing is sent. A
        // 5-byte name is then padded with 15 NULs.
        std::string bytes = moduleText("NAME", *name, MODPROTO_NAME_SIZE);
        bytes.resize(MODPROTO_NAME_SIZE, '\0'); // exactly 20 bytes go out
        runModuleOperation(session, "set-name", [&](modproto_handle h) {
            return call([&](int32_t* r) {
                SetModuleName(h, session.address(), bytes.data(), session.checksum(), r);
            });
        });
    });

    auto serial = std::make_shared<std::string>();
    auto* setSerial = app.add_subcommand(
        "set-serial", "Write a serial number (modules keep theirs: always not supported)");
    setSerial->add_option("TEXT", *serial, "The serial number")->required();
    setSerial->callback([&session, serial] {
        // Checked against MODPROTO_TEXT_MAX and sent NUL-terminated through c_str(), without the
        // padding set-name uses.
        const std::string bytes = moduleText("TEXT", *serial, MODPROTO_TEXT_MAX);
        runModuleOperation(session, "set-serial", [&](modproto_handle h) {
            return call([&](int32_t* r) {
                SetModuleSerial(h, session.address(), bytes.c_str(), session.checksum(), r);
            });
        });
    });
}

void addSetAddress(CLI::App& app, Session& session) {
    struct Args {
        uint8_t newAddress = 0;
        int32_t newBaud = 0;
        std::optional<uint8_t> newChecksum;
        bool panel = false;
    };
    // Shared so the parsed values outlive this function and reach the callback.
    auto args = std::make_shared<Args>();
    auto* command = app.add_subcommand(
        "set-address",
        "Give the module a new address, baud rate and checksum setting (they take effect when "
        "the module is restarted)");
    addNumber(*command, "NEW_ADDRESS", args->newAddress, 0, 255, "The new address")->required();
    // Stays 0 when the option is not given, and the callback then takes the global --baud.
    command->add_option("--new-baud", args->newBaud, "The new baud rate (default: --baud)")
        ->check(CLI::IsMember(baudRates()));
    command
        ->add_option_function<std::string>(
            "--new-checksum",
            [args](const std::string& text) {
                // Only the exact words "on" and "off" are accepted; "On" fails the parse.
                if (text != "on" && text != "off")
                    throw CLI::ValidationError("--new-checksum",
                                               "'" + text + "' is neither on nor off");
                args->newChecksum = text == "on";
            },
            "The new checksum setting [on|off] (default: --checksum)")
        ->type_name("on|off");
    command->add_flag("--panel", args->panel,
                      "The module is an operator panel (always so under MODBUS)");
    command->callback([&session, args] {
        // A zero baud means --new-baud was not given, so the line's own baud is kept.
        const int32_t baud = args->newBaud != 0 ? args->newBaud : session.options.baud;
        // Without --new-checksum the module keeps the line's present setting. With it, the request
        // itself still goes out under session.checksum(), because the new setting is only stored
        // for the restart.
        const uint8_t checksum = args->newChecksum.value_or(session.checksum());
        runModuleOperation(session, "set-address", [&](modproto_handle h) {
            // Under MODBUS the panel form is used whatever --panel says.
            const bool panel = args->panel || session.modbus();
            const int32_t result = call([&](int32_t* r) {
                (panel ? HMIChangeAddrBaud : ADCChangeAddrBaud)(
                    h, session.address(), args->newAddress, baud, checksum, session.checksum(), r);
            });
            // The hint about --panel is given only for MODPROTO_MODULE_ERROR without the panel
            // form; every failure returns its own result.
            if (!succeeded(result)) {
                // Panels and keypad modules take the change in another form
                // and refuse this one.
                if (result == MODPROTO_MODULE_ERROR && !panel)
                    session.output.setReason(
                        "an operator panel or keypad module takes the change only with --panel");
                return result;
            }
            // What the module now holds, to take effect at its restart.
            session.output.add("new_address", args->newAddress);
            // The baud shown is the one sent: --new-baud, or the global --baud when that was 0.
            session.output.add("new_baud", baud);
            session.output.add("new_checksum", checksum != 0);
            // Every module needs the restart, whatever its kind reports.
            return int32_t{MODPROTO_RESTART_NEEDED};
        });
    });
}

void addStatus(CLI::App& app, Session& session) {
    app.add_subcommand("status", "Read the module's status: whether its host watchdog expired")
        ->callback([&session] {
            runModuleOperation(session, "status", [&](modproto_handle h) {
                uint8_t expired = 0;
                const int32_t result = call([&](int32_t* r) {
                    ReadModuleStatus(h, session.address(), &expired, session.checksum(), r);
                });
                // The module's byte counts as expired when it is non-zero.
                if (result == MODPROTO_OK) session.output.add("watchdog_expired", expired != 0);
                return result;
            });
        });
    app.add_subcommand("reset-status", "Clear the module's status (the expired watchdog)")
        ->callback([&session] {
            runModuleOperation(session, "reset-status", [&](modproto_handle h) {
                return call([&](int32_t* r) {
                    ResetModuleStatus(h, session.address(), session.checksum(), r);
                });
            });
        });
}

void addWatchdog(CLI::App& app, Session& session) {
    auto* watchdog = app.add_subcommand("watchdog", "The host watchdog");
    // One of get, set or host-ok is required.
    watchdog->require_subcommand(1);
    watchdog->add_subcommand("get", "Read the watchdog's time-out and whether it is on")
        ->callback([&session] {
            runModuleOperation(session, "watchdog get", [&](modproto_handle h) {
                uint8_t value = 0, enabled = 0;
                const int32_t result = call([&](int32_t* r) {
                    ReadWDTValue(h, session.address(), &value, &enabled, session.checksum(), r);
                });
                if (result == MODPROTO_OK) {
                    session.output.add("value", value);
                    session.output.add("enabled", enabled != 0);
                }
                return result;
            });
        });
    struct SetArgs {
        uint8_t value = 0;
        bool disable = false;
    };
    auto args = std::make_shared<SetArgs>();
    auto* set = watchdog->add_subcommand("set", "Set the watchdog's time-out and switch it on");
    // In tenths of a second: 25 sets a time-out of 2.5 s, and 255 gives the longest, 25.5 s.
    addNumber(*set, "VALUE", args->value, 0, 255, "Time-out in tenths of a second")->required();
    set->add_flag("--disable", args->disable, "Store the value with the watchdog off");
    set->callback([&session, args] {
        runModuleOperation(session, "watchdog set", [&](modproto_handle h) {
            return call([&](int32_t* r) {
                // The fourth argument switches the watchdog on (1), unless --disable stores the
                // value with it off (0).
                SetWDTValue(h, session.address(), args->value, args->disable ? 0 : 1,
                            session.checksum(), r);
            });
        });
    });
    watchdog->add_subcommand("host-ok", "Broadcast \"host alive\" to every module (no reply)")
        ->callback([&session] {
            // A broadcast names no module, so runOperation gets -1 instead of the global
            // --address.
            runOperation(session, "watchdog host-ok", -1, [&](modproto_handle h) {
                return call([&](int32_t* r) { HostOK(h, session.checksum(), r); });
            });
        });
}

void addSafeValues(CLI::App& app, Session& session) {
    auto powerOn = std::make_shared<bool>(false);
    auto* command = app.add_subcommand(
        "safe-values", "Make the present outputs the module's safe value (or power-on value)");
    command->add_flag("--power-on", *powerOn, "Store them as the power-on value instead");
    command->callback([&session, powerOn] {
        runModuleOperation(session, "safe-values", [&](modproto_handle h) {
            return call([&](int32_t* r) {
                // 1 stores the present outputs as the power-on value, 0 as the safe value.
                SetSafePupValue(h, session.address(), *powerOn ? 1 : 0, session.checksum(), r);
            });
        });
    });
}

} // namespace

// The callbacks run only after CLI11 has parsed, and they hold the Session by reference, so the
// Session must outlive the app.
void addIdentityCommands(CLI::App& app, Session& session) {
    addInfo(app, session);
    addNames(app, session);
    addSetAddress(app, session);
    addStatus(app, session);
    addWatchdog(app, session);
    addSafeValues(app, session);
}

} // namespace modctl
