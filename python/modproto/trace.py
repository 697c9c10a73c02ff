# SPDX-License-Identifier: LGPL-2.1-or-later
"""The line trace from Python, through the library's own trace sink
(modproto_set_trace_callback): every frame a line sends and every read it
makes, with its time stamp, direction and result.

The library hands each record over during the call that made it; the
package keeps it and delivers it to the line's target once that call has
returned and the library's lock is released, so a target may take its time
and may itself use the line.
"""

from __future__ import annotations

import ctypes
from dataclasses import dataclass
from collections.abc import Sequence
from typing import IO, Any, Callable, Union

from . import _library as _c


@dataclass(frozen=True)
class TraceRecord:
    """One record of a line's trace."""

    time: float  #: CLOCK_MONOTONIC seconds, the clock of ``time.monotonic()``
    direction: str  #: ``">"`` a frame written, ``"<"`` a read
    protocol: str  #: ``"dcon"`` or ``"modbus"``
    result: int  #: the step's result code (0, or why the step failed)
    data: bytes  #: every byte that went out or came in, checksum and CRC included
    text: str  #: the record as one trace line (the README's "Line trace"), no newline

    @property
    def silence(self) -> bool:
        """A read that heard nothing."""
        return self.direction == "<" and not self.data


#: A callable taking each record, or a text file each record's line is
#: written to.
TraceTarget = Union[Callable[[TraceRecord], object], IO[str]]

_PROTOCOL_NAMES = {_c.PROTOCOL_DCON: "dcon", _c.PROTOCOL_MODBUS: "modbus"}

# (port number, protocol) -> the target of the line open there. Guarded by
# the library's lock, like everything below.
_targets: dict[tuple[int, int], TraceTarget] = {}
# Records handed over during the call under way: (target, record).
_pending: list[tuple[TraceTarget, TraceRecord]] = []


def _take(record_pointer: Any, _user: object) -> None:
    record = record_pointer.contents
    target = _targets.get((record.port, record.protocol))
    if target is None:
        return
    _pending.append(
        (
            target,
            TraceRecord(
                time=record.time_us / 1e6,
                direction=chr(record.direction),
                protocol=_PROTOCOL_NAMES.get(record.protocol, "?"),
                result=record.result,
                data=ctypes.string_at(record.bytes, record.length) if record.length else b"",
                text=ctypes.string_at(record.text, record.text_length).decode("ascii").rstrip("\n"),
            ),
        )
    )


_callback = _c.TRACE_CALLBACK(_take)
_NO_CALLBACK = _c.TRACE_CALLBACK()  # NULL


def set_target(port: int, protocol: int, target: TraceTarget | None) -> None:
    """Traces the line at (`port`, `protocol`) to `target`; None stops. Call
    with the library's lock held."""
    key = (port, protocol)
    if target is None:
        _targets.pop(key, None)
    else:
        _targets[key] = target
    # The library calls back only while some line is traced.
    _c.lib.modproto_set_trace_callback(_callback if _targets else _NO_CALLBACK, None)


def take_pending() -> Sequence[tuple[TraceTarget, TraceRecord]]:
    """The records of the call just made; call with the library's lock held."""
    if not _pending:
        return ()
    taken = _pending[:]
    _pending.clear()
    return taken


def deliver(records: Sequence[tuple[TraceTarget, TraceRecord]]) -> None:
    """Hands records to their targets; call without the library's lock."""
    for target, record in records:
        if callable(target):
            target(record)
        else:
            target.write(record.text + "\n")
