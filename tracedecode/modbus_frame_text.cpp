// SPDX-License-Identifier: GPL-3.0-or-later
#include "tracedecode/modbus_frame_text.h"

#include "tracedecode/frame_text.h"

#include <modbus/register_map.h>
#include <modproto_ext.h>

namespace tracedecode {

namespace {

namespace function = modproto::modbus::function;
// Not among the panel's functions, but other modules on a bus answer it.
constexpr int kReadHoldingRegisters = 0x03;

// The two CRC bytes at the end of every RTU frame, left out of the data.
constexpr std::size_t kCrcSize = 2;

// The function's standard name; the panel's own parameter function is named
// in the vocabulary's words.
std::string_view functionName(int code, const FrameVocabulary& words) {
    // An unknown code gives an empty name, and the caller then shows only its hex number.
    switch (code) {
    case function::kReadCoils:
        return "Read Coils";
    case function::kReadDiscreteInputs:
        return "Read Discrete Inputs";
    case kReadHoldingRegisters:
        return "Read Holding Registers";
    case function::kReadInputRegisters:
        return "Read Input Registers";
    case function::kWriteSingleCoil:
        return "Write Single Coil";
    case function::kWriteSingleRegister:
        return "Write Single Register";
    case function::kReadExceptionStatus:
        return "Read Exception Status";
    case function::kDiagnostics:
        return "Diagnostics";
    case function::kParameter:
        return words.moduleParameter;
    case function::kWriteMultipleCoils:
        return "Write Multiple Coils";
    case function::kWriteMultipleRegisters:
        return "Write Multiple Registers";
    case function::kReportSlaveId:
        return "Report Slave ID";
    default:
        return {};
    }
}

// A big-endian 16-bit word: bytes 00 6B give 107. The caller must check that at + 1 is inside
// `data`.
int word(std::string_view data, std::size_t at) {
    return static_cast<uint8_t>(data[at]) << 8 | static_cast<uint8_t>(data[at + 1]);
}

// What the data of a request or a normal reply say, for the functions whose
// layout is fixed; empty when the layout is unknown or the data too short.
std::string dataText(int code, std::string_view data, FrameDirection direction,
                     const FrameVocabulary& words) {
    // Every case checks the data length before reading it, so a short frame falls through to the
    // empty result instead of reading past the end.
    const bool request = direction == FrameDirection::Sent;
    const auto addressAndCount = [&] {
        return words.address + hexText(word(data, 0), 4) + words.quantity +
               std::to_string(word(data, 2));
    };
    const auto byteCount = [&] {
        return words.byteCount + std::to_string(static_cast<uint8_t>(data[0]));
    };
    switch (code) {
    case function::kReadCoils:
    case function::kReadDiscreteInputs:
    case kReadHoldingRegisters:
    case function::kReadInputRegisters:
        // A read request's data 00 6B 00 03 gives address 006B and quantity 3. In a reply, the
        // first data byte is the byte count.
        if (request && data.size() >= 4) return addressAndCount();
        if (!request && !data.empty()) return byteCount();
        break;
    case function::kWriteSingleCoil:
    case function::kWriteSingleRegister:
        // Direction is not checked here, so a request and a reply are both read as an address and
        // a value.
        if (data.size() >= 4)
            return words.address + hexText(word(data, 0), 4) + words.value +
                   hexText(word(data, 2), 4);
        break;
    case function::kWriteMultipleCoils:
    case function::kWriteMultipleRegisters:
        // Only the address and count are shown in either direction; the values of a multiple write
        // are not described.
        if (data.size() >= 4) return addressAndCount();
        break;
    case function::kDiagnostics:
        // Only the first word, the sub-function, is shown; any data after it is not.
        if (data.size() >= 2) return words.subFunction + hexText(word(data, 0), 4);
        break;
    case function::kReportSlaveId:
        if (!request && !data.empty()) return byteCount();
        break;
    default:
        break;
    }
    return {};
}

} // namespace

// Codes 9, 0 and anything above 11 have no name and give "".
std::string_view modbusExceptionName(int code) {
    switch (code) {
    case 1:
        return "ILLEGAL FUNCTION";
    case 2:
        return "ILLEGAL DATA ADDRESS";
    case 3:
        return "ILLEGAL DATA VALUE";
    case 4:
        return "SLAVE DEVICE FAILURE";
    case 5:
        return "ACKNOWLEDGE";
    case 6:
        return "SLAVE DEVICE BUSY";
    case 7:
        return "NEGATIVE ACKNOWLEDGE";
    case 8:
        return "MEMORY PARITY ERROR";
    case 10:
        return "GATEWAY PATH UNAVAILABLE";
    case 11:
        return "GATEWAY TARGET DEVICE FAILED TO RESPOND";
    default:
        return {};
    }
}

FrameSummary describeModbusFrame(std::string_view bytes, FrameDirection direction,
                                 const FrameVocabulary& words) {
    // The shortest frame is an address, a function code and the CRC.
    if (bytes.size() < 2 + kCrcSize) return {words.shortFrame, std::nullopt};
    FrameSummary summary;
    // The first byte is always taken as the address, including 0.
    summary.address = static_cast<uint8_t>(bytes[0]);
    const int code = static_cast<uint8_t>(bytes[1]);
    // The data lies between the function code and the CRC; the size check above keeps its length
    // from going below zero.
    const std::string_view data = bytes.substr(2, bytes.size() - 2 - kCrcSize);
    std::string text = words.module + hexText(*summary.address, 2);
    // A code above kExceptionFlag is an exception reply, and the function it answers is the code
    // minus the flag. A code equal to the flag goes to the normal branch.
    if (code > function::kExceptionFlag) {
        text += std::string(", ") + words.exception;
        // The exception number is the first data byte; its name is added only when
        // modbusExceptionName knows it.
        if (!data.empty()) {
            const int number = static_cast<uint8_t>(data[0]);
            text += ' ' + hexText(number, 2);
            if (const std::string_view name = modbusExceptionName(number); !name.empty())
                (text += ' ') += name;
        }
        text += std::string(", ") + words.toFunction + hexText(code - function::kExceptionFlag, 2);
    } else {
        text += std::string(", ") + words.function + hexText(code, 2);
        if (const std::string_view known = functionName(code, words); !known.empty())
            (text += ' ') += known;
        // Functions with no fixed layout add no data part.
        if (const std::string part = dataText(code, data, direction, words); !part.empty())
            text += ", " + part;
    }
    // A frame that ends in its own CRC has a CRC of 0 over the whole of it.
    const bool crcRight =
        bytes.size() >= 2 &&
        modproto_crc16(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()) == 0;
    // The CRC verdict covers the raw bytes whichever branch described them.
    summary.text = text + "; " + (crcRight ? words.crcRight : words.crcWrong);
    return summary;
}

} // namespace tracedecode
