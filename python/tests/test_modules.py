# SPDX-License-Identifier: GPL-3.0-or-later
"""Every kind of module through its typed object, in DCON and in MODBUS,
checked against what the simulated modules hold."""

from __future__ import annotations

import pytest

import modproto

KINDS = [
    (1, modproto.Panel, "OPXDISP"),
    (2, modproto.AnalogInput, "QLEX-ADC"),
    (3, modproto.DiscreteIO, "QLEX-DIO"),
    (4, modproto.AnalogOutput, "7024"),
    (5, modproto.Panel, "OPXKEYS"),
]


@pytest.mark.parametrize("address, kind, name", KINDS)
def test_module_is_typed_by_its_name(demo_bus, address, kind, name):
    with modproto.Line(demo_bus.path) as line:
        module = line.module(address)
        assert type(module) is kind
        assert module.name() == name
        assert module.firmware()
        config = module.config()
        assert (config.address, config.baud, config.checksum) == (address, 9600, False)
        assert module.status() == modproto.Status(watchdog_expired=False)


def test_a_name_no_kind_has_is_refused_and_texts_go_as_windows_1251(demo_bus):
    with modproto.Line(demo_bus.path) as line:
        panel = line.panel(1)
        panel.set_name("Пульт №1")
        assert panel.name() == "Пульт №1"
        assert 'name "Пульт №1"' in demo_bus.show(1)
        with pytest.raises(modproto.NotSupported):
            line.module(1)


@pytest.mark.parametrize("protocol, spec, address", [("dcon", "hmi@1", 1),
                                                     ("modbus", "hmi@7,modbus", 7)])
def test_panel(start_bus, protocol, spec, address):
    bus = start_bus(spec)
    with modproto.Line(bus.path, protocol=protocol) as line:
        panel = line.panel(address)
        panel.clear_lcd()
        panel.write_lcd(2, 1, "Ток 5 А")
        panel.set_user_led(True)
        shown = bus.show(address)
        assert "|  Ток 5 А" in shown.splitlines()[4]  # the display's second row
        assert "LED on" in shown
        bus.command(f"key @{address} 3 17")
        assert panel.read_keys() == [3, 17]
        assert panel.read_keys() == []
        bus.command(f"inputs @{address} A5")
        assert panel.read_inputs() == 0xA5
        panel.set_outputs(0x0C)
        assert "outputs 0C" in bus.show(address)
        # MODBUS panels take a new watchdog setting when they restart.
        assert panel.set_watchdog(30, enabled=True) == (protocol == "modbus")
        if protocol == "modbus":
            bus.command(f"restart @{address}")
        assert panel.watchdog() == modproto.Watchdog(30, True)


def test_panel_display_and_keypad_operations(demo_bus):
    with modproto.Line(demo_bus.path) as line:
        panel = line.panel(1)
        panel.set_cursor(3, 2)
        panel.display_mode(blinking_cursor=True, steady_cursor=False)
        panel.backlight_mode(smooth=True)
        panel.backlight(9)
        panel.beep(440)
        panel.key_beep(True)
        panel.extended_key_buffer(True)
        panel.set_char_pattern(2, 0xAA, [[1, 0, 0, 0, 1]] * 8)
        shown = demo_bus.show(1)
        assert "cursor 2,3 blinking" in shown
        assert "level 9 smooth" in shown
        assert "buzzer 440" in shown
        assert "buffer 15, key beep on" in shown
        assert "2=AA:1111111111111111" in shown
        line.synchronise_sample()
        bits, new = panel.read_synchronised_inputs()
        assert new


def test_analog_input(demo_bus):
    with modproto.Line(demo_bus.path) as line:
        adc = line.analog_input(2)
        demo_bus.command("analog @2 3 -1234")
        demo_bus.command("analog @2 15 987")
        values = adc.read_analog()
        assert len(values) == 16
        assert (values[3], values[15]) == (-1234, 987)
        assert adc.read_analog(3, 3) == [-1234]
        assert adc.read_analog(14, 15)[1] == 987
        adc.set_setpoint(4, channel=3, threshold=-100, mode=1, port=1, bit=6, action=True)
        adc.enable_setpoint(4)
        assert adc.setpoint(4) == modproto.Setpoint(4, 3, -100, 1, 1, 6, True, True)
        adc.clear_setpoints()
        assert adc.setpoint(4) is None
        adc.set_intelligent_mode(True)
        assert "intelligent mode 1" in demo_bus.show(2)


def test_discrete_io(demo_bus):
    with modproto.Line(demo_bus.path) as line:
        dio = line.discrete_io(3)
        dio.set_outputs(bytes([0x12, 0x34, 0, 0]))
        assert "outputs 00003412" in demo_bus.show(3)
        demo_bus.command("input @3 20 1")
        assert dio.read_inputs()[2] & 0x10
        assert len(dio.io_config()) == 4


def test_analog_output(demo_bus):
    with modproto.Line(demo_bus.path) as line:
        line.analog_output(4).set_output(-2.5, channel=1)
        assert 'last command "#041-025.00"' in demo_bus.show(4)


def test_modbus_diagnostics(start_bus):
    bus = start_bus("hmi@7,modbus")
    with modproto.Line(bus.path, protocol="modbus") as line:
        panel = line.panel(7)
        assert panel.diagnostic(2) == 0  # the diagnostic register: watchdog not expired
        with pytest.raises(modproto.ModbusException) as refused:
            panel.diagnostic(3)  # a sub-function the panel does not know
        error = refused.value
        assert (error.code, error.exception_code) == (41, 1)
        assert error.reason == modproto.result_text(41) == "MODBUS exception 1: illegal function"
