# SPDX-License-Identifier: LGPL-2.1-or-later
"""Typed modules on a line: one method per operation, named for what it
does; the same name does the same thing on every kind of module.

Every method raises on failure (:mod:`modproto.errors`): a module that does
not answer, an answer that cannot be used, an operation the protocol does
not carry, a MODBUS exception. Methods that change a setting the module
takes over only when it restarts return True when it must be restarted.
"""

from __future__ import annotations

from collections.abc import Sequence
from ctypes import byref, c_char, c_int16, c_int32, c_uint8, create_string_buffer
from dataclasses import dataclass

from . import _library as _c
from .errors import BadAnswer, BadArgument, NoAnswer, NotSupported
from .line import Line
from .text import decode, encode, fitted


def _byte(value: int, what: str) -> int:
    """`value` checked to be a byte the library can take."""
    if not 0 <= value <= 255:
        raise BadArgument(_c.BAD_ARGUMENT, doing=f"{what} {value}: not 0..255")
    return value


def _in_range(value: int, low: int, high: int, what: str) -> int:
    if not low <= value <= high:
        raise BadArgument(_c.BAD_ARGUMENT, doing=f"{what} {value}: not {low}..{high}")
    return value


@dataclass(frozen=True)
class Config:
    """A module's configuration as it reports it (ReadConfig)."""

    address: int  #: the address the module is configured for
    type: str  #: its two type characters
    baud: int  #: its rate
    checksum: bool | None  #: whether it uses the DCON checksum (None: MODBUS says nothing)


@dataclass(frozen=True)
class PanelConfig:
    """An operator panel's configuration (HMIReadConfig)."""

    address: int
    baud: int
    checksum: bool | None  #: None under MODBUS, which does not report it


@dataclass(frozen=True)
class Watchdog:
    """The host watchdog's setting: ``value`` (the module's units) and whether
    it is ``enabled``."""

    value: int
    enabled: bool


@dataclass(frozen=True)
class Status:
    """A module's status: whether its host watchdog has expired (the outputs
    then hold their safe values until the status is reset)."""

    watchdog_expired: bool


@dataclass(frozen=True)
class Setpoint:
    """One setpoint of an analog input module's intelligent mode."""

    number: int  #: 0..15
    channel: int  #: 0..15
    threshold: int  #: -8192..8192
    mode: int  #: 0..3
    port: int  #: 0 (A) or 1 (B)
    bit: int  #: 0..7
    action: bool  #: True: set the bit, False: clear it
    enabled: bool


