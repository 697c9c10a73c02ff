// SPDX-License-Identifier: GPL-3.0-or-later
// The two operation slots without an export are refused by both protocols
// before anything happens, even with no port record at all.
#include <gtest/gtest.h>

#include "dcon/tascii.h"
#include "modbus/tmodbus.h"

TEST(ReservedSlots, BothProtocolsReportNotSupported) {
    modproto::TASCII dcon;
    modproto::TMODBUS modbus;
    for (modproto::TModProto* protocol :
         {static_cast<modproto::TModProto*>(&dcon), static_cast<modproto::TModProto*>(&modbus)}) {
        int32_t result = MODPROTO_OK;
        protocol->HMIReserved(5, 1, 2, 3, 0, &result);
        EXPECT_EQ(result, MODPROTO_NOT_SUPPORTED);
        result = MODPROTO_OK;
        protocol->ModuleReserved(5, 1, 2, 0, &result);
        EXPECT_EQ(result, MODPROTO_NOT_SUPPORTED);
    }
}
