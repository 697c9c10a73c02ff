# SPDX-License-Identifier: GPL-3.0-or-later
"""The README's Python example runs as written on the demo bus (the modules
scripts/demo starts; /tmp/bus is the test's own bus)."""

from __future__ import annotations

import os
import re
import subprocess
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]


def test_the_readme_example_runs_on_the_demo_bus(start_bus):
    demo = (ROOT / "scripts" / "demo").read_text()
    modules = re.search(r"^ *modules=\(([a-z][^$)]*)\)$", demo, re.M).group(1).split()
    bus = start_bus(*modules)
    readme = (ROOT / "README.md").read_text()
    example = re.search(r"```python\n(import modproto\n.*?)```", readme, re.S).group(1)
    assert len(example.strip().splitlines()) == 5
    environment = dict(os.environ, PYTHONPATH=str(ROOT / "python"))
    run = subprocess.run([sys.executable, "-B", "-c", example.replace("/tmp/bus", bus.path)],
                         env=environment, capture_output=True, text=True, timeout=60)
    assert run.returncode == 0, run.stderr
    name_and_values, inputs = run.stdout.splitlines()
    assert name_and_values.startswith("OPXDISP [") and len(name_and_values.split(",")) == 8
    assert len(bytes.fromhex(inputs)) == 4
    assert "|Привет" in bus.show(1)