class Module:
    """A module at `address` on `line`; `checksum` None is the line's
    setting. The operations every kind of module has."""

    def __init__(self, line: Line, address: int, checksum: bool | None = None) -> None:
        self.line = line
        self.address = _byte(address, "address")
        self.checksum = checksum

    def __repr__(self) -> str:
        return f"<modproto.{type(self).__name__} {self.address} on {self.line.port}>"

    def call(self, doing: str, function: object, *args: object) -> int:
        """Calls the library's module operation `function(handle, address,
        *args, checksum, &result)`; its result (0, or -2: restart the module)."""
        return self.line.call(
            f"{doing} (address {self.address})",
            function,  # type: ignore[arg-type]
            self.address,
            *args,
            self.line.crc(self.checksum),
        )

    def _text(self, doing: str, function: object) -> str:
        buffer = create_string_buffer(_c.TEXT_MAX + 1)
        self.call(doing, function, buffer)
        return decode(buffer.raw)

    # ---- Identity -------------------------------------------------------------

    def name(self) -> str:
        """The module's name (ReadModuleName)."""
        return self._text("name", _c.lib.ReadModuleName)

    def firmware(self) -> str:
        """The module's firmware version (ReadModuleFirmVer; DCON)."""
        return self._text("firmware", _c.lib.ReadModuleFirmVer)

    def serial_number(self) -> str:
        """The module's serial number (ReadModuleSerialNum)."""
        return self._text("serial number", _c.lib.ReadModuleSerialNum)

    def set_name(self, text: str) -> None:
        """Gives the module a name of at most 20 characters (SetModuleName)."""
        data = fitted(text, _c.NAME_SIZE, "name").ljust(_c.NAME_SIZE, b"\0")
        self.call("set name", _c.lib.SetModuleName, data)

    def set_serial_number(self, text: str) -> None:
        """Writes a serial number (SetModuleSerial). No protocol carries it:
        raises :class:`NotSupported`."""
        self.call("set serial number", _c.lib.SetModuleSerial, fitted(text, _c.TEXT_MAX, "serial"))

    def config(self) -> Config:
        """The module's address, type, rate and checksum setting (ReadConfig)."""
        address, baud, checksum = c_uint8(0), c_int32(0), c_uint8(255)
        type1, type2 = c_char(b" "), c_char(b" ")
        self.call("config", _c.lib.ReadConfig, byref(address), byref(type1), byref(type2),
                  byref(baud), byref(checksum))
        return Config(address.value, (type1.value + type2.value).decode("cp1251"), baud.value,
                      None if checksum.value == 255 else bool(checksum.value))

    def change_address_baud(self, new_address: int, new_baud: int,
                            new_checksum: bool | None = None) -> bool:
        """Gives the module a new address and rate (and checksum setting;
        None keeps the one it is addressed with); they take effect when the
        module restarts. True when the library says to restart it."""
        checksum = self.line.crc(self.checksum if new_checksum is None else new_checksum)
        result = self.call("change address and baud", self._change_address_baud,
                           _byte(new_address, "new address"), new_baud, checksum)
        return result == _c.RESTART_NEEDED

    @property
    def _change_address_baud(self) -> object:
        return _c.lib.ADCChangeAddrBaud

    # ---- Status and watchdog ----------------------------------------------------

    def status(self) -> Status:
        """The module's status (ReadModuleStatus)."""
        expired = c_uint8(0)
        self.call("status", _c.lib.ReadModuleStatus, byref(expired))
        return Status(bool(expired.value))

    def reset_status(self) -> None:
        """Clears the expired host watchdog (ResetModuleStatus)."""
        self.call("reset status", _c.lib.ResetModuleStatus)

    def watchdog(self) -> Watchdog:
        """The host watchdog's setting (ReadWDTValue)."""
        value, enabled = c_uint8(0), c_uint8(0)
        self.call("watchdog", _c.lib.ReadWDTValue, byref(value), byref(enabled))
        return Watchdog(value.value, bool(enabled.value))

    def set_watchdog(self, value: int, enabled: bool = True) -> bool:
        """Sets the host watchdog (SetWDTValue); True when the module must
        restart for it to take effect (MODBUS)."""
        result = self.call("set watchdog", _c.lib.SetWDTValue, _byte(value, "watchdog value"),
                           int(enabled))
        return result == _c.RESTART_NEEDED

    def store_outputs(self, power_on: bool) -> None:
        """The present outputs become the module's power-on value (True) or
        its safe value (False) (SetSafePupValue)."""
        self.call("store outputs", _c.lib.SetSafePupValue, int(power_on))

    # ---- MODBUS diagnostics -----------------------------------------------------

    def diagnostic(self, sub_function: int) -> int:
        """MODBUS function 8 with `sub_function`; the reply's data word
        (MBDiagnosticResult). Sub-functions 1 and 4 never fail on the reply."""
        value = c_int32(0)
        self.call("diagnostic", _c.lib.MBDiagnosticResult, _byte(sub_function, "sub-function"),
                  byref(value))
        return value.value


