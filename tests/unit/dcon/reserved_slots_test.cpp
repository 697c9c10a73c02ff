// The slots without an export are refused by DCON before anything happens,
// even with no port record at all.
#include <gtest/gtest.h>

#include "dcon/tascii.h"

TEST(DconReservedSlots, ReportNotSupported) {
    modproto::TASCII dcon;
    int32_t result = 0;
    dcon.HMIReserved(5, 1, 2, 3, 0, &result);
    EXPECT_EQ(result, MODPROTO_NOT_SUPPORTED);
    result = 0;
    dcon.ModuleReserved(5, 1, 2, 0, &result);
    EXPECT_EQ(result, MODPROTO_NOT_SUPPORTED);
}
