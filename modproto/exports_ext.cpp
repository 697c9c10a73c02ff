// SPDX-License-Identifier: LGPL-2.1-or-later
// The extension interface (modproto_ext.h): result texts, what a program sets
// for a port, why the last open failed, the line-address grammar, the line
// speeds, the frame checks, lock holders and the program's trace sinks.
// (modproto_selected_protocol lives with the selection, in exports.cpp.)
#include "include/modproto_ext.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "channel/baud_rates.h"
#include "channel/device_modes.h"
#include "channel/line_address.h"
#include "channel/line_lock.h"
#include "channel/open_failure.h"
#include "channel/port_settings.h"
#include "channel/serial_channel.h"
#include "dcon/checksum.h"
#include "modbus/crc.h"
#include "result_text.h"
#include "trace/program_sinks.h"

namespace {

// A line text of kLineMax bytes or more is refused, so at most 255 characters are stored as a
// port's line.
constexpr std::size_t kLineMax = 256;

// `text` into `out` of `size` bytes, terminated and cut to fit.
void copyText(const std::string& text, char* out, std::size_t size) {
    // A null buffer or a zero size writes nothing; without this check, size - 1 would wrap around
    // for a size of 0.
    if (!out || size == 0) return;
    // The text is cut to leave room for the terminator: "abc" into 3 bytes copies "ab" and then
    // '\0'.
    const std::size_t length = std::min(text.size(), size - 1);
    std::memcpy(out, text.data(), length);
    out[length] = '\0';
}

} // namespace

