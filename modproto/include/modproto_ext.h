/* SPDX-License-Identifier: LGPL-2.1-or-later */
/* modproto_ext.h - what a program needs of libmodproto beyond the module
 * operations of modproto.h: the results of the calls here by name, the
 * library's sentence for every result, the protocol numbers and which one is
 * selected, a port's line and options set from code, the reason the last
 * open failed as the library saw it, the network-address grammar, the two
 * frame checks, who holds a device's lock, and a trace sink of the program's
 * own.
 *
 * Everything here is additive: the operations of modproto.h and their
 * behaviour are unchanged. Like them, these calls are made from one thread
 * at a time.
 *
 * Precedence of a port's settings, looked at at every OpenPort: a value set
 * here, else the environment (MODPROTO_COMn, MODPROTO_ECHOn,
 * MODPROTO_RS485n, MODPROTO_LATE_GUARDn), else the default (/dev/ttyS{n-1},
 * echo suppression and RS-485 off, the late-answer guard on). */
#ifndef MODPROTO_EXT_H
#define MODPROTO_EXT_H

#include <stddef.h>
#include <stdint.h>

#include "modproto.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Results of the calls here ------------------------------------------ */

/* What the calls of this header that report an outcome return. These are
 * numbers of their own, not those of enum modproto_result: 2 here is a value
 * refused, not MODPROTO_BAD_BAUD; modproto_ext_result_text gives their
 * sentences. */
enum modproto_ext_result {
    MODPROTO_EXT_OK = 0,
    MODPROTO_EXT_BAD_PORT = 1,  /* a port number outside 1..4; nothing was changed */
    MODPROTO_EXT_BAD_VALUE = 2, /* a text too long, an unknown option or state, a descriptor
                                 * not open for writing; nothing was changed */
    MODPROTO_EXT_NOT_FOUND = -1 /* a query about a port outside 1..4 or an unknown option */
};

/* ---- Result texts ---------------------------------------------------------- */

/* The library's English sentence for a result code of the operations of
 * modproto.h (enum modproto_result): "the module does not answer" for 17;
 * for MODPROTO_MODBUS_EXCEPTION + n the exception's number and, where MODBUS
 * names it, its name ("MODBUS exception 2: illegal data address"). A code
 * the operations never report gives "unknown result". Never NULL; the text
 * is static and stays valid. */
MODPROTO_API const char* modproto_result_text(int32_t code);
/* The same for a result of the calls of this header (enum
 * modproto_ext_result). */
MODPROTO_API const char* modproto_ext_result_text(int32_t code);

/* ---- Protocols ------------------------------------------------------------- */

/* The numbers ProtocolSwitch takes. */
enum modproto_protocol {
    MODPROTO_PROTOCOL_NONE = 0, /* none selected yet (modproto_selected_protocol) */
    MODPROTO_PROTOCOL_DCON = 1,
    MODPROTO_PROTOCOL_MODBUS = 2
};
/* The protocol ProtocolSwitch selected last: MODPROTO_PROTOCOL_DCON or
 * _MODBUS, MODPROTO_PROTOCOL_NONE before any. Each protocol keeps a port
 * record of its own (ProtocolInit, ProtocolDone), so a port open in one stays
 * open while the other is selected: a program with a line in each switches
 * before each call and nothing more. */
MODPROTO_API int32_t modproto_selected_protocol(void);

/* ---- A port's line and options ------------------------------------------ */

/* COM<port> (1..4) stands for `line` from the next OpenPort on: a device path
 * or a network address (rfc2217://HOST:PORT, tcp://HOST:PORT, IPv6 hosts in
 * brackets). NULL or "" forgets the setting. Returns MODPROTO_EXT_OK,
 * _BAD_PORT for a port outside 1..4, or _BAD_VALUE for a text of 256 bytes
 * or more. */
MODPROTO_API int32_t modproto_set_port_line(uint8_t port, const char* line);

