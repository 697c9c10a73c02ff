/* SPDX-License-Identifier: LGPL-2.1-or-later */
/*
 * modproto.h - the public C interface of libmodproto.
 *
 * One exported function per module operation. A protocol is chosen with
 * ProtocolSwitch (1 DCON, 2 MODBUS RTU), prepared with ProtocolInit, and from
 * then on every export forwards to the selected protocol.
 *
 * Conventions shared by every operation:
 *  - `h` is the port handle returned by OpenPort. 0 means no port, -1 is the
 *    invalid-handle value. A handle that is not the one the selected protocol
 *    currently holds open is treated as "port not open" (result 15): a stale
 *    handle never reaches a file descriptor the library does not own.
 *  - `addr` is the module address 0..255.
 *  - `crc` is the checksum flag: non-zero makes a DCON request carry a
 *    two-digit checksum and requires one in the reply. MODBUS always uses its
 *    CRC and ignores the flag.
 *  - `result` receives the result code (enum modproto_result). Callers preset it to -1;
 *    under MODBUS the ADC and DIO operations leave it untouched.
 *  - Outputs are written only once the module's reply has been decoded,
 *    except where an entry says otherwise. Text outputs are NOT terminated:
 *    zero-fill the buffer first.
 *  - The library never reads past a reply or writes past the buffer sizes
 *    given below, whatever a module sends.
 *  - Timing: the port's read time-out is how long a module may take to
 *    begin its answer, counted from the moment the request has left the
 *    line: on a local device once the driver has drained it, and never
 *    before the request's own time on the wire (its characters at the port's
 *    settings) has passed since the write began - all a pseudo-terminal or a
 *    network line can tell. A reply begun by the window's end shows its
 *    first byte up to one character and 2 ms later, which the read waits
 *    for too. So a window does not have to hold the request's transmission,
 *    nor the reply's: a reply that has begun is read to its end, past the
 *    window, while its bytes keep coming with gaps below the inter-character
 *    bound (one and a half characters plus 20 ms, room for a USB adapter
 *    whose latency timer stayed at its default), and at most the wire time
 *    of 349 characters past the window. A module operation stops listening
 *    as soon as its reply is whole - DCON at the reply's CR, MODBUS once the
 *    length its request implies has arrived (5 bytes for an exception) and
 *    ends in its CRC - so an answered exchange lasts about its time on the
 *    line, and silence costs the request's wire time, the window, and one
 *    character and 2 ms. A reply not whole when the read ends is taken as it
 *    is (and fails as silence, a bad checksum or a short reply). Before
 *    every request the operation drops whatever the line still holds; after
 *    an exchange whose reply began but was not complete and sound (cut
 *    short, garbled, another module's, refused: 18, 19, 21) it first waits
 *    until the line is quiet - no byte for the inter-character bound - so
 *    the rest of that reply, or bytes that followed it, are not taken for
 *    this one's. A module may also answer later than its window, and that
 *    answer may have the very form the next request's has (DCON $AAM and
 *    $AAF both answer "!AA" and a text; two reads of the same registers
 *    answer alike). So after any module operation that got no sound answer
 *    from its module (silence, 17, included; not a DCON "?" refusal or a
 *    MODBUS exception, which are the module's whole answer), the next
 *    request first waits until three windows have passed since the failed
 *    request left the line, plus the inter-character bound, then until the
 *    line is quiet, and drops whatever came: an answer up to three windows
 *    late is never taken for another request's. This late-answer guard is
 *    a port option, on unless MODPROTO_LATE_GUARDn=0 or modproto_ext.h turns
 *    it off. It costs nothing while modules answer, and nothing when the
 *    next request comes that long after anyway; a silent exchange itself
 *    still costs its window. Requests in a row to a module that stays
 *    silent go out three windows apart (about 3 a second at 100 ms). PSend
 *    and PRead are raw: PRead listens for one whole window from its call
 *    and nothing is dropped before PSend.
 *  - MODBUS: a reply counts only when it ends in its own CRC (else 19), so a
 *    garbled or cut-off reply or two frames run together are never taken as
 *    data, and only when it answers this request (else 21): it comes from
 *    the addressed slave, carries the request's function (or that
 *    function's exception), its byte count agrees with the frame, a write
 *    comes back as it was sent, a diagnostics answer repeats the
 *    sub-function and a parameter answer the parameter number. Bytes a
 *    sound but short identity reply does not carry read as 0.
 *  - One thread calls the library at a time. Every call blocks until its
 *    exchange is over.
 *  - A lost line: when the device hangs up or vanishes (an unplugged USB
 *    adapter, the far end of a pseudo-terminal closed; the system reports
 *    a hang-up, EIO, ENXIO or ENODEV), or a network line's connection is
 *    closed, reset or timed out, the call that meets it - a read, a
 *    write, or the drop of stale input before a request - closes the port
 *    and reports 15 (MODPROTO_PORT_NOT_OPEN), and so does every later call
 *    with that handle. The port no longer counts as open: ClosePort reports
 *    10 and returns 0, and OpenPort of the same port works normally once the
 *    device is back. So 15 for a handle the caller holds open means "lost".
 *  - A write the line does not take (flow control is off, so only a wedged
 *    adapter or a far end that never drains can hold it up) gives up after
 *    twice the frame's time on the wire at the port's baud rate and frame
 *    format, plus 50 ms, and reports 16 like any short write.
 *
 * Ports: COM1..COM4. On this system port n opens the device named by the
 * environment variable MODPROTO_COMn (read at every OpenPort), or
 * /dev/ttyS{n-1} when it is not set. The variable may instead name a serial
 * line behind a device server: rfc2217://HOST:PORT (telnet with RFC 2217
 * port control: the port's rate, data bits, parity and stop bits are set
 * remotely) or tcp://HOST:PORT (a raw stream; the server's own settings
 * hold), HOST an IPv6 address in brackets where it is one. Such an open
 * connects and, for RFC 2217, has the settings confirmed within 2 seconds,
 * else it reports 6, as it does for a malformed address. Network lines take
 * no lock file.
 *
 * Per-port options, read like MODPROTO_COMn at every OpenPort; the value "1"
 * turns the first two on, any other value or none leaves them off; the
 * third is on unless its value is "0":
 *  - MODPROTO_ECHOn=1, local echo suppression, for a line whose converter
 *    echoes what is sent (2-wire RS-485 converters). After every request of
 *    a module operation the library reads back exactly the bytes it sent
 *    (checksum or CRC included) and compares them before it reads the
 *    reply, all within the one read window. An echo that differs (a
 *    collision on the bus) or that is not whole when the window closes fails
 *    the operation with 18 (MODPROTO_ECHO_FAILED), its outputs left alone;
 *    a good echo is followed by the reply as usual (silence after it is 17).
 *    Broadcasts read their echo back too (SynchroniseSample, HostOK: 18 as
 *    above). Echo, PSend and PRead stay raw whatever the option says, so the
 *    echo test still tells whether a line echoes. Without the option an
 *    echoing line's echo is taken for the reply, and operations fail.
 *  - MODPROTO_RS485n=1, RS-485 direction control by the kernel: the UART
 *    raises RTS while it sends (TIOCSRS485, SER_RS485_ENABLED |
 *    SER_RS485_RTS_ON_SEND). A driver that refuses it fails OpenPort with 6,
 *    and the device is not held afterwards.
 *  - MODPROTO_LATE_GUARDn=0 turns the late-answer guard off (see "Timing";
 *    it is on with any other value or none): after a failed exchange the
 *    next request goes out as soon as the line is quiet, and a module's
 *    answer later than its window may be taken for that request's. For
 *    callers that tell late answers apart themselves.
 * Low latency: at every OpenPort the library asks the driver for its
 * low-latency mode (ASYNC_LOW_LATENCY; a USB adapter then hands on received
 * bytes at once instead of after its latency timer). A driver without the
 * mode (a pseudo-terminal, many adapters) opens as before. ClosePort sets
 * back what OpenPort changed (low latency, RS-485 mode).
 *
 * Lock files: an open port is announced to other programs by a UUCP lock
 * file, LCK..<name> holding the owner's PID as ten ASCII characters and a
 * newline, in /var/lock (or /run/lock where /var/lock does not exist). The
 * name is the device's path below /dev after symbolic links are resolved,
 * with '/' made '_' (/dev/ttyUSB0 -> LCK..ttyUSB0, /dev/pts/3 ->
 * LCK..pts_3); outside /dev, its base name. The lock is taken at OpenPort
 * (a lock left by a process that no longer exists is taken over) and
 * removed at ClosePort and when the line is lost. A port locked by a live
 * process does not open (result 6). Where the lock folder is missing or not
 * writable, ports open without a lock. The environment variable
 * MODPROTO_LOCK_DIR, read at every OpenPort, names another lock folder
 * (tests use a folder of their own).
 */
