# SPDX-License-Identifier: LGPL-2.1-or-later
"""Texts to and from modules: Windows-1251 bytes on the line, ``str`` in
Python.

Python's ``cp1251`` codec is the standard mapping and agrees with the
project's own table (cp1251/) for every byte but one: 0x98, which the
character set leaves unassigned. Python refuses to decode it; the project
shows it as ``?``, and so does :func:`decode`, so a module's text reads here
as it does in the program and in modctl. No character encodes to 0x98.

A character with no Windows-1251 code is an error (:class:`BadArgument`),
never sent as a silent ``?``.
"""

from __future__ import annotations

from .errors import BadArgument
from . import _library as _c

_UNASSIGNED = 0x98


def encode(text: str, what: str = "text") -> bytes:
    """The Windows-1251 bytes of `text`; BadArgument for a character the set
    has no code for."""
    try:
        return text.encode("cp1251")
    except UnicodeEncodeError as error:
        character = text[error.start]
        raise BadArgument(
            _c.BAD_ARGUMENT,
            doing=f"{what}: the character {character!r} (U+{ord(character):04X}) at "
            f"{error.start} has no Windows-1251 code",
        ) from None


def decode(data: bytes) -> str:
    """A module's Windows-1251 bytes as text, up to the first zero byte (a
    caller buffer is zero-filled before the library writes into it)."""
    end = data.find(b"\0")
    if end >= 0:
        data = data[:end]
    return data.decode("cp1251", errors="replace").replace("\ufffd", "?")


def fitted(text: str, size: int, what: str) -> bytes:
    """`text` encoded and checked to fit `size` bytes."""
    data = encode(text, what)
    if len(data) > size:
        raise BadArgument(
            _c.BAD_ARGUMENT, doing=f"{what}: {len(data)} characters, at most {size} fit"
        )
    return data