enum modproto_port_option {
    MODPROTO_OPTION_ECHO_SUPPRESSION = 1, /* the line echoes every request */
    MODPROTO_OPTION_RS485 = 2,            /* the kernel's RS-485 mode (RTS) */
    /* On unless turned off (here or MODPROTO_LATE_GUARDn=0): after an
     * exchange that got no sound answer, the next request waits out the
     * span a late answer may still come in (modproto.h, "Timing"). A caller
     * that tells late answers apart itself, as the module search does, turns
     * it off. */
    MODPROTO_OPTION_LATE_ANSWER_GUARD = 3
};
/* Sets an option of COM<port> from the next OpenPort on: `state` 1 on, 0 off,
 * -1 forgets the setting (the environment, or the option's default, decides
 * again). Returns MODPROTO_EXT_OK, _BAD_PORT for a port outside 1..4,
 * _BAD_VALUE for an unknown option or state. */
MODPROTO_API int32_t modproto_set_port_option(uint8_t port, int32_t option, int32_t state);

/* Whether an option of COM<port> is on for the next OpenPort (the setting,
 * else the environment): 1 on, 0 off, MODPROTO_EXT_NOT_FOUND for a port
 * outside 1..4 or an unknown option. */
MODPROTO_API int32_t modproto_port_option(uint8_t port, int32_t option);

/* What COM<port> stands for now (the setting, the environment or the
 * default), copied with a terminator into `text` of `size` bytes (cut to
 * fit). Returns the full length, or MODPROTO_EXT_NOT_FOUND for a port
 * outside 1..4. */
MODPROTO_API int32_t modproto_port_line(uint8_t port, char* text, size_t size);

/* ---- The line-address grammar -------------------------------------------- */

enum modproto_line_kind {
    MODPROTO_LINE_MALFORMED = -1, /* rfc2217:// or tcp:// that does not parse */
    MODPROTO_LINE_DEVICE = 0,     /* anything else: a local device path */
    MODPROTO_LINE_RFC2217 = 1,
    MODPROTO_LINE_TCP = 2
};
/* How the library reads `text` as a port's line. For a network address the
 * host (without brackets, with any zone id) goes to `host` (`hostSize`
 * bytes, terminated, cut to fit; may be NULL) and the TCP port to *tcpPort
 * (may be NULL). */
MODPROTO_API int32_t modproto_line_kind(const char* text, char* host, size_t hostSize,
                                        uint16_t* tcpPort);

/* ---- Why the last open failed -------------------------------------------- */

enum modproto_open_failure_kind {
    MODPROTO_OPEN_SUCCEEDED = 0,      /* no open failed since the last one that succeeded */
    MODPROTO_OPEN_BAD_ARGUMENT = 1,   /* OpenPort's results 1..5 */
    MODPROTO_OPEN_MISSING = 2,        /* no such device */
    MODPROTO_OPEN_PERMISSION = 3,     /* no read and write permission; group_id: the device's group */
    MODPROTO_OPEN_LOCKED = 4,         /* another live process holds its lock file: lock_pid */
    MODPROTO_OPEN_BUSY = 5,           /* another program holds the device for exclusive use */
    MODPROTO_OPEN_NOT_SERIAL = 6,     /* not a terminal device; file_type: its st_mode & S_IFMT */
    MODPROTO_OPEN_RS485_REFUSED = 7,  /* the driver has no RS-485 mode */
    MODPROTO_OPEN_DEVICE_ERROR = 8,   /* any other error of the device: error */
    MODPROTO_OPEN_BAD_ADDRESS = 9,    /* a network address that does not parse */
    MODPROTO_OPEN_NAME_NOT_FOUND = 10, /* the host name was not found */
    MODPROTO_OPEN_REFUSED = 11,       /* the host refused the connection */
    MODPROTO_OPEN_UNREACHABLE = 12,   /* no route to the host */
    MODPROTO_OPEN_TIMED_OUT = 13,     /* no connection, or no port control, within the open's bound */
    MODPROTO_OPEN_SERVER_REFUSED = 14, /* the server refused port control or confirmed other settings */
    MODPROTO_OPEN_NETWORK_ERROR = 15  /* any other error of the connection: error */
};

typedef struct modproto_open_failure {
    int32_t kind;       /* enum modproto_open_failure_kind */
    int32_t port;       /* 1..4, 0 when the port number itself was refused */
    int32_t error;      /* the errno behind it, 0 when none */
    int32_t lock_pid;   /* MODPROTO_OPEN_LOCKED */
    uint32_t group_id;  /* MODPROTO_OPEN_PERMISSION */
    uint32_t file_type; /* MODPROTO_OPEN_NOT_SERIAL */
    char line[256];     /* the device path or network address tried */
    char detail[160];   /* the server's part (MODPROTO_OPEN_SERVER_REFUSED, ..._TIMED_OUT), English */
    char text[512];     /* the whole reason as one English sentence */
} modproto_open_failure;

