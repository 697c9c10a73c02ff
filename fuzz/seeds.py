#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes the seed corpus of the fuzz targets: for every operation the
sound reply a module sends (with and without the DCON checksum), and the
malformed replies the reply checks exist for (input format:
scripted_line.h); for rfc2217_server, sound and hostile device servers
(input format: server_script.h)."""
import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))


def framed(params, replies):
    out = bytes(params)
    for r in replies:
        out += bytes([len(r) & 0xFF, len(r) >> 8]) + r
    return out


def dcon_checksum(reply):
    body = reply[:-1]
    return body + b"%02X" % (sum(body) & 0xFF) + reply[-1:]


DCON_COMMANDS = range(18, 40)  # operations answered by "!AA" alone


def dcon_seeds():
    A = b"!01"
    sound = {
        0: [A + b"OPXDISP\r"], 1: [A + b"A2.10\r"], 2: [A + b"00012345\r"],
        3: [A + b"HM0640\r"], 4: [b"!05HM0A40\r"], 5: [A + b"04\r"], 6: [A + b"196\r"],
        7: [A + b"2070C\r"], 8: [b">A5\r"], 9: [b"!13C\r"],
        10: [b">+0100-0200+0003+0004\r"], 11: [A + b"5+03002A311\r"],
        12: [b">0123A5FF\r"], 13: [A + b"FF00F007\r"], 14: [b"!05\r"], 15: [b"!05\r"],
        16: [b">\r"], 17: [b">\r"],
    }
    for op in DCON_COMMANDS:
        sound[op] = [A + b"\r"]
    extra = [
        (11, [A + b"0\r"]), (11, [b"?01\r"]),
        (13, [b"?01\r", b"!1234560F\r", b">\r", b"!F0000000\r", b">\r"]),
        (12, [b">9MF1B802\r"]), (5, [b">"]), (0, [b"!DAOPXDISP\r"]), (0, [b"?01\r"]),
        (10, [b">+01A0\r"]), (7, [A + b"F" + b"11" * 15 + b"\r"]),
        # "!" to an output command (the host watchdog has expired), a change
        # confirmed with ">", a refusal whose fourth character is no digit.
        (16, [b"!\r"]), (17, [b"!\r"]), (14, [b">05\r"]), (15, [b">05\r"]),
        (11, [b"?01-\r"]),
    ]
    seeds = {}
    for op, replies in list(sound.items()) + extra:
        for crc in (0, 1):
            # operation, address, flags (bit 0 checksum, the rest p3), p2
            params = [op, 1, crc | (3 << 1), 5 if op in (14, 15) else 0]
            rs = [dcon_checksum(r) if crc and r.endswith(b"\r") else r for r in replies]
            name = "op%02d_%s_%d" % (op, "sound" if (op, replies) not in extra else "bad", crc)
            while name in seeds:
                name += "x"
            seeds[name] = framed(params, rs)
    return seeds


def crc16(data):
    crc = 0xFFFF
    for b in data:
        crc ^= b
        for _ in range(8):
            crc = (crc >> 1) ^ 0xA001 if crc & 1 else crc >> 1
    return crc


def rtu(hexes):
    body = bytes.fromhex(hexes)
    c = crc16(body)
    return body + bytes([c & 0xFF, c >> 8])


def modbus_seeds():
    identity = "01 11 1F 01 FF" + " 4F 50 58" + " 00" * 17 + " 31" * 8 + " 00"
    sound = {
        0: [identity], 1: [identity],
        2: [identity, "01 0D FF 00 00 01", "01 0D FF 01 00 03"],
        3: ["01 0D FF 00 00 01", "01 0D FF 01 00 03"],
        4: ["01 0D FF 06 00 1E", "01 0D FF 05 00 01"],
        5: ["01 08 00 01 00 00", "01 07 01"], 6: ["01 08 00 01 00 00", "01 07 00"],
        7: ["01 04 12" + " 00 02 00 07 00 0C" + " 00 00" * 6], 8: ["01 02 01 55"],
        9: ["01 08 00 0B 00 05"],
        10: ["01 0D 00 00 00 05", "01 0D 00 01 00 03"],
        11: ["01 0D 00 06 00 05", "01 0D 00 05 00 00"],
        12: ["01 01 01 81", "01 0D 00 04 00 81"], 13: ["01 0D 00 CD"],
        14: [identity, "01 10 00 00 00 02"], 15: [identity, "01 06 00 11 00 00"],
        16: ["01 05 00 0C FF 00"], 17: ["01 0D 00 02 00 01"], 18: ["01 10 00 50 00 08"],
        19: ["01 0F 00 08 00 03"], 20: ["01 0F 00 0B 00 01"], 21: ["01 0F 00 0E 00 01"],
        22: ["01 06 00 91 05 00"], 23: ["01 0F 00 0D 00 01"], 24: ["01 0F 00 00 00 08"],
    }
    # p2 / p3 per operation where they shape the request the replies answer.
    p2 = {10: 5, 11: 5, 9: 11, 22: 5}
    extra = [
        (8, ["9D 02 01 55"]), (8, ["01 02 02 55"]), (8, ["01 83 02"]), (8, ["01 82 02"]),
        (22, ["01 06 00 91 05 01"]), (9, ["01 08 00 0C 00 05"]),
        (4, ["01 0D FF 05 00 1E"]), (3, ["01 0D FF 00 00 01", "01 8D 02"]),
    ]
    # A name write's short answer with a stray byte after its CRC.
    trailing = {"op13_short_answer_then_noise": framed([13, 1, 0, 0], [rtu("01 0D 00 CD") + b"\x00"])}
    seeds = {}
    for n, (op, replies) in enumerate(list(sound.items()) + extra):
        params = [op, 1, p2.get(op, 0), 0]
        name = "op%02d_%s" % (op, "sound" if n < len(sound) else "bad%d" % n)
        seeds[name] = framed(params, [rtu(r) for r in replies])
        # The same with the harness appending the CRCs (operation bit 7).
        params[0] |= 0x80
        seeds[name + "_sealed"] = framed(params, [bytes.fromhex(r) for r in replies])
    seeds.update(trailing)
    return seeds


def rfc2217_seeds():
    WILL, WONT, DO, DONT, NOP, COMPORT = 251, 252, 253, 254, 241, 44
    BREAK, AWAIT, HOLD = b"\x05", b"\x06", b"\x08"

    def settings(baud=9600, data=8, parity=0, stop=0):
        return struct.pack("<I", baud) + bytes([data, parity, stop])

    def data(b):
        return bytes([0, len(b)]) + b

    def command(c):
        return bytes([1, c - 240])

    def negotiate(verb, option):
        return bytes([2, verb - WILL, option])

    def answer(setting, kind=0, value=b""):
        head = bytes([3, setting - 1, kind])
        return head + (bytes([len(value)]) if kind == 3 else b"") + value

    def sub(option, code, body=b""):
        return bytes([4, option, code, len(body)]) + body

    def flood(pattern):
        return bytes([7, len(pattern) - 1]) + pattern

    def raw(b):
        return bytes([9, len(b)]) + b

    agree = negotiate(DO, COMPORT) + BREAK + AWAIT
    sound = b"".join(answer(n) for n in (1, 2, 3, 4))
    nop = command(NOP)
    ser2net = b"".join(negotiate(v, o) for v, o in [
        (WILL, 3), (DO, 3), (WILL, 1), (DONT, 1), (DO, 0), (WILL, 0), (DO, COMPORT), (DO, 3)
    ]) + sub(COMPORT, 107, b"\x00")
    return {
        "sound": settings() + agree + sound,
        "sound_amid_noise": settings() + nop + agree + data(b"stale") + answer(1) + nop +
        sub(COMPORT, 107, b"\x30") + BREAK + answer(2) + sub(COMPORT, 105, b"\x01") +
        answer(3) + answer(4) + data(b"!01OPXDISP\r") + HOLD,
        "ser2net_greeting": settings(19200) + ser2net + BREAK + AWAIT + sound,
        "escaped_values": settings(0xFFFA2C04, 7, 2, 2) + agree + sound +
        data(b"\xff\x01\xff\xff"),
        "odd_one_and_a_half": settings(115200, 7, 1, 1) + agree + sound,
        "another_rate": settings() + agree + answer(1, 1, b"\x00\x00\x01\x2c") + sound,
        "another_data_size": settings() + agree + answer(1) + answer(2, 1, b"\x05") + sound,
        "another_parity": settings() + agree + answer(1) + answer(2) + answer(3, 1, b"\x05"),
        "another_stop_size": settings() + agree + answer(1) + answer(2) + answer(3) +
        answer(4, 1, b"\x02"),
        "no_values": settings() + agree + b"".join(answer(n, 2) for n in (1, 2, 3, 4)),
        "rate_of_two_bytes": settings() + agree + answer(1, 3, b"\x25\x80") + sound,
        "right_after_wrong": settings() + agree + answer(1, 1, b"\x00\x00\x4b\x00") + sound,
        "answered_before_asked": settings() + negotiate(DO, COMPORT) + sound + HOLD,
        "asked_twice": settings() + agree + answer(1) + AWAIT + sound,
        "refused": settings() + negotiate(DONT, COMPORT) + HOLD,
        "refused_wrong_way_round": settings() + negotiate(WONT, COMPORT) + HOLD,
        "nops_from_the_connect": settings() + flood(bytes([255, NOP])),
        "nops_once_agreed": settings() + negotiate(DO, COMPORT) + flood(bytes([255, NOP])),
        "silent_once_agreed": settings() + agree + answer(1) + HOLD,
        "subnegotiation_without_end": settings() + agree +
        raw(b"\xff\xfa\x2c\x65\x00\x00\x25\x80") + flood(b"z"),
        "subnegotiation_cut_by_a_command": settings() + agree +
        raw(b"\xff\xfa\x2c\x65\x00\x00\x25\x80\xff\xf1") + sound,
        "data_flood": settings() + agree + sound + flood(b"\x01\x03"),
    }


def write(folder, seeds):
    path = os.path.join(HERE, "corpus", folder)
    os.makedirs(path, exist_ok=True)
    for name, data in seeds.items():
        with open(os.path.join(path, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    write("dcon_replies", dcon_seeds())
    write("modbus_replies", modbus_seeds())
    write("rfc2217_server", rfc2217_seeds())
    sys.exit(0)
