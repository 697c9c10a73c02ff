# SPDX-License-Identifier: LGPL-2.1-or-later
"""The C library behind the package: loading it, its functions' prototypes,
and the one lock every call into it is made under.

The library takes one caller at a time and keeps one protocol selected for
the whole process (each protocol with a port record of its own). Every call
goes through :func:`locked` with the calling line's protocol selected first.
"""

from __future__ import annotations

import ctypes
import os
import threading
from ctypes import (
    CFUNCTYPE,
    POINTER,
    Structure,
    c_char,
    c_char_p,
    c_int16,
    c_int32,
    c_size_t,
    c_ssize_t,
    c_uint8,
    c_uint16,
    c_uint32,
    c_uint64,
    c_void_p,
)
from typing import Any

#: The environment variable that points the package at a library of its own
#: choosing (a build tree's ``libmodproto.so.1``) instead of the installed one.
LIBRARY_VARIABLE = "MODPROTO_LIBRARY"
_INSTALLED_NAME = "libmodproto.so.1"

# Result codes and sizes of modproto.h, and the extension's numbers
# (modproto_ext.h), as the package uses them.
OK = 0
BAD_PORT_NUMBER = 1
OPEN_FAILED = 6
NOTHING_TO_CLOSE = 10
PORT_NOT_OPEN = 15
SHORT_WRITE = 16
NO_REPLY = 17
ECHO_FAILED = 18
BAD_CHECKSUM = 19
BAD_ARGUMENT = 20
MODULE_ERROR = 21
MODBUS_EXCEPTION = 40
NOT_SUPPORTED = -1
RESTART_NEEDED = -2

READ_MAX = 349
TEXT_MAX = 30
NAME_SIZE = 20
KEYS_MAX = 15
PATTERN_SIZE = 40
ANALOG_MAX = 17
DIO_BYTES = 4

PROTOCOL_DCON = 1
PROTOCOL_MODBUS = 2

OPTION_ECHO_SUPPRESSION = 1
OPTION_RS485 = 2
OPTION_LATE_ANSWER_GUARD = 3

_u8 = c_uint8
_i32 = c_int32
_h = c_ssize_t  # modproto_handle: intptr_t
_pu8 = POINTER(c_uint8)
_pi32 = POINTER(c_int32)
_pi16 = POINTER(c_int16)
_pc = POINTER(c_char)


class OpenFailure(Structure):
    """modproto_open_failure: why the last OpenPort failed."""

    _fields_ = [
        ("kind", c_int32),
        ("port", c_int32),
        ("error", c_int32),
        ("lock_pid", c_int32),
        ("group_id", c_uint32),
        ("file_type", c_uint32),
        ("line", c_char * 256),
        ("detail", c_char * 160),
        ("text", c_char * 512),
    ]


class TraceRecordStruct(Structure):
    """modproto_trace_record, as the library hands it to a callback."""

    _fields_ = [
        ("time_us", c_uint64),
        ("port", c_int32),
        ("protocol", c_int32),
        ("direction", c_int32),
        ("result", c_int32),
        ("bytes", POINTER(c_uint8)),
        ("length", c_size_t),
        ("text", POINTER(c_char)),
        ("text_length", c_size_t),
    ]


TRACE_CALLBACK = CFUNCTYPE(None, POINTER(TraceRecordStruct), c_void_p)

