# SPDX-License-Identifier: LGPL-2.1-or-later
"""A line: one serial port (or network line) the library has open, in one
protocol, and the calls every module on it goes through."""

from __future__ import annotations

import os
import time
import weakref
from ctypes import byref, c_int32, c_uint8
from typing import TYPE_CHECKING, Any, Callable

from . import _library as _c
from . import trace as _trace
from .errors import BadAnswer, BadArgument, Error, LineClosed, OpenFailure, PortError, error_for

if TYPE_CHECKING:
    from .modules import AnalogInput, AnalogOutput, DiscreteIO, Module, Panel

_PROTOCOLS = {"dcon": _c.PROTOCOL_DCON, "modbus": _c.PROTOCOL_MODBUS}
_PARITIES = {"N": 0, "O": 1, "E": 2, "M": 3, "S": 4}
_STOP_BITS = {1: 0, 1.5: 1, 2: 2}
_PORT_NAMES = {f"COM{n}": n for n in range(1, 5)}
_OPTIONS = (_c.OPTION_ECHO_SUPPRESSION, _c.OPTION_RS485, _c.OPTION_LATE_ANSWER_GUARD)


class _Port:
    """What the library holds open for a line: the port's handle and its COM
    number (which names it in the trace). Kept apart from the Line, so that
    a line nobody closes is closed when it is collected."""

    def __init__(self, name: str, protocol: int) -> None:
        self.name = name
        self.protocol = protocol
        self.handle = 0
        self.number = 0

    def dropped(self) -> None:
        """The port is closed (by the package, or by the library when the line
        was lost): its record and its trace go. Under the lock."""
        _c.select(self.protocol)
        _c.lib.ProtocolDone()
        _trace.set_target(self.number, self.protocol, None)
        self.handle = 0
        if _open_ports.get(self.protocol) is self:
            del _open_ports[self.protocol]

    def close(self) -> None:
        with _c.LOCK:
            if self.handle == 0:
                return
            if _c.busy:
                _c.deferred.append(self)
                return
            _c.select(self.protocol)
            result = c_int32(-1)
            _c.lib.ClosePort(self.handle, byref(result))
            self.dropped()


# The ports this process holds open, by protocol: the library keeps one port
# record per protocol, so each protocol has at most one line open at a time.
# Guarded by the library's lock.
_open_ports: dict[int, _Port] = {}


def _number_for_path() -> int:
    """The COM number a line given by its path or address opens under. The
    library reads a port's line and options only while it opens it, and the
    package forgets what it set right after, so the number is only the
    line's name in the trace: one no open line has, so trace lines tell the
    lines apart, and one the environment does not map where there is one."""
    held = {port.number for port in _open_ports.values()}
    free = [n for n in (4, 3, 2, 1) if n not in held]
    unmapped = [n for n in free if f"MODPROTO_COM{n}" not in os.environ]
    return (unmapped or free)[0]


def _last_open_failure(port: str) -> OpenFailure:
    record = _c.OpenFailure()
    kind = _c.lib.modproto_last_open_failure(byref(record))
    if kind == 0:
        return OpenFailure(0, 0, 0, port, "")
    return OpenFailure(
        kind=kind,
        errno=record.error,
        lock_pid=record.lock_pid,
        line=record.line.decode("utf-8", "replace"),
        sentence=record.text.decode("utf-8", "replace"),
    )


def _refusal(port: str, sentence: str) -> OpenFailure:
    return OpenFailure(0, 0, 0, port, sentence)