class Panel(Module):
    """An operator panel (LCD, keypad, LEDs, discrete inputs and outputs,
    buzzer), or a keypad module."""

    @property
    def _change_address_baud(self) -> object:
        return _c.lib.HMIChangeAddrBaud

    # ---- Display -----------------------------------------------------------------

    def write_lcd(self, column: int, row: int, text: str) -> None:
        """Writes `text` at `column`, `row` (HMIWriteLcd). DCON: at most 20
        characters; MODBUS: the text may run on into later rows."""
        if "\0" in text:
            raise BadArgument(_c.BAD_ARGUMENT, doing="display text: a zero character")
        data = encode(text, "display text")
        if self.line.protocol == "dcon" and len(data) > 20:
            raise BadArgument(_c.BAD_ARGUMENT, doing=f"display text: {len(data)} characters, "
                              "at most 20 fit")
        self.call("write LCD", _c.lib.HMIWriteLcd, _byte(column, "column"), _byte(row, "row"),
                  data)

    def clear_lcd(self) -> None:
        """Clears the display (HMIClearLcd)."""
        self.call("clear LCD", _c.lib.HMIClearLcd)

    def set_cursor(self, column: int, row: int) -> None:
        """Moves the cursor (HMISetCursorPos)."""
        self.call("set cursor", _c.lib.HMISetCursorPos, _byte(column, "column"), _byte(row, "row"))

    def display_mode(self, blinking_cursor: bool, steady_cursor: bool, display_on: bool = True,
                     save: bool = False) -> None:
        """Cursor and display on or off; `save` keeps it over a restart
        (HMIDisplayMode; MODBUS ignores `save`)."""
        self.call("display mode", _c.lib.HMIDisplayMode, int(blinking_cursor), int(steady_cursor),
                  int(display_on), int(save))

    def backlight(self, level: int) -> None:
        """The backlight's level 0..15 (HMIBackLight; see backlight_mode)."""
        self.call("backlight", _c.lib.HMIBackLight, _byte(level, "level"))

    def backlight_mode(self, smooth: bool) -> None:
        """Smooth (levels) or on/off backlight (HMIBackLightMode)."""
        self.call("backlight mode", _c.lib.HMIBackLightMode, int(smooth))

    def set_code_table(self, table: int) -> None:
        """The display's character table 0 or 1 (HMISetActiveCodepage)."""
        self.call("set code table", _c.lib.HMISetActiveCodepage, _byte(table, "table"))

    def replace_char(self, slot: int, code: int) -> None:
        """User-character slot 0..7 stands for character `code`
        (HMIReplaseOneUkrChar; DCON)."""
        self.call("replace char", _c.lib.HMIReplaseOneUkrChar, _byte(slot, "slot"),
                  _byte(code, "code"))

    def replace_all_chars(self, codes: bytes | None = None) -> None:
        """The four user-character slots stand for `codes` (4 bytes), or for
        the panel's defaults with None (HMIReplaseAllUkrChar; DCON)."""
        if codes is not None and len(codes) != 4:
            raise BadArgument(_c.BAD_ARGUMENT, doing=f"codes: {len(codes)} bytes, not 4")
        self.call("replace all chars", _c.lib.HMIReplaseAllUkrChar,
                  None if codes is None else bytes(codes))

    def set_char_pattern(self, slot: int, code: int,
                         pattern: Sequence[int] | Sequence[Sequence[int]]) -> None:
        """The dots of user character `slot` 0..7 (standing for `code`, DCON):
        8 rows of 5, as 8 sequences of 5 or 40 values, non-zero lit
        (HMISetCharPattern)."""
        dots = [d for row in pattern for d in row] if pattern and isinstance(
            pattern[0], Sequence) else list(pattern)  # type: ignore[arg-type]
        if len(dots) != _c.PATTERN_SIZE:
            raise BadArgument(_c.BAD_ARGUMENT, doing=f"pattern: {len(dots)} dots, not 8 rows of 5")
        data = (c_uint8 * _c.PATTERN_SIZE)(*(1 if d else 0 for d in dots))
        self.call("set char pattern", _c.lib.HMISetCharPattern, _byte(slot, "slot"),
                  _byte(code, "code"), data)

    # ---- Keypad, buzzer, LED -------------------------------------------------------

    def read_keys(self, row_column: bool = False) -> list[int]:
        """Drains the key buffer: key numbers 1..30, or row/column codes 0xRC
        with `row_column` (HMIReadKbd)."""
        codes = (c_uint8 * _c.KEYS_MAX)()
        count = c_uint8(0)
        self.call("read keys", _c.lib.HMIReadKbd, codes, byref(count), int(row_column))
        return list(codes[: count.value])

    def extended_key_buffer(self, on: bool) -> None:
        """The 15-key buffer on or off (HMISetKBBufSize; DCON)."""
        self.call("extended key buffer", _c.lib.HMISetKBBufSize, int(on))

    def key_beep(self, on: bool) -> None:
        """A beep at each key press, on or off (HMIKbdBeep)."""
        self.call("key beep", _c.lib.HMIKbdBeep, int(on))

    def beep(self, tone: int) -> None:
        """Sounds the buzzer at `tone` (its low 16 bits); 0 silences it
        (HMIBeep)."""
        self.call("beep", _c.lib.HMIBeep, _in_range(tone, -(2**31), 2**31 - 1, "tone"))

    def set_user_led(self, on: bool) -> None:
        """The user LED on or off (HMISetUserLed)."""
        self.call("set user LED", _c.lib.HMISetUserLed, int(on))

    # ---- Discrete inputs and outputs --------------------------------------------

    def set_outputs(self, bits: int, high_nibble: bool = False) -> None:
        """The discrete outputs, one bit each (HMISetDO; `high_nibble`, MODBUS:
        take them from the high four bits)."""
        self.call("set outputs", _c.lib.HMISetDO, _byte(bits, "outputs"), int(high_nibble))

    def read_inputs(self) -> int:
        """The discrete inputs, one bit each (HMIReadDI)."""
        bits = c_uint8(0)
        self.call("read inputs", _c.lib.HMIReadDI, byref(bits))
        return bits.value

    def read_synchronised_inputs(self) -> tuple[int, bool]:
        """The inputs sampled at the last ``line.synchronise_sample()``, and
        whether that sample is new (HMIReadSynchroniseSample)."""
        bits, new = c_uint8(0), c_uint8(0)
        self.call("read synchronised inputs", _c.lib.HMIReadSynchroniseSample, byref(bits),
                  byref(new))
        return bits.value, bool(new.value)

    def panel_config(self) -> PanelConfig:
        """The panel's address, rate and checksum setting (HMIReadConfig)."""
        address, baud, checksum = c_uint8(0), c_int32(0), c_uint8(255)
        self.call("panel config", _c.lib.HMIReadConfig, byref(address), byref(baud),
                  byref(checksum))
        return PanelConfig(address.value, baud.value,
                           None if checksum.value == 255 else bool(checksum.value))