/* Fills *failure (when not NULL) with why the last OpenPort failed; returns
 * its kind. After an open that succeeded: MODPROTO_OPEN_SUCCEEDED. */
MODPROTO_API int32_t modproto_last_open_failure(modproto_open_failure* failure);

/* ---- Line speeds ---------------------------------------------------------- */

/* The rates OpenPort accepts, lowest first, as many as fit in `capacity`;
 * returns how many there are (10), so a caller may ask with capacity 0
 * first. */
MODPROTO_API size_t modproto_baud_rates(int32_t* rates, size_t capacity);

/* ---- Frame checks --------------------------------------------------------- */

/* The MODBUS RTU CRC-16 of `length` bytes (the value whose low byte goes out
 * first). */
MODPROTO_API uint16_t modproto_crc16(const uint8_t* bytes, size_t length);
/* The DCON checksum of `length` bytes: their sum modulo 256 (sent as two
 * upper-case hexadecimal digits before the CR). */
MODPROTO_API uint8_t modproto_dcon_checksum(const uint8_t* bytes, size_t length);

/* ---- Lock files ----------------------------------------------------------- */

/* The live process holding `device`'s UUCP lock file (see "Lock files" in
 * modproto.h's notes), or 0 when none does or the lock is stale. */
MODPROTO_API int32_t modproto_lock_holder(const char* device);

/* ---- The line trace, to a sink of the program's own ------------------------ */

/* The library records every frame a port sends and every read it makes
 * (modproto.h's ports; the format is the README's "Line trace"). Besides the
 * outside sink MODPROTO_TRACE names when a port opens - a file or "fd:N",
 * for whoever runs the program - a program may take the records itself,
 * through a callback, a descriptor, or both. Each sink gets every record, so
 * a program's own monitor and a user's MODPROTO_TRACE file work side by side.
 * The sinks set here serve every port, those open already included, from
 * the next record on. */

/* One record, as the callback gets it. The pointers are valid during the
 * call only. */
typedef struct modproto_trace_record {
    uint64_t time_us;     /* CLOCK_MONOTONIC, in microseconds */
    int32_t port;         /* 1..4 */
    int32_t protocol;     /* MODPROTO_PROTOCOL_DCON or _MODBUS */
    int32_t direction;    /* '>' a frame written, '<' a read */
    int32_t result;       /* the step's result code (enum modproto_result) */
    const uint8_t* bytes; /* every byte that went out or came in, checksum and
                           * CRC included; length 0 for a read that got none */
    size_t length;
    const char* text;   /* the same record as one trace line, as MODPROTO_TRACE
                         * writes it: ends in '\n', then a terminating NUL */
    size_t text_length; /* without the NUL */
} modproto_trace_record;

typedef void (*modproto_trace_callback)(const modproto_trace_record* record, void* user);

/* Hands every record to `callback` with `user`, on the thread of the call
 * that made it, once the frame has gone out or the read has ended and
 * before the exchange goes on: keep it short, and call no function of this
 * library from it. Nothing is dropped. NULL stops. Returns MODPROTO_EXT_OK. */
MODPROTO_API int32_t modproto_set_trace_callback(modproto_trace_callback callback, void* user);

/* Writes every record to `fd` (a pipe, a socket, a file open for writing),
 * as MODPROTO_TRACE=fd:N does: the library keeps a duplicate of its own and
 * makes it non-blocking (the file status is shared, so the caller's end
 * becomes non-blocking too); a record that does not fit is dropped and
 * counted, and the count is written as a "dropped" record once there is
 * room; a reader that goes away ends this sink without a SIGPIPE. The
 * caller may close its `fd` afterwards. -1 stops (and closes the library's
 * duplicate). Returns MODPROTO_EXT_OK, or _BAD_VALUE for a descriptor that is
 * not open for writing (the sink set before stays). */
MODPROTO_API int32_t modproto_set_trace_descriptor(int32_t fd);

#ifdef __cplusplus
}
#endif

#endif /* MODPROTO_EXT_H */
