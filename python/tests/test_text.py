# SPDX-License-Identifier: GPL-3.0-or-later
"""Windows-1251: Python's codec against the project's own table."""

from __future__ import annotations

import os
import subprocess

import pytest

from modproto.text import decode, encode

TABLE = os.environ.get("MODPROTO_CP1251_TABLE")


@pytest.mark.skipif(not TABLE, reason="MODPROTO_CP1251_TABLE names no table program")
def test_pythons_codec_agrees_with_the_projects_table_but_for_0x98():
    # The project's table: one line per byte, its code point in hexadecimal.
    lines = subprocess.run([TABLE], check=True, capture_output=True, text=True).stdout.split()
    project = {byte: chr(int(point, 16)) for byte, point in enumerate(lines)}
    assert len(project) == 256
    differ = [b for b in range(1, 256) if decode(bytes([b])) != project[b]]
    assert differ == []  # 0x98 included: decode shows it as the project does, "?"
    strict = [b for b in range(256) if b != 0x98 and bytes([b]).decode("cp1251") != project[b]]
    assert strict == []
    for byte, character in project.items():
        if byte not in (0, 0x98, ord("?")):
            assert encode(character) == bytes([byte])