#ifndef MODPROTO_H
#define MODPROTO_H

#include <stdint.h>

#if defined(MODPROTO_BUILDING)
#define MODPROTO_API __attribute__((visibility("default")))
#else
#define MODPROTO_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Result codes. Each operation's entry below says which it reports. */
enum modproto_result {
    MODPROTO_OK = 0,
    MODPROTO_BAD_PORT_NUMBER = 1,   /* port number not 1..4 (OpenPort) */
    MODPROTO_BAD_BAUD = 2,          /* baud rate not accepted (OpenPort, *ChangeAddrBaud) */
    MODPROTO_BAD_DATA_BITS = 3,     /* data bits not 7 or 8 (OpenPort) */
    MODPROTO_BAD_PARITY = 4,        /* parity not 0..4 (OpenPort) */
    MODPROTO_BAD_STOP_BITS = 5,     /* stop bits not 0..2 (OpenPort) */
    MODPROTO_OPEN_FAILED = 6,       /* opening the serial device failed (OpenPort) */
    MODPROTO_NOTHING_TO_CLOSE = 10, /* no port open to close (ClosePort) */
    MODPROTO_PORT_NOT_OPEN = 15,    /* handle 0, invalid or not this protocol's */
    MODPROTO_SHORT_WRITE = 16,      /* fewer bytes written than the frame holds */
    MODPROTO_NO_REPLY = 17,         /* nothing received within the read time-out */
    MODPROTO_ECHO_FAILED = 18,      /* echo test failed; with echo suppression on
                                     * (MODPROTO_ECHOn), a request's echo differed
                                     * or did not come */
    MODPROTO_BAD_CHECKSUM = 19,     /* reply checksum (DCON, flag set) or CRC wrong */
    MODPROTO_BAD_ARGUMENT = 20,     /* argument out of range; nothing was sent */
    /* The module refused ("?", DCON), or the reply is not this request's
     * answer: DCON - another verdict, another module's address, no final CR
     * or one inside, a numeric field that is not digits; MODBUS - a sound
     * frame from another slave, for another function, with a byte count the
     * frame does not hold, or not echoing the request (for instance a slow
     * module's answer to an earlier request). */
    MODPROTO_MODULE_ERROR = 21,
    /* MODPROTO_MODBUS_EXCEPTION + n: MODBUS exception n, the addressed slave's
     * 3-byte exception reply to the request's function (function + 0x80). */
    MODPROTO_MODBUS_EXCEPTION = 40,
    MODPROTO_NOT_SUPPORTED = -1, /* not supported by the selected protocol; nothing was sent */
    MODPROTO_RESTART_NEEDED =
        -2 /* done; the module must be restarted for the change to take effect */
};

