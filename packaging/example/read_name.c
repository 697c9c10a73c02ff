// SPDX-License-Identifier: LGPL-2.1-or-later
/* Prints the name of the module at an address on COM1, read through the
 * installed libmodproto (DCON, 9600 bit/s, 8N1).
 *
 *   read_name [ADDRESS]      default address 1
 *
 * COM1 is /dev/ttyS0 unless MODPROTO_COM1 names another device. */
#include <modproto.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

int main(int argc, char** argv) {
    const long address = argc > 1 ? strtol(argv[1], NULL, 0) : 1;
    if (address < 0 || address > 255) {
        fprintf(stderr, "read_name: the address is 0 to 255\n");
        return 2;
    }

    ProtocolSwitch(1); /* DCON */
    ProtocolInit();

    int32_t result = -1;
    const modproto_handle port = OpenPort(1, 9600, 8, 0, 1, 200, &result);
    if (port == 0) {
        fprintf(stderr, "read_name: COM1 did not open (result %d)\n", (int)result);
        ProtocolDone();
        return 1;
    }

    char name[MODPROTO_TEXT_MAX + 1];
    memset(name, 0, sizeof name); /* the library writes no terminator */
    result = -1;
    ReadModuleName(port, (uint8_t)address, name, 0, &result);
    if (result == MODPROTO_OK)
        printf("%s\n", name);
    else
        fprintf(stderr, "read_name: no name from module %ld (result %d)\n", address, (int)result);

    int32_t closed = -1;
    ClosePort(port, &closed);
    ProtocolDone();
    return result == MODPROTO_OK ? 0 : 1;
}