extern "C" {

const char* modproto_result_text(int32_t code) {
    return modproto::resultText(code);
}

const char* modproto_ext_result_text(int32_t code) {
    return modproto::extensionResultText(code);
}

int32_t modproto_set_port_line(uint8_t port, const char* line) {
    modproto::PortSettings* settings = modproto::portSettings(port);
    if (!settings) return MODPROTO_EXT_BAD_PORT;
    // A null or empty line clears the program's line setting instead of storing an empty text.
    if (!line || !*line) {
        settings->line.reset();
        return MODPROTO_EXT_OK;
    }
    if (std::strlen(line) >= kLineMax) return MODPROTO_EXT_BAD_VALUE;
    settings->line = line;
    return MODPROTO_EXT_OK;
}

int32_t modproto_set_port_option(uint8_t port, int32_t option, int32_t state) {
    modproto::PortSettings* settings = modproto::portSettings(port);
    if (!settings) return MODPROTO_EXT_BAD_PORT;
    // The state is -1 to clear the program's setting, 0 to turn the option off, or 1 to turn it
    // on.
    if (state < -1 || state > 1) return MODPROTO_EXT_BAD_VALUE;
    // The option picks which optional field of the settings to change; an unknown option leaves
    // the target null.
    std::optional<bool>* target =
        option == MODPROTO_OPTION_ECHO_SUPPRESSION    ? &settings->echoSuppression
        : option == MODPROTO_OPTION_RS485             ? &settings->rs485
        : option == MODPROTO_OPTION_LATE_ANSWER_GUARD ? &settings->lateAnswerGuard
                                                      : nullptr;
    if (!target) return MODPROTO_EXT_BAD_VALUE;
    if (state < 0)
        target->reset();
    else
        *target = state == 1;
    return MODPROTO_EXT_OK;
}

int32_t modproto_port_option(uint8_t port, int32_t option) {
    if (!modproto::portSettings(port)) return MODPROTO_EXT_NOT_FOUND;
    // The answer comes from PortOptions::forPort, not from the raw settings, so an option the
    // program left unset still reads as 1 or 0.
    const modproto::PortOptions options = modproto::PortOptions::forPort(port);
    if (option == MODPROTO_OPTION_ECHO_SUPPRESSION) return options.echoSuppression ? 1 : 0;
    if (option == MODPROTO_OPTION_RS485) return options.rs485 ? 1 : 0;
    if (option == MODPROTO_OPTION_LATE_ANSWER_GUARD) return options.lateAnswerGuard ? 1 : 0;
    return MODPROTO_EXT_NOT_FOUND;
}

int32_t modproto_port_line(uint8_t port, char* text, size_t size) {
    if (!modproto::portSettings(port)) return MODPROTO_EXT_NOT_FOUND;
    // devicePath gives the port's line text, which modproto_port_line reports in place of the
    // stored setting.
    const std::string line = modproto::TSerialChannel::devicePath(port);
    copyText(line, text, size);
    // The returned value is the full length, not the count copied, so a caller can detect a cut: a
    // 10-character path into 8 bytes copies 7 and returns 10.
    return static_cast<int32_t>(line.size());
}

int32_t modproto_line_kind(const char* text, char* host, size_t hostSize, uint16_t* tcpPort) {
    // A null text is parsed as an empty one, and host and port are written whatever kind results.
    const modproto::LineAddress address = modproto::LineAddress::parse(text ? text : "");
    copyText(address.host, host, hostSize);
    if (tcpPort) *tcpPort = address.port;
    switch (address.kind) {
    case modproto::LineAddress::Kind::LocalDevice:
        return MODPROTO_LINE_DEVICE;
    case modproto::LineAddress::Kind::Rfc2217:
        return MODPROTO_LINE_RFC2217;
    case modproto::LineAddress::Kind::RawTcp:
        return MODPROTO_LINE_TCP;
    case modproto::LineAddress::Kind::Malformed:
        // Malformed leaves the switch and reaches the final return, as any kind not listed would.
        break;
    }
    return MODPROTO_LINE_MALFORMED;
}

int32_t modproto_last_open_failure(modproto_open_failure* failure) {
    const modproto::OpenFailure& why = modproto::lastOpenFailure();
    if (failure) {
        *failure = modproto_open_failure{};
        failure->kind = why.kind;
        failure->port = why.port;
        failure->error = why.error;
        failure->lock_pid = static_cast<int32_t>(why.lockPid);
        failure->group_id = why.groupId;
        failure->file_type = why.fileType;
        copyText(why.line, failure->line, sizeof failure->line);
        copyText(why.detail, failure->detail, sizeof failure->detail);
        copyText(why.text(), failure->text, sizeof failure->text);
    }
    // The failure kind is returned even when no struct was passed.
    return why.kind;
}

size_t modproto_baud_rates(int32_t* rates, size_t capacity) {
    const std::size_t count = modproto::kBaudRates.size();
    // At most capacity rates are copied, but the full count is returned, so a call with null rates
    // asks for the size alone.
    if (rates) std::copy_n(modproto::kBaudRates.begin(), std::min(capacity, count), rates);
    return count;
}

uint16_t modproto_crc16(const uint8_t* bytes, size_t length) {
    // A null buffer yields 0 without computing anything; modproto_dcon_checksum does the same.
    return bytes ? modproto::modbus::crc16(bytes, length) : 0;
}

uint8_t modproto_dcon_checksum(const uint8_t* bytes, size_t length) {
    return bytes ? modproto::dcon::checksumOf(bytes, length) : 0;
}

int32_t modproto_lock_holder(const char* device) {
    // A null or empty device name yields 0 without consulting the lock.
    if (!device || !*device) return 0;
    return static_cast<int32_t>(modproto::TLineLock::liveHolder(device));
}

int32_t modproto_set_trace_callback(modproto_trace_callback callback, void* user) {
    modproto::ProgramTraceSinks& sinks = modproto::programTraceSinks();
    sinks.callback = callback;
    // The user pointer is kept only while a callback is set, so clearing the callback also drops
    // it.
    sinks.user = callback ? user : nullptr;
    return MODPROTO_EXT_OK;
}

int32_t modproto_set_trace_descriptor(int32_t fd) {
    modproto::TraceWriter& descriptor = modproto::programTraceSinks().descriptor;
    // A negative descriptor detaches the trace descriptor sink.
    if (fd < 0) {
        descriptor.attach(-1);
        return MODPROTO_EXT_OK;
    }
    // The sink attaches a duplicate, not the caller's descriptor; if duplication fails, the
    // previous sink stays attached and BAD_VALUE is returned.
    const int copy = modproto::TraceWriter::duplicate(fd);
    if (copy < 0) return MODPROTO_EXT_BAD_VALUE;
    descriptor.attach(copy);
    return MODPROTO_EXT_OK;
}

} // extern "C"