/* Sizes of caller buffers. */
enum {
    MODPROTO_READ_MAX = 349,    /* PRead buffer, bytes */
    MODPROTO_TEXT_MAX = 30,     /* identity texts: at most 30 bytes are written */
    MODPROTO_NAME_SIZE = 20,    /* SetModuleName: exactly 20 bytes are sent */
    MODPROTO_KEYS_MAX = 15,     /* HMIReadKbd: at most 15 key codes are written */
    MODPROTO_PATTERN_SIZE = 40, /* HMISetCharPattern: 8 rows x 5 dots */
    MODPROTO_ANALOG_MAX = 17,   /* TADCReadAnalog: at most last-first+1 <= 17 values */
    MODPROTO_DIO_BYTES = 4      /* DIOSetDO, DIOReadDI, DIORetDIDOCfg */
};

typedef intptr_t modproto_handle;

/* ---- Selection and life cycle ------------------------------------------ */

/* 1 selects DCON, 2 MODBUS RTU; returns 1. Any other value returns 0 and
 * keeps the current selection. */
MODPROTO_API int32_t ProtocolSwitch(int32_t protocol);
/* Creates the selected protocol's port record, closed. Calling it again
 * without ProtocolDone closes a port the old record still holds open. */
MODPROTO_API void ProtocolInit(void);
/* Destroys the selected protocol's port record; close the port first. */
MODPROTO_API void ProtocolDone(void);
/* Library version: 4. */
MODPROTO_API int32_t DllVer(void);