class AnalogInput(Module):
    """An analog input module: 16 channels and 16 setpoints of its
    intelligent mode (DCON)."""

    CHANNELS = 16

    def read_analog(self, first: int = 0, last: int | None = None) -> list[int]:
        """Channels `first`..`last` (default: to the last channel), in the
        module's units as the program shows them (TADCReadAnalog). A reply
        that ends early gives fewer values."""
        if last is None:
            last = max(first, self.CHANNELS - 1)
        _in_range(first, 0, 16, "first channel")
        _in_range(last, first, 16, "last channel")
        values = (c_int16 * _c.ANALOG_MAX)()
        count = c_uint8(0)
        self.call("read analog", _c.lib.TADCReadAnalog, values, first, last, byref(count))
        return list(values[: count.value])

    def set_setpoint(self, number: int, channel: int, threshold: int, mode: int, port: int,
                     bit: int, action: bool) -> None:
        """Setpoint `number`: when `channel` crosses `threshold` (by `mode`),
        set (`action` True) or clear `bit` of `port` 0 (A) or 1 (B)
        (ADCSetIntellect)."""
        self.call("set setpoint", _c.lib.ADCSetIntellect, _byte(number, "setpoint"),
                  _byte(channel, "channel"), _in_range(threshold, -32768, 32767, "threshold"),
                  _byte(mode, "mode"), _byte(port, "port"), _byte(bit, "bit"), int(action))

    def setpoint(self, number: int) -> Setpoint | None:
        """Setpoint `number` as the module holds it; None when it is empty
        (ADCGetIntellect)."""
        setpoint = c_uint8(_byte(number, "setpoint"))
        channel, mode, port, bit, action, enabled, short = (c_uint8(0) for _ in range(7))
        threshold = c_int16(0)
        self.call("setpoint", _c.lib.ADCGetIntellect, byref(setpoint), byref(channel),
                  byref(threshold), byref(mode), byref(port), byref(bit), byref(action),
                  byref(enabled), byref(short))
        if short.value:
            return None
        return Setpoint(number, channel.value, threshold.value, mode.value, port.value, bit.value,
                        bool(action.value), bool(enabled.value))

    def enable_setpoint(self, number: int, enabled: bool = True) -> None:
        """Setpoint `number` on or off (ADCIntellectUstavkaEnable)."""
        self.call("enable setpoint", _c.lib.ADCIntellectUstavkaEnable, _byte(number, "setpoint"),
                  int(enabled))

    def clear_setpoints(self) -> None:
        """Clears every setpoint (ADCClearAllIntellect)."""
        self.call("clear setpoints", _c.lib.ADCClearAllIntellect)

    def set_intelligent_mode(self, on: bool, second: bool = False) -> None:
        """The intelligent mode on or off; `second`: its second setting
        (ADCEnableIntellect)."""
        self.call("intelligent mode", _c.lib.ADCEnableIntellect, int(on), int(second))


