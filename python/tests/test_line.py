# SPDX-License-Identifier: GPL-3.0-or-later
"""Lines: opening and closing, the ways a line fails to open or goes away,
two lines in two protocols, threads sharing one line."""

from __future__ import annotations

import os
import subprocess
import threading

import pytest

import modproto


def test_a_line_opens_closes_and_refuses_operations_once_closed(demo_bus):
    with modproto.Line(demo_bus.path) as line:
        assert not line.closed
        assert line.panel(1).name() == "OPXDISP"
    assert line.closed
    line.close()  # again: nothing happens
    with pytest.raises(modproto.LineClosed) as closed:
        line.panel(1).name()
    assert closed.value.code == 15
    # The port is free again, in either protocol.
    with modproto.Line(demo_bus.path, protocol="modbus"):
        pass


def test_com_names_are_the_librarys_ports_and_a_path_takes_none(start_bus, monkeypatch):
    dcon_bus, modbus_bus = start_bus("adc@2"), start_bus("hmi@7,modbus")
    with modproto.Line(dcon_bus.path) as by_path:
        # Whatever number the path opened under, COMn is the environment's.
        for n in range(1, 5):
            monkeypatch.setenv(f"MODPROTO_COM{n}", modbus_bus.path)
        with modproto.Line(f"COM{by_path._port.number}", protocol="modbus") as by_name:
            assert by_name.panel(7).name() == "OPXDISP"
        assert by_path.analog_input(2).name() == "QLEX-ADC"


def _live_lock(folder, device, pid):
    name = "LCK.." + os.path.basename(os.path.realpath(device))
    if os.path.realpath(device).startswith("/dev/pts/"):
        name = "LCK..pts_" + os.path.basename(os.path.realpath(device))
    (folder / name).write_text(f"{pid:10d}\n")


@pytest.mark.parametrize(
    "case, code, kind",
    [
        ("missing device", 6, 2),
        ("locked by another process", 6, 4),
        ("baud rate not accepted", 2, 1),
    ],
)
def test_a_line_that_does_not_open_says_why(case, code, kind, start_bus, lock_folder, tmp_path):
    port, baud = str(tmp_path / "nothing-here"), 9600
    holder = None
    if case == "locked by another process":
        bus = start_bus("hmi@1")
        port = bus.path
        holder = subprocess.Popen(["sleep", "30"])
        _live_lock(lock_folder, bus.path, holder.pid)
    if case == "baud rate not accepted":
        port, baud = start_bus("hmi@1").path, 1234
    try:
        with pytest.raises(modproto.PortError) as failed:
            modproto.Line(port, baud)
    finally:
        if holder:
            holder.kill()
            holder.wait()
    error = failed.value
    assert (error.code, error.kind) == (code, kind)
    assert isinstance(error, modproto.Error)
    if kind == 4:
        assert error.lock_pid == holder.pid
    assert error.reason == modproto.result_text(code)
    assert error.sentence and error.sentence in str(error)


def test_a_lost_line_raises_and_the_line_is_closed(start_bus):
    bus = start_bus("hmi@1")
    line = modproto.Line(bus.path)
    panel = line.panel(1)
    assert panel.name() == "OPXDISP"
    bus.stop()  # the far end of the pseudo-terminal goes away
    with pytest.raises(modproto.LineLost) as lost:
        panel.name()
    assert lost.value.code == 15
    assert line.closed
    with pytest.raises(modproto.LineClosed):
        panel.name()
    line.close()


def test_two_lines_in_two_protocols_stay_open_side_by_side(start_bus):
    dcon_bus = start_bus("hmi@1", "adc@2")
    modbus_bus = start_bus("hmi@7:19200,modbus")
    with modproto.Line(dcon_bus.path) as dcon, modproto.Line(
        modbus_bus.path, 19200, protocol="modbus"
    ) as modbus:
        for _ in range(3):  # each call selects its own line's protocol
            assert dcon.panel(1).name() == "OPXDISP"
            assert modbus.panel(7).name() == "OPXDISP"
            assert len(dcon.analog_input(2).read_analog()) == 16
        # The library keeps one port per protocol: a second DCON line waits.
        with pytest.raises(modproto.PortError) as refused:
            modproto.Line(start_bus("adc@2").path)
        assert "one line per protocol" in refused.value.sentence


def test_four_threads_share_one_line(demo_bus):
    failures: list[BaseException] = []
    with modproto.Line(demo_bus.path) as line:
        calls = [
            lambda: line.panel(1).name() == "OPXDISP",
            lambda: len(line.analog_input(2).read_analog(0, 15)) == 16,
            lambda: len(line.discrete_io(3).read_inputs()) == 4,
            lambda: line.panel(5).name() == "OPXKEYS",
        ]

        def run(call):
            try:
                for _ in range(15):
                    assert call()
            except BaseException as error:  # reported by the main thread
                failures.append(error)

        threads = [threading.Thread(target=run, args=(call,)) for call in calls]
        for thread in threads:
            thread.start()
        for thread in threads:
            thread.join()
    assert failures == []


def test_threads_on_two_lines_in_two_protocols(start_bus):
    dcon_bus = start_bus("hmi@1")
    modbus_bus = start_bus("hmi@7,modbus")
    failures: list[BaseException] = []
    with modproto.Line(dcon_bus.path) as dcon, modproto.Line(
        modbus_bus.path, protocol="modbus"
    ) as modbus:
        def run(panel):
            try:
                for _ in range(20):
                    assert panel.name() == "OPXDISP"
                    panel.read_inputs()
            except BaseException as error:
                failures.append(error)

        threads = [threading.Thread(target=run, args=(p,)) for p in (dcon.panel(1), modbus.panel(7))]
        for thread in threads:
            thread.start()
        for thread in threads:
            thread.join()
    assert failures == []


def test_raw_exchange(demo_bus):
    with modproto.Line(demo_bus.path) as line:
        line.send(b"$01M\r")
        assert line.read() == b"!01OPXDISP\r"
        assert line.read() == b""  # silence: nothing
        line.send(b"$01M\r", checksum=True)  # the module has no checksum: "?01"
        assert line.read(timeout=1.0).startswith(b"?01")