# name: (result type, argument types); every operation's last argument is its
# result, int32_t*.
_PROTOTYPES: dict[str, tuple[Any, list[Any]]] = {
    "ProtocolSwitch": (_i32, [_i32]),
    "ProtocolInit": (None, []),
    "ProtocolDone": (None, []),
    "DllVer": (_i32, []),
    "OpenPort": (_h, [_u8, _i32, _u8, _u8, _u8, _i32, _pi32]),
    "ClosePort": (_h, [_h, _pi32]),
    "Echo": (None, [_h, _pi32]),
    "PSend": (None, [_h, _pu8, _i32, _u8, _pi32]),
    "PRead": (None, [_h, _pu8, _pi32, _u8, _pi32]),
    "ReadModuleName": (None, [_h, _u8, _pc, _u8, _pi32]),
    "ReadModuleFirmVer": (None, [_h, _u8, _pc, _u8, _pi32]),
    "ReadModuleSerialNum": (None, [_h, _u8, _pc, _u8, _pi32]),
    "ReadConfig": (None, [_h, _u8, _pu8, _pc, _pc, _pi32, _pu8, _u8, _pi32]),
    "HMIWriteLcd": (None, [_h, _u8, _u8, _u8, c_char_p, _u8, _pi32]),
    "HMISetCursorPos": (None, [_h, _u8, _u8, _u8, _u8, _pi32]),
    "HMIClearLcd": (None, [_h, _u8, _u8, _pi32]),
    "HMISetActiveCodepage": (None, [_h, _u8, _u8, _u8, _pi32]),
    "HMIReplaseOneUkrChar": (None, [_h, _u8, _u8, _u8, _u8, _pi32]),
    "HMIReplaseAllUkrChar": (None, [_h, _u8, c_char_p, _u8, _pi32]),
    "HMISetCharPattern": (None, [_h, _u8, _u8, _u8, _pu8, _u8, _pi32]),
    "HMIDisplayMode": (None, [_h, _u8, _u8, _u8, _u8, _u8, _u8, _pi32]),
    "HMIBackLight": (None, [_h, _u8, _u8, _u8, _pi32]),
    "HMIReadKbd": (None, [_h, _u8, _pu8, _pu8, _u8, _u8, _pi32]),
    "HMIBackLightMode": (None, [_h, _u8, _u8, _u8, _pi32]),
    "HMIKbdBeep": (None, [_h, _u8, _u8, _u8, _pi32]),
    "HMIBeep": (None, [_h, _u8, _i32, _u8, _pi32]),
    "HMISetKBBufSize": (None, [_h, _u8, _u8, _u8, _pi32]),
    "HMISetUserLed": (None, [_h, _u8, _u8, _u8, _pi32]),
    "SetModuleSerial": (None, [_h, _u8, c_char_p, _u8, _pi32]),
    "HMISetDO": (None, [_h, _u8, _u8, _u8, _u8, _pi32]),
    "HMIReadDI": (None, [_h, _u8, _pu8, _u8, _pi32]),
    "HMIChangeAddrBaud": (None, [_h, _u8, _u8, _i32, _u8, _u8, _pi32]),
    "SynchroniseSample": (None, [_h, _u8, _pi32]),
    "HMIReadSynchroniseSample": (None, [_h, _u8, _pu8, _pu8, _u8, _pi32]),
    "HMIReadConfig": (None, [_h, _u8, _pu8, _pi32, _pu8, _u8, _pi32]),
    "ReadModuleStatus": (None, [_h, _u8, _pu8, _u8, _pi32]),
    "ResetModuleStatus": (None, [_h, _u8, _u8, _pi32]),
    "ReadWDTValue": (None, [_h, _u8, _pu8, _pu8, _u8, _pi32]),
    "SetWDTValue": (None, [_h, _u8, _u8, _u8, _u8, _pi32]),
    "SetSafePupValue": (None, [_h, _u8, _u8, _u8, _pi32]),
    "HostOK": (None, [_h, _u8, _pi32]),
    "SetModuleName": (None, [_h, _u8, c_char_p, _u8, _pi32]),
    "TADCReadAnalog": (None, [_h, _u8, _pi16, _u8, _u8, _pu8, _u8, _pi32]),
    "ADCSetIntellect": (None, [_h, _u8, _u8, _u8, c_int16, _u8, _u8, _u8, _u8, _u8, _pi32]),
    "ADCEnableIntellect": (None, [_h, _u8, _u8, _u8, _u8, _pi32]),
    "ADCClearAllIntellect": (None, [_h, _u8, _u8, _pi32]),
    "ADCIntellectUstavkaEnable": (None, [_h, _u8, _u8, _u8, _u8, _pi32]),
    "ADCGetIntellect": (
        None,
        [_h, _u8, _pu8, _pu8, _pi16, _pu8, _pu8, _pu8, _pu8, _pu8, _pu8, _u8, _pi32],
    ),
    "ADCChangeAddrBaud": (None, [_h, _u8, _u8, _i32, _u8, _u8, _pi32]),
    "DIOSetDO": (None, [_h, _u8, _pu8, _u8, _pi32]),
    "DIOReadDI": (None, [_h, _u8, _pu8, _u8, _pi32]),
    "DIORetDIDOCfg": (None, [_h, _u8, _pu8, _u8, _pi32]),
    "MBDiagnosticResult": (None, [_h, _u8, _u8, _pi32, _u8, _pi32]),
    # The extension interface (modproto_ext.h).
    "modproto_result_text": (c_char_p, [_i32]),
    "modproto_ext_result_text": (c_char_p, [_i32]),
    "modproto_selected_protocol": (_i32, []),
    "modproto_set_port_line": (_i32, [_u8, c_char_p]),
    "modproto_set_port_option": (_i32, [_u8, _i32, _i32]),
    "modproto_port_option": (_i32, [_u8, _i32]),
    "modproto_port_line": (_i32, [_u8, _pc, c_size_t]),
    "modproto_line_kind": (_i32, [c_char_p, _pc, c_size_t, POINTER(c_uint16)]),
    "modproto_last_open_failure": (_i32, [POINTER(OpenFailure)]),
    "modproto_baud_rates": (c_size_t, [_pi32, c_size_t]),
    "modproto_crc16": (c_uint16, [_pu8, c_size_t]),
    "modproto_dcon_checksum": (c_uint8, [_pu8, c_size_t]),
    "modproto_lock_holder": (_i32, [c_char_p]),
    "modproto_set_trace_callback": (_i32, [TRACE_CALLBACK, c_void_p]),
    "modproto_set_trace_descriptor": (_i32, [_i32]),
}


