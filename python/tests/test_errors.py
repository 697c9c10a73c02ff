# SPDX-License-Identifier: GPL-3.0-or-later
"""Every failure arrives as its exception, with the library's result number
and the library's sentence for it."""

from __future__ import annotations

import pytest

import modproto

# (what, protocol, bus, call on the line, exception, result)
FAILURES = [
    ("silent address", "dcon", "hmi@1", lambda line: line.panel(9).name(), modproto.NoAnswer, 17),
    ("silent MODBUS slave", "modbus", "hmi@7,modbus", lambda line: line.panel(8).name(),
     modproto.NoAnswer, 17),
    # The module refuses ("?01" CR) without the checksum the request said to expect.
    ("wrong checksum", "dcon", "hmi@1", lambda line: line.panel(1, checksum=True).name(),
     modproto.BadAnswer, 19),
    ("no checksum where the module needs one", "dcon", "adc@2,crc",
     lambda line: line.analog_input(2).name(), modproto.NoAnswer, 17),
    ("not carried by MODBUS", "modbus", "hmi@7,modbus", lambda line: line.panel(7).firmware(),
     modproto.NotSupported, -1),
    ("analog input under MODBUS", "modbus", "hmi@7,modbus",
     lambda line: line.analog_input(7).read_analog(), modproto.NotSupported, -1),
    ("column out of range", "dcon", "hmi@1", lambda line: line.panel(1).set_cursor(25, 0),
     modproto.BadArgument, 20),
    ("MODBUS exception", "modbus", "hmi@7,modbus", lambda line: line.panel(7).diagnostic(3),
     modproto.ModbusException, 41),
    ("serial numbers are never written", "dcon", "hmi@1",
     lambda line: line.panel(1).set_serial_number("1234"), modproto.NotSupported, -1),
]


@pytest.mark.parametrize("what, protocol, spec, call, exception, code", FAILURES,
                         ids=[f[0] for f in FAILURES])
def test_failures_are_exceptions_with_the_librarys_reason(start_bus, what, protocol, spec, call,
                                                          exception, code):
    bus = start_bus(spec)
    with modproto.Line(bus.path, protocol=protocol) as line:
        with pytest.raises(exception) as failed:
            call(line)
        assert failed.value.code == code
        assert failed.value.reason == modproto.result_text(code)
        assert failed.value.reason in str(failed.value)
        assert not line.closed  # the line stays usable


# Values the package refuses before anything is sent: BadArgument, a ValueError.
REFUSED = [
    ("address above 255", lambda line: line.panel(256)),
    ("display text longer than the DCON row", lambda line: line.panel(1).write_lcd(0, 0, "x" * 21)),
    ("character with no Windows-1251 code", lambda line: line.panel(1).write_lcd(0, 0, "π ≈ 3")),
    ("name longer than 20", lambda line: line.panel(1).set_name("n" * 21)),
    ("four DIO bytes", lambda line: line.discrete_io(3).set_outputs(b"\x01")),
    ("volts outside the span", lambda line: line.analog_output(4).set_output(10.5)),
]


@pytest.mark.parametrize("what, call", REFUSED, ids=[r[0] for r in REFUSED])
def test_bad_values_are_refused_before_anything_is_sent(start_bus, what, call):
    bus = start_bus("hmi@1")
    records = []
    with modproto.Line(bus.path) as line:
        line.trace(records.append)
        with pytest.raises(ValueError) as refused:
            call(line)
        assert isinstance(refused.value, modproto.BadArgument)
        assert refused.value.code == 20
    assert records == []
