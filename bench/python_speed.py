#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""What a call costs from Python over the same call from C: the module's
name and a 16-channel analog read at 115200 bit/s, on modsim with the line's
time emulated (--wire-time), in rounds that take turns between C
(build/bin/c_call_times) and the Python package, each round on a port of its
own. Medians of the calls' times, and analog reads per second; the first
call of a round, which pays for the port's opening, is left out.

    python3 bench/python_speed.py [--build build] [--quick]
"""

from __future__ import annotations

import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
BAUD = 115200


def c_times(tool: Path, device: str, address: int, operation: str, count: int) -> list[float]:
    out = subprocess.run([str(tool), device, str(BAUD), str(address), operation, str(count)],
                         check=True, capture_output=True, text=True).stdout.split("\n")
    failed = [line for line in out if line.startswith("failed")]
    if failed:
        sys.exit(f"c_call_times: {failed[0]}")
    return [float(line) / 1000 for line in out if line][1:]


def python_times(modproto, device: str, address: int, operation: str, count: int) -> list[float]:
    times = []
    with modproto.Line(device, BAUD) as line:
        if operation == "name":
            call = line.panel(address).name
        else:
            call = line.analog_input(address).read_analog
        for _ in range(count):
            start = time.perf_counter()
            call()
            times.append((time.perf_counter() - start) * 1000)
    return times[1:]


def main() -> None:
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", default=str(ROOT / "build"), help="the build tree")
    parser.add_argument("--quick", action="store_true", help="a short run")
    args = parser.parse_args()
    build = Path(args.build)
    os.environ.setdefault("MODPROTO_LIBRARY", str(build / "lib" / "libmodproto.so.1"))
    sys.path.insert(0, str(ROOT / "python"))
    import modproto

    # Short rounds in turn, so a busy machine's slow spells fall on both sides.
    rounds, counts = (6, {"name": 20, "analog": 8}) if args.quick else (30, {"name": 40,
                                                                             "analog": 15})
    with tempfile.TemporaryDirectory() as folder:
        os.environ["MODPROTO_LOCK_DIR"] = folder
        device = os.path.join(folder, "bus")
        sim = subprocess.Popen([str(build / "bin" / "modsim"), "--wire-time", "--link", device,
                                f"hmi@1:{BAUD}", f"adc@2:{BAUD}"],
                               stdin=subprocess.PIPE, stdout=subprocess.DEVNULL)
        try:
            while not os.path.exists(device):
                time.sleep(0.02)
            print(f"Python over C, {BAUD} bit/s, modsim --wire-time; medians of "
                  f"{rounds} rounds in turn\n")
            print(f"{'call':<26}{'C ms':>9}{'Python ms':>11}{'ratio':>8}"
                  f"{'C /s':>9}{'Python /s':>11}{'share':>8}")
            for operation, address, label in (("name", 1, "name()"),
                                              ("analog", 2, "read_analog() 16 channels")):
                from_c: list[float] = []
                from_python: list[float] = []
                for _ in range(rounds):
                    from_c += c_times(build / "bin" / "c_call_times", device, address, operation,
                                      counts[operation])
                    from_python += python_times(modproto, device, address, operation,
                                                counts[operation])
                c_ms, py_ms = statistics.median(from_c), statistics.median(from_python)
                print(f"{label:<26}{c_ms:>9.3f}{py_ms:>11.3f}{py_ms / c_ms:>8.3f}"
                      f"{1000 / c_ms:>9.1f}{1000 / py_ms:>11.1f}{c_ms / py_ms:>8.1%}")
        finally:
            sim.terminate()
            sim.wait()


if __name__ == "__main__":
    main()
