# SPDX-License-Identifier: GPL-3.0-or-later
"""The package against simulated modules: a ``modsim`` bus per test (from
the build tree: MODPROTO_MODSIM), the package loading the build tree's
library (MODPROTO_LIBRARY), lock files in a folder of the tests' own."""

from __future__ import annotations

import os
import queue
import subprocess
import sys
import threading
import time
from collections.abc import Iterator
from pathlib import Path

import pytest

sys.path.insert(0, str(Path(__file__).resolve().parent.parent))

MODSIM = os.environ.get("MODPROTO_MODSIM", "modsim")


class Bus:
    """A simulated bus: modsim with `modules`, linked at `path`; its console
    drives and reports the modules' state."""

    def __init__(self, path: Path, modules: list[str], options: list[str]) -> None:
        self.path = str(path)
        self.process = subprocess.Popen(
            [MODSIM, "--link", self.path, *options, *modules],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
            text=True, encoding="utf-8", bufsize=1,
        )
        self._lines: queue.Queue[str] = queue.Queue()
        threading.Thread(target=self._read, daemon=True).start()
        deadline = time.monotonic() + 10
        while not os.path.exists(self.path):
            if self.process.poll() is not None or time.monotonic() > deadline:
                raise RuntimeError(f"modsim did not start: {self.output(0.1)}")
            time.sleep(0.02)
        self.output(0.2)  # the device path it prints first

    def _read(self) -> None:
        assert self.process.stdout is not None
        for line in self.process.stdout:
            self._lines.put(line.rstrip("\n"))

    def output(self, quiet: float = 0.3) -> list[str]:
        """What the console printed until it has been quiet for `quiet` s."""
        lines = []
        while True:
            try:
                lines.append(self._lines.get(timeout=quiet))
            except queue.Empty:
                return lines

    def command(self, text: str) -> list[str]:
        """Runs a console command (``key @1 3``, ``show @2``...); its output."""
        self.output(0.05)
        assert self.process.stdin is not None
        self.process.stdin.write(text + "\n")
        self.process.stdin.flush()
        return self.output()

    def show(self, address: int) -> str:
        """Everything the module at `address` holds, as text."""
        return "\n".join(self.command(f"show @{address}"))

    def stop(self) -> None:
        if self.process.poll() is None:
            self.process.terminate()
            self.process.wait(10)


@pytest.fixture(autouse=True)
def lock_folder(tmp_path_factory: pytest.TempPathFactory, monkeypatch: pytest.MonkeyPatch) -> Path:
    """Lock files in a folder of the tests' own."""
    folder = tmp_path_factory.mktemp("lock")
    monkeypatch.setenv("MODPROTO_LOCK_DIR", str(folder))
    return folder


@pytest.fixture
def start_bus(tmp_path: Path) -> Iterator:
    """Starts buses: ``start_bus("hmi@1", "adc@2", options=["--wire-time"])``."""
    buses: list[Bus] = []

    def start(*modules: str, options: list[str] | None = None) -> Bus:
        bus = Bus(tmp_path / f"bus{len(buses)}", list(modules), options or [])
        buses.append(bus)
        return bus

    yield start
    for bus in buses:
        bus.stop()


#: The demo bus of the README: every kind of module, DCON at 9600 bit/s.
DEMO = ("hmi@1", "adc@2", "dio@3", "dac@4", "keys@5")


@pytest.fixture
def demo_bus(start_bus) -> Bus:  # type: ignore[no-untyped-def]
    return start_bus(*DEMO)


@pytest.fixture(autouse=True)
def no_line_left_open() -> Iterator[None]:
    """Each test closes its lines: the library keeps one per protocol."""
    yield
    from modproto import line as line_module

    left = list(line_module._open_ports.values())
    for port in left:
        port.close()
    assert not left, f"lines left open: {[port.name for port in left]}"
