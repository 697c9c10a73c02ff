#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes the seed corpus of the trace_records target: every record form the
library writes (a frame sent, a read with bytes, silence, dropped records, a
long frame's "+N" tail), DCON and MODBUS, every byte value in the hexadecimal
fields, the time at the int64 limit, lines the format refuses and lines past
the reader's bound. An input is one byte choosing the chunk size (the byte
plus one; 0xFF: the whole stream at once), then the stream."""
import os

HERE = os.path.dirname(os.path.abspath(__file__))
LONGEST_LINE = 4096  # TraceLineReader::kLongestLine
WHOLE = 0xFF


def hexes(data):
    return " ".join("%02X" % b for b in data)


def crc16(data):
    crc = 0xFFFF
    for b in data:
        crc ^= b
        for _ in range(8):
            crc = (crc >> 1) ^ 0xA001 if crc & 1 else crc >> 1
    return data + bytes([crc & 0xFF, crc >> 8])


def dcon_sum(body):
    return body + b"%02X" % (sum(body) & 0xFF) + b"\r"


def record(time, port, direction, protocol, result, data, tail=None):
    line = "%s COM%d %s %s %d %s" % (time, port, direction, protocol, result, hexes(data))
    if tail:
        line += " +%d" % tail
    return line


def stream(lines):
    return "".join(line + "\n" for line in lines).encode()


def seeds():
    identity = crc16(bytes.fromhex("01 11 1F 01 FF 4F 50 58" + " 00" * 17 + " 31" * 8 + " 00"))
    dcon = [
        record("1.000000", 1, ">", "DCON", 0, b"$01M\r"),
        record("1.000100", 1, "<", "DCON", 0, b"!01OPXDISP\r"),
        record("1.000200", 2, ">", "DCON", 0, dcon_sum(b"$01M")),
        record("1.000300", 2, "<", "DCON", 19, b"!01HMI61\r"),
        record("1.000400", 3, ">", "DCON", 0, b"~**\r"),
        record("1.000500", 3, "<", "DCON", 21, b"?01\r"),
        record("1.000600", 4, ">", "DCON", 0, b"@030F\r"),
        record("1.000700", 4, "<", "DCON", 0, b">+1\xcf\xe0\x00"),
        "1.000800 COM4 < DCON 17 silence",
        record("1.000900", 1, ">", "DCON", 16, b"$01L", tail=1500),
    ]
    modbus = [
        record("2.000000", 1, ">", "MODBUS", 0, crc16(bytes.fromhex("01 11"))),
        record("2.000100", 1, "<", "MODBUS", 0, identity),
        record("2.000200", 2, ">", "MODBUS", 0, crc16(bytes.fromhex("07 02 00 00 00 08"))),
        record("2.000300", 2, "<", "MODBUS", 0, crc16(bytes.fromhex("01 83 02"))),
        record("2.000400", 3, "<", "MODBUS", 19, bytes.fromhex("01 11 C0 2D")),
        record("2.000500", 3, ">", "MODBUS", 0, crc16(bytes.fromhex("01 08 00 0B 00 00"))),
        record("2.000600", 4, ">", "MODBUS", 0, crc16(bytes.fromhex("01 06 00 91 03 E8"))),
        "2.000700 COM4 < MODBUS 17 silence",
        record("2.000800", 1, "<", "MODBUS", 0, identity[:20], tail=349),
    ]
    every_byte = bytes(range(256))
    bytes_one_by_one = [record("3.%06d" % b, 1, "<", p, 0, bytes([b]))
                        for b in range(256) for p in ("DCON", "MODBUS")]
    refused = [
        "", "12.000000 COM1 > DCON 0", "12.000000 COM5 > DCON 0 24", "12.00 COM1 > DCON 0 24",
        "12.000000 COM1 > XYZ 0 24", "12.000000 COM1 > DCON 0 2", "12.000000 COM1 > DCON 0 2g",
        "12.000000 COM1 < DCON x silence", "12.000000 COM1 ! dropped",
        "12.000000 COM1 ? DCON 0 24", "12.000000 COM1 > DCON 0 24 +0", "12.000000 COM1 > DCON 0 +5",
        "12.000000  COM1 > DCON 0 24", "12.000000 COM1 > DCON 0 24 ",
    ]
    limits = [
        "9223372036854.775807 COM1 > DCON 0 41",
        "9223372036854.775808 COM1 > DCON 0 41",
        "99999999999999999999.000000 COM1 > DCON 0 41",
        "5.000000 COM2 ! dropped 18446744073709551615",
        "5.000000 COM2 ! dropped 18446744073709551616",
        "5.000000 COM2 > DCON 0 41 +9223372036854775807",
    ]
    # A record exactly as long as the bound (22 + 3n characters), and one more.
    at_bound = record("1.000000", 1, ">", "DCON", 0, b"A" * ((LONGEST_LINE - 22) // 3))
    assert len(at_bound) == LONGEST_LINE
    over_bound = record("1.000000", 1, ">", "DCON", 0, b"A" * ((LONGEST_LINE - 22) // 3), tail=5)
    dropped = ["4.000000 COM1 ! dropped 42"]
    return {
        "dcon_whole": bytes([WHOLE]) + stream(dcon),
        "dcon_bytewise": bytes([0]) + stream(dcon),
        "modbus_whole": bytes([WHOLE]) + stream(modbus),
        "modbus_chunks_7": bytes([6]) + stream(modbus),
        "dropped": bytes([WHOLE]) + stream(dropped),
        "every_byte_dcon": bytes([WHOLE]) + stream([record("3.000000", 1, ">", "DCON", 0, every_byte)]),
        "every_byte_modbus": bytes([40]) + stream([record("3.000000", 2, "<", "MODBUS", 0, every_byte)]),
        "every_byte_one_by_one": bytes([WHOLE]) + stream(bytes_one_by_one),
        "refused": bytes([WHOLE]) + stream(refused),
        "limits": bytes([3]) + stream(limits),
        "line_at_and_past_bound": bytes([254]) + stream([at_bound, over_bound, dcon[0]]),
        "unfinished_over_long": bytes([WHOLE]) + stream(dcon[:2]) + b" " * (2 * LONGEST_LINE),
        "unfinished_record": bytes([WHOLE]) + stream(dcon[:1]) + dcon[1].encode(),
    }


if __name__ == "__main__":
    path = os.path.join(HERE, "corpus", "trace_records")
    os.makedirs(path, exist_ok=True)
    for name, data in seeds().items():
        with open(os.path.join(path, name), "wb") as f:
            f.write(data)
