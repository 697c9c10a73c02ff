// SPDX-License-Identifier: GPL-3.0-or-later
// The project's Windows-1251 table as text, for the Python package's check of
// its codec against it: one line per byte 0x00..0xFF, the character's code
// point in hexadecimal.
#include <cstdio>

#include "cp1251.h"

int main() {
    for (int byte = 0; byte < 256; ++byte)
        std::printf("%04X\n",
                    static_cast<unsigned>(cp1251::toCodePoint(static_cast<unsigned char>(byte))));
    return 0;
}
