# SPDX-License-Identifier: LGPL-2.1-or-later
"""The package's exceptions: every failure the library reports arrives as
one of them, with the library's result number and its sentence for it."""

from __future__ import annotations

from dataclasses import dataclass

from . import _library as _c


class Error(Exception):
    """A failed operation.

    ``code`` is the library's result number (modproto.h), ``reason`` the
    library's English sentence for it; ``str()`` gives both, after what was
    being done when it failed.
    """

    def __init__(self, code: int, reason: str | None = None, doing: str = "") -> None:
        self.code = code
        self.reason = reason if reason is not None else _c.result_text(code)
        self.doing = doing
        prefix = f"{doing}: " if doing else ""
        super().__init__(f"{prefix}{self.reason} (result {code})")


class NoAnswer(Error):
    """The module did not answer within the line's time-out (17)."""


class BadAnswer(Error):
    """The answer came but cannot be used (19: checksum or CRC wrong; 21: the
    module refused, or the reply is not this request's answer). ``data`` holds
    the bytes a raw read heard, where there are some."""

    def __init__(self, code: int, reason: str | None = None, doing: str = "",
                 data: bytes = b"") -> None:
        super().__init__(code, reason, doing)
        self.data = data


class ModbusException(Error):
    """The MODBUS slave answered with an exception (40 + ``exception_code``)."""

    def __init__(self, code: int, reason: str | None = None, doing: str = "") -> None:
        super().__init__(code, reason, doing)
        self.exception_code = code - _c.MODBUS_EXCEPTION


class LineLost(Error):
    """The line went away under an operation: the device was unplugged or hung
    up, or a network line's connection ended (15). The library has closed the
    port; the line counts as closed from then on."""


class LineClosed(Error):
    """An operation on a line that is closed (15, nothing was sent)."""


class BadArgument(Error, ValueError):
    """An argument the module or the library does not accept (20), or one the
    package can tell is wrong before anything is sent (an address outside
    0..255, a text that does not fit or has a character with no
    Windows-1251 code). Also a ``ValueError``."""


class NotSupported(Error):
    """The operation is not supported by the line's protocol (-1; nothing was
    sent), or not by this kind of module."""


@dataclass(frozen=True)
class OpenFailure:
    """Why a line did not open, as the library saw it
    (modproto_last_open_failure)."""

    kind: int  #: enum modproto_open_failure_kind; 0 when the library recorded none
    errno: int  #: the system error behind it, 0 when none
    lock_pid: int  #: the process holding the device's lock file (kind 4), else 0
    line: str  #: the device path or network address tried
    sentence: str  #: the whole reason, one English sentence


class PortError(Error):
    """A line that does not open (results 1..6), with the library's record of
    why in ``failure`` (``kind``, ``errno``, ``lock_pid``, ``sentence``: the
    reason in full, as the library tells it, for ``str()`` too)."""

    def __init__(self, code: int, failure: OpenFailure, doing: str = "") -> None:
        super().__init__(code, doing=doing)
        self.failure = failure
        if failure.sentence:
            self.args = (f"{self.args[0]}: {failure.sentence}",)

    @property
    def kind(self) -> int:
        return self.failure.kind

    @property
    def errno(self) -> int:
        return self.failure.errno

    @property
    def lock_pid(self) -> int:
        return self.failure.lock_pid

    @property
    def sentence(self) -> str:
        return self.failure.sentence


def error_for(code: int, doing: str = "", data: bytes = b"") -> Error:
    """The exception for a failed operation's result `code`."""
    if code == _c.NO_REPLY:
        return NoAnswer(code, doing=doing)
    if code in (_c.BAD_CHECKSUM, _c.MODULE_ERROR):
        return BadAnswer(code, doing=doing, data=data)
    if _c.MODBUS_EXCEPTION <= code < _c.MODBUS_EXCEPTION + 256:
        return ModbusException(code, doing=doing)
    if code == _c.PORT_NOT_OPEN:
        return LineLost(code, doing=doing)
    if code == _c.BAD_ARGUMENT:
        return BadArgument(code, doing=doing)
    if code == _c.NOT_SUPPORTED:
        return NotSupported(code, doing=doing)
    return Error(code, doing=doing)
