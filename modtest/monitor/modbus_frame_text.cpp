/*
 * Builds the monitor's one-line reading of a MODBUS RTU frame. DescribeModbusFrame takes the
 * module from byte 0 and the function from byte 1, and treats everything between them and the
 * final two CRC bytes as data. It joins the module, then either the exception (named by
 * ModbusExceptionName) or the function (named by FunctionName) with DataText's reading of the
 * data, and ends with whether the CRC checks out. The address is reported for every frame long
 * enough to hold one.
 */
#include "modbus_frame_text.h"

#include "text_format.h"

#include <QStringList>

#include <modbus/crc.h>
#include <modbus/register_map.h>

namespace {

namespace function = modproto::modbus::function;
// Not among the panel's functions, but other modules on a bus answer it.
constexpr int kReadHoldingRegisters = 0x03;

// The CRC is the frame's last two bytes, and it is never part of the data.
constexpr qsizetype kCrcSize = 2;

QString FunctionName(int code) {
    switch (code) {
    case function::kReadCoils:
        return QStringLiteral("Read Coils");
    case function::kReadDiscreteInputs:
        return QStringLiteral("Read Discrete Inputs");
    case kReadHoldingRegisters:
        return QStringLiteral("Read Holding Registers");
    case function::kReadInputRegisters:
        return QStringLiteral("Read Input Registers");
    case function::kWriteSingleCoil:
        return QStringLiteral("Write Single Coil");
    case function::kWriteSingleRegister:
        return QStringLiteral("Write Single Register");
    case function::kReadExceptionStatus:
        return QStringLiteral("Read Exception Status");
    case function::kDiagnostics:
        return QStringLiteral("Diagnostics");
    case function::kParameter:
        return QStringLiteral("параметр модуля");
    case function::kWriteMultipleCoils:
        return QStringLiteral("Write Multiple Coils");
    case function::kWriteMultipleRegisters:
        return QStringLiteral("Write Multiple Registers");
    case function::kReportSlaveId:
        return QStringLiteral("Report Slave ID");
    default:
        return QString();
    }
}

// A big-endian 16-bit value at `at`; callers first check that at + 1 lies inside the data. Bytes
// 00 6B give 107.
int Word(const QByteArray& data, qsizetype at) {
    return static_cast<uint8_t>(data[at]) << 8 | static_cast<uint8_t>(data[at + 1]);
}

// What the data of a request or a normal reply say, for the functions whose
// layout is fixed; empty when the layout is unknown or the data too short.
QString DataText(int code, const QByteArray& data, FrameDirection direction) {
    // Sent frames are requests and received ones replies, and for the read functions the two lay
    // out their data differently.
    const bool request = direction == FrameDirection::Sent;
    switch (code) {
    case function::kReadCoils:
    case function::kReadDiscreteInputs:
    case kReadHoldingRegisters:
    case function::kReadInputRegisters:
        // A read request holds a start address and a quantity: data 00 6B 00 03 give the address
        // word 0x006B and quantity 3.
        if (request && data.size() >= 4)
            return QStringLiteral("адрес %1, кол-во %2")
                .arg(HexText(Word(data, 0), 4))
                .arg(Word(data, 2));
        // A normal read reply starts with the count of data bytes that follow.
        if (!request && !data.isEmpty())
            return QStringLiteral("байтов %1").arg(static_cast<uint8_t>(data[0]));
        break;
    case function::kWriteSingleCoil:
    case function::kWriteSingleRegister:
        // The request and its echoed reply share one layout, so the direction is not checked.
        if (data.size() >= 4)
            return QStringLiteral("адрес %1, значение %2")
                .arg(HexText(Word(data, 0), 4), HexText(Word(data, 2), 4));
        break;
    case function::kWriteMultipleCoils:
    case function::kWriteMultipleRegisters:
        // The reply echoes the request's address and quantity, so both directions read the same.
        if (data.size() >= 4)
            return QStringLiteral("адрес %1, кол-во %2")
                .arg(HexText(Word(data, 0), 4))
                .arg(Word(data, 2));
        break;
    case function::kDiagnostics:
        // The sub-function word leads both the request and its echo.
        if (data.size() >= 2) return QStringLiteral("подфункция %1").arg(HexText(Word(data, 0), 4));
        break;
    case function::kReportSlaveId:
        // The request carries no data, so only the reply's leading byte count is shown.
        if (!request && !data.isEmpty())
            return QStringLiteral("байтов %1").arg(static_cast<uint8_t>(data[0]));
        break;
    default:
        break;
    }
    return QString();
}

} // namespace