/* Before a protocol is selected every forwarded export reports -1 (or returns
 * 0 / does nothing where there is no result). Before ProtocolInit or after
 * ProtocolDone, OpenPort reports 6, ClosePort 10 and the rest 15. */

/* ---- Serial channel ------------------------------------------------------ */

/* Opens COM<port> (1..4) at `baud` (300, 600, 1200, 2400, 4800, 9600, 19200,
 * 38400, 57600, 115200), data bits 7/8, parity 0 none, 1 odd, 2 even, 3 mark,
 * 4 space, stop bits 0..2 (range-checked only: the stop bits applied follow
 * the parity: none -> 1, odd -> 1.5, even -> 2; 1.5 is applied as 2 on this
 * system). The read time-out is clamped to 2..1000 ms (see "Timing" above
 * for how a window is counted). Any port the record holds open is closed first. Returns the handle
 * or 0. Result 0, 1..5 for the checks in that order, 6 when the device does
 * not open (missing, busy, held by another program, or locked by a live
 * process: see "Lock files" above; or RS-485 mode asked for and refused:
 * see "Per-port options"). */
MODPROTO_API modproto_handle OpenPort(uint8_t port, int32_t baud, uint8_t dataBits, uint8_t parity,
                                      uint8_t stopBits, int32_t timeoutMs, int32_t* result);
/* Closes the protocol's own port whatever `h` says; returns the record's
 * handle afterwards (0). Result 0, or 10 when nothing is open (also after
 * the line was lost: the library has closed it already). */
MODPROTO_API modproto_handle ClosePort(modproto_handle h, int32_t* result);
/* Sends "E" (DCON) or "E"+CRC (MODBUS) and expects "E" as the first byte
 * back; the rest of what comes back is not examined, so a looped MODBUS line
 * passes. Like PRead it listens for the whole window. Result 0, 15, 16, 17
 * or 18. */
MODPROTO_API void Echo(modproto_handle h, int32_t* result);
/* Writes `length` bytes of `frame`. DCON with crc set: two checksum digits
 * are inserted before the last byte, in the caller's buffer, before the
 * handle is checked: the buffer needs length+2 bytes. MODBUS appends the CRC
 * (length+2 bytes as well). A negative length sends nothing and reports 16,
 * as does a write the line does not take in time (see the conventions).
 * Result 0, 15 (also: the line was lost) or 16. */
MODPROTO_API void PSend(modproto_handle h, uint8_t* frame, int32_t length, uint8_t crc,
                        int32_t* result);
/* Reads what arrives within the read time-out, up to 349 bytes, into
 * `buffer` (349 bytes) and stores the count in *length: the whole window is
 * listened to, whatever it brings (two queued replies come back together).
 * DCON with crc set:
 * the checksum is verified and removed (length - 2). MODBUS, whatever crc
 * says: the bytes must end in their CRC, which is removed (length - 2, the
 * two CRC bytes in the buffer set to 0); otherwise result 19 with *length
 * and the buffer as read. Result 0, 15 (also: the line was lost while
 * listening; *length untouched), 17, 19. */
