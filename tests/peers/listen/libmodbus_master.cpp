// SPDX-License-Identifier: GPL-3.0-or-later
// A MODBUS RTU master that no one here wrote: libmodbus drives the panel at
// address 7 on DEVICE at BAUD 8N1 through the functions the panel knows, a
// refused address (an exception), a silent address, a broadcast and a run
// of back-to-back reads. Its debug output on standard output is its own
// trace: "[XX]..." a frame sent, "<XX>..." the bytes received.
//
//   listen_libmodbus_master DEVICE BAUD
#include <modbus.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s DEVICE BAUD\n", argv[0]);
        return 2;
    }
    modbus_t* ctx = modbus_new_rtu(argv[1], std::atoi(argv[2]), 'N', 8, 1);
    if (!ctx) return 1;
    modbus_set_debug(ctx, TRUE);
    modbus_set_response_timeout(ctx, 0, 300000);
    if (modbus_connect(ctx) != 0) {
        std::fprintf(stderr, "connect: %s\n", modbus_strerror(errno));
        return 1;
    }
    uint8_t bits[16] = {};
    uint16_t registers[64] = {};
    uint8_t frame[MODBUS_RTU_MAX_ADU_LENGTH] = {};
    const uint16_t cells[4] = {'H', 'e', 'l', 'o'};
    const uint8_t outputs[8] = {1, 0, 1, 0, 0, 1, 0, 1};

    modbus_set_slave(ctx, 7);
    modbus_read_bits(ctx, 0, 8, bits);
    modbus_read_input_bits(ctx, 0, 8, bits);
    modbus_read_input_registers(ctx, 80, 1, registers);
    modbus_write_bit(ctx, 13, 1);
    modbus_write_register(ctx, 0x91, 1000);
    modbus_write_registers(ctx, 0, 4, cells);
    modbus_write_bits(ctx, 0, 8, outputs);
    modbus_read_registers(ctx, 0, 10, registers);
    modbus_report_slave_id(ctx, sizeof frame, frame);
    modbus_read_registers(ctx, 0x4000, 2, registers); // outside the panel's map
    modbus_set_slave(ctx, 9);                         // nobody there
    modbus_read_registers(ctx, 0, 1, registers);
    modbus_set_slave(ctx, MODBUS_BROADCAST_ADDRESS);
    modbus_write_register(ctx, 0x91, 500);
    modbus_set_slave(ctx, 7);
    for (int i = 0; i < 20; ++i)
        modbus_read_input_registers(ctx, 80, 9, registers);
    modbus_close(ctx);
    modbus_free(ctx);
    std::fflush(stdout);
    return 0;
}
