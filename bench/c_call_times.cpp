// SPDX-License-Identifier: GPL-3.0-or-later
// The C side of bench/python_speed.py: one library call repeated on a device,
// each call's time printed in microseconds, one per line, so the Python
// package's calls and the C calls are summed up the same way.
//   c_call_times DEVICE BAUD ADDRESS name|analog COUNT
// name: ReadModuleName; analog: TADCReadAnalog of channels 0..15. A failed
// call prints "failed RESULT" instead of its time.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "library_port.h"
#include "samples.h"

int main(int argc, char** argv) {
    if (argc != 6) {
        std::fprintf(stderr, "usage: c_call_times DEVICE BAUD ADDRESS name|analog COUNT\n");
        return 64;
    }
    const std::string operation = argv[4];
    const auto address = static_cast<uint8_t>(std::atoi(argv[3]));
    const int count = std::atoi(argv[5]);
    bench::LibraryPort port(argv[1], 1, std::atoi(argv[2]));
    for (int i = 0; i < count; ++i) {
        int32_t result = -1;
        const auto start = bench::Clock::now();
        if (operation == "name") {
            char name[MODPROTO_TEXT_MAX + 1] = {};
            ReadModuleName(port.handle(), address, name, 0, &result);
        } else {
            int16_t values[MODPROTO_ANALOG_MAX] = {};
            uint8_t delivered = 0;
            TADCReadAnalog(port.handle(), address, values, 0, 15, &delivered, 0, &result);
        }
        const double us =
            std::chrono::duration<double, std::micro>(bench::Clock::now() - start).count();
        if (result == MODPROTO_OK)
            std::printf("%.1f\n", us);
        else
            std::printf("failed %d\n", result);
    }
    return 0;
}