MODPROTO_API void PRead(modproto_handle h, uint8_t* buffer, int32_t* length, uint8_t crc,
                        int32_t* result);

/* DCON replies: fields are read at fixed positions from the verdict
 * character ("!", ">" or "?"). A reply is used only when it is this
 * request's answer: an accepting verdict ("!" or ">", where an entry names
 * one, that one), the module's address where the reply repeats it, every
 * numeric field in its digits (hexadecimal or decimal as the field is), and
 * one CR, at its end. Anything else - a "?" refusal, a reply cut short or
 * garbled - is unusable: 21, outputs left alone (except those an entry says
 * are written earlier). A null output pointer is skipped; a null input
 * buffer reports 20 and nothing is sent. */

/* ---- Identity and configuration ------------------------------------------ */

/* Copy the module's name / firmware version / serial number into `text`
 * without a terminator; at most 30 bytes are written. MODBUS writes exactly
 * 20 name bytes or 8 serial-number bytes (0 where a short reply has none);
 * ReadModuleFirmVer is not supported under MODBUS.
 * DCON: the reply is "!AA" and the text, ended by CR; the text is cut to 30
 * bytes. */
MODPROTO_API void ReadModuleName(modproto_handle h, uint8_t addr, char* text, uint8_t crc,
                                 int32_t* result);
MODPROTO_API void ReadModuleFirmVer(modproto_handle h, uint8_t addr, char* text, uint8_t crc,
                                    int32_t* result);
MODPROTO_API void ReadModuleSerialNum(modproto_handle h, uint8_t addr, char* text, uint8_t crc,
                                      int32_t* result);
/* Address, two type characters, baud rate (unchanged for an unknown code)
 * and checksum setting of the module. Every output is one element. MODBUS:
 * three exchanges; when a later one fails, the type characters the first
 * decoded stay written. Baud codes above 7 are unknown codes. */
MODPROTO_API void ReadConfig(modproto_handle h, uint8_t addr, uint8_t* addrOut, char* type1,
                             char* type2, int32_t* baud, uint8_t* checksumOn, uint8_t crc,
                             int32_t* result);

/* ---- Operator panel (HMI) ------------------------------------------------ */

/* Writes the zero-terminated `text` at column/row. DCON: column 0..39, row
 * 0..3, at most 20 characters sent, a null text reports 20. MODBUS: checked against the panel's
 * display (small 2x16, large 4x20), the text may run on into later rows.
 * The display size is asked of the first panel addressed after ProtocolInit
 * and then holds for every address. Column and row are compared unsigned and
 * the text is counted in full, so 20 for any text longer than the display.
 * Result 20 when out of range; a NULL text reports 20. MODBUS: an empty text
 * sends nothing and reports 0. */
MODPROTO_API void HMIWriteLcd(modproto_handle h, uint8_t addr, uint8_t column, uint8_t row,
                              const char* text, uint8_t crc, int32_t* result);
/* DCON: column 0..19, row 0..3; MODBUS: against the display size. */
MODPROTO_API void HMISetCursorPos(modproto_handle h, uint8_t addr, uint8_t column, uint8_t row,
                                  uint8_t crc, int32_t* result);
MODPROTO_API void HMIClearLcd(modproto_handle h, uint8_t addr, uint8_t crc, int32_t* result);
/* Code table 0 or 1 (DCON: above 1 reports 20). */
MODPROTO_API void HMISetActiveCodepage(modproto_handle h, uint8_t addr, uint8_t table, uint8_t crc,
                                       int32_t* result);
/* User-character slot 0..7 gets `code`. DCON only. */
MODPROTO_API void HMIReplaseOneUkrChar(modproto_handle h, uint8_t addr, uint8_t slot, uint8_t code,
                                       uint8_t crc, int32_t* result);
