# SPDX-License-Identifier: GPL-3.0-or-later
"""The line trace from Python, through the library's trace sink."""

from __future__ import annotations

import io
import time

import pytest

import modproto


@pytest.mark.parametrize(
    "protocol, spec, address, request_bytes",
    [("dcon", "hmi@1", 1, b"$01M\r"), ("modbus", "hmi@7,modbus", 7, None)],
)
def test_each_frame_and_read_with_its_time_direction_and_result(start_bus, protocol, spec,
                                                                address, request_bytes):
    bus = start_bus(spec)
    records: list[modproto.TraceRecord] = []
    with modproto.Line(bus.path, protocol=protocol) as line:
        panel = line.panel(address)
        line.trace(records.append)
        before = time.monotonic()
        panel.name()
        with pytest.raises(modproto.NoAnswer):
            line.panel(address + 2).name()
        line.trace(None)
        panel.name()  # no longer traced
    assert [(r.direction, r.result, r.silence) for r in records] == [
        (">", 0, False), ("<", 0, False), (">", 0, False), ("<", 17, True)]
    assert all(r.protocol == protocol for r in records)
    assert before <= records[0].time <= records[1].time <= records[3].time <= time.monotonic()
    if request_bytes:
        assert records[0].data == request_bytes
        assert records[1].data == b"!01OPXDISP\r"
    assert b"OPXDISP" in records[1].data
    # The text is the trace line: its bytes in hexadecimal, checksum or CRC included.
    assert records[1].text.endswith(" ".join(f"{b:02X}" for b in records[1].data))


def test_two_lines_each_get_their_own_records(start_bus):
    dcon_bus, modbus_bus = start_bus("hmi@1"), start_bus("hmi@7,modbus")
    text = io.StringIO()
    modbus_records: list[modproto.TraceRecord] = []
    with modproto.Line(dcon_bus.path) as dcon, modproto.Line(modbus_bus.path,
                                                             protocol="modbus") as modbus:
        dcon.trace(text)
        modbus.trace(modbus_records.append)
        dcon.panel(1).name()
        modbus.panel(7).name()
        dcon.panel(1).name()
    lines = text.getvalue().splitlines()
    assert len(lines) == 4 and all(" DCON " in line for line in lines)
    assert len(modbus_records) == 2 and {r.protocol for r in modbus_records} == {"modbus"}


def test_a_target_may_use_the_line(demo_bus):
    with modproto.Line(demo_bus.path) as line:
        seen = []

        def target(record):
            seen.append(record)
            if len(seen) == 2:  # a call from the target itself
                line.panel(5).name()

        line.trace(target)
        line.panel(1).name()
        line.trace(None)
    assert [r.data[:4] for r in seen if r.direction == ">"] == [b"$01M", b"$05M"]
