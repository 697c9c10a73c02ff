/*
 * Turns the bytes of one DCON frame into a readable summary and, where it can, the module's
 * address. DescribeDconFrame drops a trailing CR, lets ChecksumVerdict check and strip a trailing
 * two-digit checksum, and then passes the body to DescribeRequest for sent frames or DescribeReply
 * for received ones. The checksum verdict is appended to the text, followed by a note when the CR
 * was missing.
 */
#include "dcon_frame_text.h"

#include "frame_text.h"
#include "text_format.h"

#include <dcon/checksum.h>
#include <modproto.h>

namespace {

bool IsHexDigit(char c) {
    // Only uppercase hex digits count, so a lowercase pair like "1f" is not read as an address or
    // a checksum.
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}

// Reads two hex digits starting at `at`. For example, "$1F..." with `at` = 1 gives 0x1F = 31, and
// a body too short for both digits gives no address.
std::optional<int> AddressAt(const QByteArray& body, qsizetype at) {
    if (body.size() < at + 2 || !IsHexDigit(body[at]) || !IsHexDigit(body[at + 1]))
        return std::nullopt;
    return HexDigitValue(QLatin1Char(body[at])) * 16 + HexDigitValue(QLatin1Char(body[at + 1]));
}

// Takes the checksum off `body` when it is there and right.
QString ChecksumVerdict(QByteArray& body, FrameDirection direction, int readResult) {
    const qsizetype n = body.size();
    // Requires at least one byte before the two checksum digits, and the sum covers every byte
    // except those two.
    if (n >= 3 && IsHexDigit(body[n - 2]) && IsHexDigit(body[n - 1])) {
        const uint8_t sum = modproto::dcon::checksumOf(
            reinterpret_cast<const uint8_t*>(body.constData()), static_cast<std::size_t>(n - 2));
        if (body[n - 2] == modproto::dcon::kHexDigits[sum >> 4] &&
            body[n - 1] == modproto::dcon::kHexDigits[sum & 0x0F]) {
            body.chop(2);
            return QStringLiteral("КС верна");
        }
    }
    // A received frame that the library rejected for its checksum is reported as wrong. Otherwise
    // a frame without a matching digit pair counts as having no checksum, because its last bytes
    // may just be data.
    if (direction == FrameDirection::Received && readResult == MODPROTO_BAD_CHECKSUM)
        return QStringLiteral("КС неверна");
    return QStringLiteral("без КС");
}

QString DataText(const QByteArray& data) {
    return data.isEmpty() ? QString() : QStringLiteral(", данные «%1»").arg(FrameText(data));
}

FrameSummary DescribeRequest(const QByteArray& body) {
    const char lead = body.isEmpty() ? '\0' : body[0];
    if (lead != '$' && lead != '#' && lead != '%' && lead != '@' && lead != '~')
        return {QStringLiteral("не команда DCON"), std::nullopt};
    FrameSummary summary;
    QString target;
    // "**" in place of the address is a broadcast to every module, so the summary carries no
    // address.
    if (body.mid(1, 2) == "**") {
        target = QStringLiteral("всем");
    } else {
        summary.address = AddressAt(body, 1);
        if (!summary.address) return {QStringLiteral("команда %1 без адреса").arg(lead), {}};
        target = QStringLiteral("модуль ") + HexText(*summary.address, 2);
    }
    // "$" and "~" commands are named by their first character; the other
    // leads carry only parameters after the address.
    QByteArray command(1, lead);
    QByteArray data = body.mid(3);
    if ((lead == '$' || lead == '~') && !data.isEmpty()) {
        command += data[0];
        data.remove(0, 1);
    }
    summary.text = target + QStringLiteral(", команда ") + FrameText(command) + DataText(data);
    return summary;
}

FrameSummary DescribeReply(const QByteArray& body) {
    const char verdict = body.isEmpty() ? '\0' : body[0];
    FrameSummary summary;
    // '!' accepts and '?' refuses. When no valid address follows, everything after the verdict
    // character is shown as data.
    if (verdict == '!' || verdict == '?') {
        summary.address = AddressAt(body, 1);
        const QString what = verdict == '!' ? QStringLiteral("принято") : QStringLiteral("отказ");
        summary.text = QStringLiteral("ответ %1 (%2)").arg(verdict).arg(what);
        if (summary.address) {
            summary.text += QStringLiteral(", модуль ") + HexText(*summary.address, 2);
            summary.text += DataText(body.mid(3));
        } else {
            summary.text += DataText(body.mid(1));
        }
        return summary;
    }
    if (verdict == '>') {
        summary.text = QStringLiteral("ответ > (данные)") + DataText(body.mid(1));
        return summary;
    }
    summary.text = QStringLiteral("ответ") + DataText(body);
    return summary;
}

} // namespace

FrameSummary DescribeDconFrame(const QByteArray& bytes, FrameDirection direction, int readResult) {
    QByteArray body = bytes;
    // The CR is taken off before the checksum check so that it is not mistaken for part of the
    // checksum digits.
    const bool endsWithCr = body.endsWith('\r');
    if (endsWithCr) body.chop(1);
    const QString checksum = ChecksumVerdict(body, direction, readResult);
    FrameSummary summary =
        direction == FrameDirection::Sent ? DescribeRequest(body) : DescribeReply(body);
    summary.text += QStringLiteral("; ") + checksum;
    if (!endsWithCr) summary.text += QStringLiteral("; без CR");
    return summary;
}