/* Four character codes (4 bytes read), or NULL for 0xAA 0xBA 0xAF 0xBF.
 * DCON only. */
MODPROTO_API void HMIReplaseAllUkrChar(modproto_handle h, uint8_t addr, const char* codes,
                                       uint8_t crc, int32_t* result);
/* Pattern slot 0..7, the character it stands for (DCON only), and 40 dot
 * bytes (8 rows of 5, non-zero = lit). A NULL pattern reports 20. */
MODPROTO_API void HMISetCharPattern(modproto_handle h, uint8_t addr, uint8_t slot, uint8_t code,
                                    const uint8_t* pattern, uint8_t crc, int32_t* result);
/* Each flag 0 or 1, else 20 and nothing is sent. MODBUS ignores the value
 * of `save`. */
MODPROTO_API void HMIDisplayMode(modproto_handle h, uint8_t addr, uint8_t blinkingCursor,
                                 uint8_t steadyCursor, uint8_t displayOn, uint8_t save, uint8_t crc,
                                 int32_t* result);
/* Level 0..15. MODBUS on/off mode: level 0 switches the light on, any
 * other level off. MODBUS smooth mode: level 0 off, 1..15 on at that
 * brightness; above 15 reports 20 before anything is sent. */
MODPROTO_API void HMIBackLight(modproto_handle h, uint8_t addr, uint8_t level, uint8_t crc,
                               int32_t* result);
/* Drains the key buffer into `codes` (room for 15) and stores the count
 * (DCON sets it to 0 before sending). codeForm 0: key numbers 1..30;
 * non-zero: row/column codes 0xRC. MODBUS delivers at most 8 codes and the
 * count never exceeds the codes delivered; with codeForm 0 a code outside
 * the 5 x 6 keypad becomes 0 (no key).
 * DCON: the reply's count is one hexadecimal digit 0..F followed by that many
 * two-digit hexadecimal codes; any other count character, or fewer codes
 * than counted, reports 21 with the count left 0 and `codes` untouched.
 * With codeForm non-zero the codes are translated in order up to the first
 * code 0; a key number above 30 has no place on the keypad and becomes 0. */
MODPROTO_API void HMIReadKbd(modproto_handle h, uint8_t addr, uint8_t* codes, uint8_t* count,
                             uint8_t codeForm, uint8_t crc, int32_t* result);
/* Discrete outputs; highNibble (MODBUS only) takes the outputs from the high
 * four bits. DCON: only ">" is success; "!" (the host watchdog has expired
 * and the outputs stay at their safe values) reports 21. */
MODPROTO_API void HMISetDO(modproto_handle h, uint8_t addr, uint8_t bits, uint8_t highNibble,
                           uint8_t crc, int32_t* result);
MODPROTO_API void HMIReadDI(modproto_handle h, uint8_t addr, uint8_t* bits, uint8_t crc,
                            int32_t* result);
/* New address and baud rate (MODBUS: 1200..115200; DCON: all ten rates),
 * else 2 without sending. Success reports -2 (restart the module); a DCON
 * module confirms with its new address ("!NN"). MODBUS
 * writes the address, then the rate: a failure of the second leaves the
 * address parameter changed. */
MODPROTO_API void HMIChangeAddrBaud(modproto_handle h, uint8_t addr, uint8_t newAddr,
                                    int32_t newBaud, uint8_t newChecksum, uint8_t crc,
                                    int32_t* result);
/* Broadcast: every module samples its inputs now. No reply (with echo
 * suppression on, its echo is read back: 18 when it differs or does not
 * come). DCON only. */
MODPROTO_API void SynchroniseSample(modproto_handle h, uint8_t crc, int32_t* result);
MODPROTO_API void HMIReadSynchroniseSample(modproto_handle h, uint8_t addr, uint8_t* bits,
                                           uint8_t* isNew, uint8_t crc, int32_t* result);
