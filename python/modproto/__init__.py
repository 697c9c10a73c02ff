# SPDX-License-Identifier: LGPL-2.1-or-later
"""modproto: RS-485 I/O modules (operator panels, analog input, discrete I/O
and analog output modules) over DCON or MODBUS RTU, from Python.

A pure-Python package over the C library ``libmodproto.so.1`` (through
ctypes): the library is the one implementation of the protocols. The
package loads the installed library, or the one ``MODPROTO_LIBRARY`` names
(a build tree's ``libmodproto.so.1``).

    import modproto
    with modproto.Line("/dev/ttyUSB0", 9600) as line:
        panel = line.panel(1)
        print(panel.name())
        panel.write_lcd(0, 0, "Привет")

Every failure is an exception carrying the library's result number
(``code``) and its sentence (``reason``): :class:`NoAnswer`,
:class:`BadAnswer`, :class:`ModbusException`, :class:`LineLost`,
:class:`BadArgument`, :class:`NotSupported`, :class:`PortError`, all
:class:`Error`.

Threads: the library serves one caller at a time and selects its protocol
for the whole process. The package makes every call under one process-wide
lock and selects the calling line's protocol first, so threads may share a
line, and a DCON line and a MODBUS line may be used at once. One line per
protocol may be open at a time.

Texts to and from modules are ``str``, sent as Windows-1251; a character
with no code there raises :class:`BadArgument`.
"""

from __future__ import annotations

from ._library import baud_rates, library_version, result_text
from .errors import (
    BadAnswer,
    BadArgument,
    Error,
    LineClosed,
    LineLost,
    ModbusException,
    NoAnswer,
    NotSupported,
    OpenFailure,
    PortError,
)
from .line import Line
from .modules import (
    AnalogInput,
    AnalogOutput,
    Config,
    DiscreteIO,
    Module,
    Panel,
    PanelConfig,
    Setpoint,
    Status,
    Watchdog,
)
from .trace import TraceRecord

__all__ = [
    "AnalogInput",
    "AnalogOutput",
    "BadAnswer",
    "BadArgument",
    "Config",
    "DiscreteIO",
    "Error",
    "Line",
    "LineClosed",
    "LineLost",
    "ModbusException",
    "Module",
    "NoAnswer",
    "NotSupported",
    "OpenFailure",
    "Panel",
    "PanelConfig",
    "PortError",
    "Setpoint",
    "Status",
    "TraceRecord",
    "Watchdog",
    "baud_rates",
    "library_version",
    "result_text",
]