QString ModbusExceptionName(int code) {
    switch (code) {
    case 1:
        return QStringLiteral("ILLEGAL FUNCTION");
    case 2:
        return QStringLiteral("ILLEGAL DATA ADDRESS");
    case 3:
        return QStringLiteral("ILLEGAL DATA VALUE");
    case 4:
        return QStringLiteral("SLAVE DEVICE FAILURE");
    case 5:
        return QStringLiteral("ACKNOWLEDGE");
    case 6:
        return QStringLiteral("SLAVE DEVICE BUSY");
    case 7:
        return QStringLiteral("NEGATIVE ACKNOWLEDGE");
    case 8:
        return QStringLiteral("MEMORY PARITY ERROR");
    case 10:
        return QStringLiteral("GATEWAY PATH UNAVAILABLE");
    case 11:
        return QStringLiteral("GATEWAY TARGET DEVICE FAILED TO RESPOND");
    default:
        return QString();
    }
}

FrameSummary DescribeModbusFrame(const QByteArray& bytes, FrameDirection direction) {
    // The shortest frame is an address, a function code and the CRC.
    if (bytes.size() < 2 + kCrcSize) return {QStringLiteral("короткий кадр"), std::nullopt};
    FrameSummary summary;
    summary.address = static_cast<uint8_t>(bytes[0]);
    const int code = static_cast<uint8_t>(bytes[1]);
    // For an 8-byte frame 01 03 00 6B 00 03 plus CRC, the data are the 4 bytes starting at index
    // 2.
    const QByteArray data = bytes.mid(2, bytes.size() - 2 - kCrcSize);
    QStringList parts{QStringLiteral("модуль ") + HexText(*summary.address, 2)};
    // A code above the flag is an exception reply, and subtracting the flag gives the request's
    // function. A code equal to the flag is read as an ordinary function.
    if (code > function::kExceptionFlag) {
        const int request = code - function::kExceptionFlag;
        QString exception = QStringLiteral("исключение");
        // A frame with no data byte shows just "исключение", without a number or name.
        if (!data.isEmpty()) {
            const int number = static_cast<uint8_t>(data[0]);
            exception += u' ' + HexText(number, 2);
            if (const QString name = ModbusExceptionName(number); !name.isEmpty())
                exception += u' ' + name;
        }
        parts << exception << QStringLiteral("на функцию ") + HexText(request, 2);
    } else {
        QString name = QStringLiteral("функция ") + HexText(code, 2);
        if (const QString known = FunctionName(code); !known.isEmpty()) name += u' ' + known;
        parts << name;
        // An unknown function, or data too short for its layout, leaves only the function's
        // number.
        if (const QString text = DataText(code, data, direction); !text.isEmpty()) parts << text;
    }
    // The check runs over the whole frame, including its own CRC bytes. Its verdict is appended
    // even when the rest could not be read.
    const bool crcRight =
        modproto::modbus::crcChecksOut(reinterpret_cast<const uint8_t*>(bytes.constData()),
                                       static_cast<std::size_t>(bytes.size()));
    summary.text = parts.join(QStringLiteral(", ")) +
                   (crcRight ? QStringLiteral("; CRC верна") : QStringLiteral("; CRC неверна"));
    return summary;
}