/* MODBUS leaves *checksumOn untouched. */
MODPROTO_API void HMIReadConfig(modproto_handle h, uint8_t addr, uint8_t* addrOut, int32_t* baud,
                                uint8_t* checksumOn, uint8_t crc, int32_t* result);
/* Smooth 0 or 1 (MODBUS keeps it in the library, sends nothing, and
 * ProtocolInit sets it back to 0). */
MODPROTO_API void HMIBackLightMode(modproto_handle h, uint8_t addr, uint8_t smooth, uint8_t crc,
                                   int32_t* result);
MODPROTO_API void HMIKbdBeep(modproto_handle h, uint8_t addr, uint8_t on, uint8_t crc,
                             int32_t* result);
/* The low 16 bits of `tone` are sent; 0 silences the buzzer. */
MODPROTO_API void HMIBeep(modproto_handle h, uint8_t addr, int32_t tone, uint8_t crc,
                          int32_t* result);
/* Extended (15-key) buffer on/off. DCON only. */
MODPROTO_API void HMISetKBBufSize(modproto_handle h, uint8_t addr, uint8_t on, uint8_t crc,
                                  int32_t* result);
MODPROTO_API void HMISetUserLed(modproto_handle h, uint8_t addr, uint8_t on, uint8_t crc,
                                int32_t* result);

/* ---- General module functions -------------------------------------------- */

/* *wdtExpired = 1 when the host watchdog has expired. MODBUS first sends
 * diagnostics "restart communications" (which also ends listen-only mode)
 * without examining its answer. */
MODPROTO_API void ReadModuleStatus(modproto_handle h, uint8_t addr, uint8_t* wdtExpired,
                                   uint8_t crc, int32_t* result);
MODPROTO_API void ResetModuleStatus(modproto_handle h, uint8_t addr, uint8_t crc, int32_t* result);
MODPROTO_API void ReadWDTValue(modproto_handle h, uint8_t addr, uint8_t* value, uint8_t* enabled,
                               uint8_t crc, int32_t* result);
/* MODBUS reports -2 on success. */
MODPROTO_API void SetWDTValue(modproto_handle h, uint8_t addr, uint8_t value, uint8_t enable,
                              uint8_t crc, int32_t* result);
/* which non-zero: present outputs become the power-on value; 0: the safe value. */
MODPROTO_API void SetSafePupValue(modproto_handle h, uint8_t addr, uint8_t which, uint8_t crc,
                                  int32_t* result);
/* Broadcast "host alive". No reply (with echo suppression on, its echo is
 * read back: 18 when it differs or does not come). */
MODPROTO_API void HostOK(modproto_handle h, uint8_t crc, int32_t* result);
/* Exactly 20 bytes of `name` are sent, zero bytes included. A NULL name
 * reports 20. MODBUS: the panel answers either with the three bytes that
 * name the write (0D 00 CD) or with its first four data bytes, as other
 * writes echo them; the reply ends at whichever of the two it is. */
MODPROTO_API void SetModuleName(modproto_handle h, uint8_t addr, const char* name, uint8_t crc,
                                int32_t* result);
/* Always -1. */
MODPROTO_API void SetModuleSerial(modproto_handle h, uint8_t addr, const char* text, uint8_t crc,
                                  int32_t* result);

/* ---- Analog input modules (DCON; under MODBUS: no effect, result untouched) */

/* Channels first..last (first <= last <= 16, else 20) into `values`, which
 * must hold last-first+1 values; *count = values delivered. A bad value
 * reports 21 and keeps the values before it (the count is not written).
 * DCON: a single channel (first == last) is read on its own; channel 16 has
 * no one-digit code and reports 20. A range is read in one exchange whose
 * reply lists the module's channels from channel 0: the values of channels
 * first..last are taken from it, so values[k] is channel first+k. A reply
 * that ends early delivers fewer values (possibly 0) and still reports 0;
 * a reply not starting with ">" reports 21, and so does a bad value among
 * those not delivered. */