class Line:
    """A serial line opened through the library, in one protocol.

    ``port`` is ``"COM1"`` to ``"COM4"`` (the library's ports: the device in
    ``MODPROTO_COMn``, else ``/dev/ttyS{n-1}``), a device path
    (``/dev/ttyUSB0``) or a network line (``rfc2217://HOST:PORT``,
    ``tcp://HOST:PORT``). ``timeout`` (seconds; the library keeps it within
    0.002 to 1) is how long a module may take to begin its answer.
    ``checksum`` is the DCON checksum setting of the line's modules unless a
    module is given its own (MODBUS always has its CRC). ``parity`` is one of
    ``"N"``, ``"O"``, ``"E"``, ``"M"``, ``"S"``; ``stop_bits`` 1, 1.5 or 2.
    ``echo_suppression`` is for a converter that echoes what is sent,
    ``rs485`` turns on the kernel's RS-485 mode (RTS), and
    ``late_answer_guard`` (on by default) keeps a module's late answer from
    being taken for the next request's.

    The line opens when it is made (:class:`PortError` when it does not) and
    is a context manager; :meth:`close` may be called any number of times,
    and an operation on a closed line raises :class:`LineClosed`.

    Threads: every call into the library is made under one lock for the
    whole process, with the line's protocol selected first, so threads may
    share a line and use lines of both protocols at once; calls are taken
    one at a time. Two lines may be open at once when their protocols
    differ: the library keeps one port per protocol (a second line in the
    same protocol raises :class:`PortError` until the first is closed).
    """

    def __init__(
        self,
        port: str,
        baud: int = 9600,
        *,
        protocol: str = "dcon",
        timeout: float = 0.1,
        checksum: bool = False,
        data_bits: int = 8,
        parity: str = "N",
        stop_bits: float = 1,
        echo_suppression: bool = False,
        rs485: bool = False,
        late_answer_guard: bool = True,
    ) -> None:
        if protocol not in _PROTOCOLS:
            raise ValueError(f"protocol {protocol!r}: 'dcon' or 'modbus'")
        if parity not in _PARITIES:
            raise ValueError(f"parity {parity!r}: one of {', '.join(_PARITIES)}")
        if stop_bits not in _STOP_BITS:
            raise ValueError(f"stop bits {stop_bits!r}: 1, 1.5 or 2")
        self.port = port
        self.baud = baud
        self.protocol = protocol
        self.timeout = timeout
        self.checksum = checksum
        self._port = _Port(port, _PROTOCOLS[protocol])
        options = {
            _c.OPTION_ECHO_SUPPRESSION: echo_suppression,
            _c.OPTION_RS485: rs485,
            _c.OPTION_LATE_ANSWER_GUARD: late_answer_guard,
        }
        with _c.LOCK:
            self._open(data_bits, _PARITIES[parity], _STOP_BITS[stop_bits], options)
        # A line nobody closes is closed when it is collected.
        weakref.finalize(self, self._port.close)

    # ---- Opening and closing -------------------------------------------------

    def _open(self, data_bits: int, parity: int, stop_bits: int, options: dict[int, bool]) -> None:
        doing = f"opening {self.port}"
        port = self._port
        other = _open_ports.get(port.protocol)
        if other is not None:
            raise PortError(
                _c.OPEN_FAILED,
                _refusal(self.port, f"{other.name} is open in {self.protocol.upper()} in this "
                         "process, and the library keeps one line per protocol: close it first"),
                doing,
            )
        number = _PORT_NAMES.get(self.port.upper())
        mapped = number is None
        if mapped:
            number = _number_for_path()
            if _c.lib.modproto_set_port_line(number, self.port.encode()) != 0:
                raise BadArgument(_c.BAD_ARGUMENT, doing=f"{doing}: the name is too long")
        port.number = number
        for option, state in options.items():
            _c.lib.modproto_set_port_option(number, option, 1 if state else 0)
        _c.select(port.protocol)
        _c.lib.ProtocolInit()
        result = c_int32(-1)
        handle = _c.lib.OpenPort(number, self.baud, data_bits, parity, stop_bits,
                                 round(self.timeout * 1000), byref(result))
        # Read by this open only: what was set goes, and the environment
        # decides again for the next open of this number.
        for option in _OPTIONS:
            _c.lib.modproto_set_port_option(number, option, -1)
        if mapped:
            _c.lib.modproto_set_port_line(number, None)
        if result.value != _c.OK or handle == 0:
            failure = _last_open_failure(self.port)
            port.dropped()
            raise PortError(result.value, failure, doing)
        port.handle = handle
        _open_ports[port.protocol] = port

    def close(self) -> None:
        """Closes the line; nothing happens when it is closed already."""
        self._port.close()

    @property
    def closed(self) -> bool:
        """True once the line is closed, or was lost."""
        return self._port.handle == 0

    def __enter__(self) -> Line:
        return self

    def __exit__(self, *_exc: object) -> None:
        self.close()

    def __repr__(self) -> str:
        state = "closed" if self.closed else "open"
        return f"<modproto.Line {self.port} {self.baud} {self.protocol} {state}>"

    # ---- The one way into the library -----------------------------------------

    def call(self, doing: str, function: Callable[..., Any], *args: Any) -> int:
        """Calls the library's `function(handle, *args, &result)` on this line,
        under the lock, with the line's protocol selected; returns the result
        (0, or -2: done, the module must restart) or raises its exception."""
        result = c_int32(-1)
        port = self._port
        with _c.LOCK:
            if port.handle == 0:
                raise LineClosed(_c.PORT_NOT_OPEN, doing=f"{doing}: the line is closed")
            _c.select(port.protocol)
            _c.busy = True
            try:
                function(port.handle, *args, byref(result))
            finally:
                _c.busy = False
            code = result.value
            if code == _c.PORT_NOT_OPEN:
                port.dropped()  # the library closed the port: the line was lost
            while _c.deferred:
                _c.deferred.pop().close()
            records = _trace.take_pending()
        if records:
            _trace.deliver(records)
        if code == _c.OK or code == _c.RESTART_NEEDED:
            return code
        raise error_for(code, doing)

    # ---- Raw exchanges (the terminal's) ---------------------------------------

    def crc(self, checksum: bool | None) -> int:
        """The checksum flag for a call: `checksum`, else the line's."""
        return int(self.checksum if checksum is None else checksum)

    def echo(self) -> None:
        """The echo test: sends "E" and expects it back (a looped line, an
        echoing converter); raises when it does not come back."""
        self.call("echo", _c.lib.Echo)

    def send(self, frame: bytes, checksum: bool | None = None) -> None:
        """Writes `frame` as it is, but for the protocol's seal: DCON with a
        checksum gets its two digits before the last byte (the CR); MODBUS
        gets its CRC appended."""
        buffer = (c_uint8 * (len(frame) + 2)).from_buffer_copy(bytes(frame) + b"\0\0")
        self.call("send", _c.lib.PSend, buffer, len(frame), self.crc(checksum))

    def read(self, timeout: float | None = None, checksum: bool | None = None) -> bytes:
        """What the line brings within one window (the line's time-out), or,
        with `timeout` (seconds), the first window that brings anything
        before `timeout` has passed; b"" when nothing came. DCON with a
        checksum, and MODBUS always, check and remove it (:class:`BadAnswer`
        with the bytes heard when it is wrong)."""
        deadline = None if timeout is None else time.monotonic() + timeout
        while True:
            buffer = (c_uint8 * _c.READ_MAX)()
            length = c_int32(0)
            try:
                self.call("read", _c.lib.PRead, buffer, byref(length), self.crc(checksum))
                return bytes(buffer[: length.value])
            except BadAnswer as error:
                error.data = bytes(buffer[: max(0, length.value)])
                raise
            except Error as error:
                if error.code != _c.NO_REPLY:
                    raise
            if deadline is None or time.monotonic() >= deadline:
                return b""

    def host_ok(self, checksum: bool | None = None) -> None:
        """Broadcasts "host alive" to every module's host watchdog."""
        self.call("host ok", _c.lib.HostOK, self.crc(checksum))

    def synchronise_sample(self, checksum: bool | None = None) -> None:
        """Broadcasts "sample your inputs now" (DCON); a panel's sample is read
        with its ``read_synchronised_inputs()``."""
        self.call("synchronise sample", _c.lib.SynchroniseSample, self.crc(checksum))

    # ---- Modules ----------------------------------------------------------------

    def panel(self, address: int, checksum: bool | None = None) -> Panel:
        """The operator panel (or keypad module) at `address`."""
        from .modules import Panel

        return Panel(self, address, checksum)

    def analog_input(self, address: int, checksum: bool | None = None) -> AnalogInput:
        """The analog input module at `address`."""
        from .modules import AnalogInput

        return AnalogInput(self, address, checksum)

    def discrete_io(self, address: int, checksum: bool | None = None) -> DiscreteIO:
        """The discrete I/O module at `address`."""
        from .modules import DiscreteIO

        return DiscreteIO(self, address, checksum)

    def analog_output(self, address: int, checksum: bool | None = None) -> AnalogOutput:
        """The analog output module at `address`."""
        from .modules import AnalogOutput

        return AnalogOutput(self, address, checksum)

    def module(self, address: int, checksum: bool | None = None) -> Module:
        """The module at `address`, typed by the name it gives (read once): a
        :class:`Panel`, :class:`AnalogInput`, :class:`DiscreteIO` or
        :class:`AnalogOutput`; :class:`NotSupported` for a name the package
        does not know."""
        from .modules import module_for

        return module_for(self, address, checksum)

    # ---- The trace --------------------------------------------------------------

    def trace(self, target: _trace.TraceTarget | None) -> None:
        """Hands every frame this line sends and every read it makes to
        `target` - a callable taking a :class:`TraceRecord`, or a text file
        each record's line is written to - from the next call on; None
        stops. The records come through the library's trace sink and are
        handed on once the call that made them has returned."""
        with _c.LOCK:
            if self._port.handle == 0:
                raise LineClosed(_c.PORT_NOT_OPEN, doing="trace: the line is closed")
            _trace.set_target(self._port.number, self._port.protocol, target)