class DiscreteIO(Module):
    """A discrete I/O module: four bytes of lines (DCON)."""

    def read_inputs(self) -> bytes:
        """The four input bytes as the module gives them (DIOReadDI)."""
        data = (c_uint8 * _c.DIO_BYTES)()
        self.call("read inputs", _c.lib.DIOReadDI, data)
        return bytes(data)

    def set_outputs(self, data: bytes) -> None:
        """The four output bytes; byte 3 counts only its low three bits
        (DIOSetDO)."""
        if len(data) != _c.DIO_BYTES:
            raise BadArgument(_c.BAD_ARGUMENT, doing=f"outputs: {len(data)} bytes, not 4")
        self.call("set outputs", _c.lib.DIOSetDO, (c_uint8 * _c.DIO_BYTES)(*data))

    def io_config(self) -> bytes:
        """Which lines are inputs and which outputs, four bytes (DIORetDIDOCfg;
        probed line by line when the module does not say)."""
        data = (c_uint8 * _c.DIO_BYTES)()
        self.call("I/O config", _c.lib.DIORetDIDOCfg, data)
        return bytes(data)


class AnalogOutput(Module):
    """An analog output module: channels set in volts, -10 to 10 (DCON)."""

    CHANNELS = 4

    def set_output(self, volts: float, channel: int = 0) -> None:
        """Sets `channel` to `volts`. The module takes a percentage of its
        +-10 V span, to the hundredth (truncated)."""
        if not -10.0 <= volts <= 10.0:
            raise BadArgument(_c.BAD_ARGUMENT, doing=f"volts {volts}: not -10..10")
        _in_range(channel, 0, self.CHANNELS - 1, "channel")
        if self.line.protocol != "dcon":
            raise NotSupported(_c.NOT_SUPPORTED, doing="set output")
        hundredths = min(10000, int(abs(volts) * 1000 + 1e-9))
        sign = "-" if volts < 0 else "+"
        command = (f"#{self.address:02X}{channel}{sign}{hundredths // 100:03d}."
                   f"{hundredths % 100:02d}\r").encode("ascii")
        with _c.LOCK:  # the request and its reply, with no other call between
            self.line.send(command, self.checksum)
            reply = self.line.read(checksum=self.checksum)
        doing = f"set output (address {self.address})"
        if not reply:
            raise NoAnswer(_c.NO_REPLY, doing=doing)
        # ">" accepts; "?" refuses (out of range), "!" the module cannot now.
        if not reply.startswith(b">"):
            raise BadAnswer(_c.MODULE_ERROR, doing=doing, data=reply)


# The kinds of module by the name each gives.
KINDS: dict[str, type[Module]] = {
    "OPXDISP": Panel,
    "OPXKEYS": Panel,
    "QLEX-ADC": AnalogInput,
    "QLEX-DIO": DiscreteIO,
    "7024": AnalogOutput,
}


def module_for(line: Line, address: int, checksum: bool | None) -> Module:
    """The typed module at `address`, by the name it gives."""
    probe = Module(line, address, checksum)
    name = probe.name().strip()
    kind = KINDS.get(name)
    if kind is None:
        raise NotSupported(
            _c.NOT_SUPPORTED,
            reason=f"no kind of module the package knows is named {name!r}",
            doing=f"module (address {address})",
        )
    return kind(line, address, checksum)