MODPROTO_API void TADCReadAnalog(modproto_handle h, uint8_t addr, int16_t* values, uint8_t first,
                                 uint8_t last, uint8_t* count, uint8_t crc, int32_t* result);
/* Setpoint 0..15, channel 0..15, threshold -8192..8192, mode 0..3, port 0 (A)
 * or 1 (B), bit 0..7, action set (non-zero) or clear. */
MODPROTO_API void ADCSetIntellect(modproto_handle h, uint8_t addr, uint8_t setpoint,
                                  uint8_t channel, int16_t threshold, uint8_t mode, uint8_t port,
                                  uint8_t bit, uint8_t action, uint8_t crc, int32_t* result);
MODPROTO_API void ADCEnableIntellect(modproto_handle h, uint8_t addr, uint8_t on, uint8_t second,
                                     uint8_t crc, int32_t* result);
MODPROTO_API void ADCClearAllIntellect(modproto_handle h, uint8_t addr, uint8_t crc,
                                       int32_t* result);
MODPROTO_API void ADCIntellectUstavkaEnable(modproto_handle h, uint8_t addr, uint8_t setpoint,
                                            uint8_t enable, uint8_t crc, int32_t* result);
/* *setpoint (0..15) is an input; on the module's refusal "?AA" it is
 * overwritten with the value of the reply's fourth character (255 when that
 * is not a hexadecimal digit, as the CR of a bare "?AA" CR) and 21 is
 * reported. Every other pointer is one element. A sound reply first sets
 * *shortReply to 0; "!AA0" CR (an empty setpoint) then sets it to 1 and
 * writes nothing else. A bad threshold reports 21 with *channel written. */
MODPROTO_API void ADCGetIntellect(modproto_handle h, uint8_t addr, uint8_t* setpoint,
                                  uint8_t* channel, int16_t* threshold, uint8_t* mode,
                                  uint8_t* port, uint8_t* bit, uint8_t* action, uint8_t* enabled,
                                  uint8_t* shortReply, uint8_t crc, int32_t* result);
/* As HMIChangeAddrBaud, but success reports 0. */
MODPROTO_API void ADCChangeAddrBaud(modproto_handle h, uint8_t addr, uint8_t newAddr,
                                    int32_t newBaud, uint8_t newChecksum, uint8_t crc,
                                    int32_t* result);

/* ---- Discrete I/O modules (DCON; under MODBUS: no effect, result untouched) */

/* Four output bytes; byte 3 is masked to its low three bits in the caller's
 * array too. Only ">" is success; "!" (the host watchdog has expired and the
 * outputs stay at their safe values) reports 21. */
MODPROTO_API void DIOSetDO(modproto_handle h, uint8_t addr, uint8_t* out4, uint8_t crc,
                           int32_t* result);
MODPROTO_API void DIOReadDI(modproto_handle h, uint8_t addr, uint8_t* in4, uint8_t crc,
                            int32_t* result);
/* Four configuration bytes. When the module refuses the configuration
 * command ("?AA") or answers ">" without it, the lines are probed, each step
 * a full operation: inputs read and saved, outputs switched off, lines read
 * into `cfg4`, saved lines written back (byte 3 masked). The first failing
 * step decides the result; once the outputs may have been switched off they
 * are written back even when a later step failed. */
MODPROTO_API void DIORetDIDOCfg(modproto_handle h, uint8_t addr, uint8_t* cfg4, uint8_t crc,
                                int32_t* result);

/* ---- MODBUS diagnostics (MODBUS only) ------------------------------------ */

/* Function 8 with `subFunction`; *value = the reply's 16-bit data word,
 * written only with result 0. Sub-functions 1 (restart communications) and
 * 4 (force listen only) never report a read or reply failure: they report 0,
 * with the data word of a sound answer or else 0. */
MODPROTO_API void MBDiagnosticResult(modproto_handle h, uint8_t addr, uint8_t subFunction,
                                     int32_t* value, uint8_t crc, int32_t* result);

#ifdef __cplusplus
}
#endif

#endif /* MODPROTO_H */