def _load() -> ctypes.CDLL:
    path = os.environ.get(LIBRARY_VARIABLE) or _INSTALLED_NAME
    try:
        library = ctypes.CDLL(path)
    except OSError as error:
        raise ImportError(
            f"modproto: the library {path} does not load ({error}); install libmodproto1, "
            f"or set {LIBRARY_VARIABLE} to a libmodproto.so.1"
        ) from error
    for name, (restype, argtypes) in _PROTOTYPES.items():
        function = getattr(library, name)
        function.restype = restype
        function.argtypes = argtypes
    return library


#: The loaded library; its functions carry their prototypes.
lib = _load()

#: Held around every call into the library (see the package's notes on threads).
LOCK = threading.RLock()

_selected = 0  # the protocol the package selected last; guarded by LOCK

# True while a library call is under way. Python code runs inside one only in
# the trace callback, and a line collected there (its finalizer) must not
# call the library in the middle of another call: its close waits in
# `deferred` until the call has returned.
busy = False
deferred: list[Any] = []


def select(protocol: int) -> None:
    """Selects `protocol` for the next call; call with LOCK held."""
    global _selected
    if _selected != protocol:
        lib.ProtocolSwitch(protocol)
        _selected = protocol


def result_text(code: int) -> str:
    """The library's English sentence for an operation's result `code`."""
    text: bytes = lib.modproto_result_text(code)
    return text.decode("ascii")


def ext_result_text(code: int) -> str:
    """The library's sentence for a result of an extension call."""
    text: bytes = lib.modproto_ext_result_text(code)
    return text.decode("ascii")


def baud_rates() -> tuple[int, ...]:
    """The rates a line opens at, lowest first."""
    count = lib.modproto_baud_rates(None, 0)
    rates = (c_int32 * count)()
    lib.modproto_baud_rates(rates, count)
    return tuple(rates)


def library_version() -> int:
    """The library's interface version (DllVer); selects DCON when nothing is."""
    with LOCK:
        if _selected == 0:
            select(PROTOCOL_DCON)
        return int(lib.DllVer())


