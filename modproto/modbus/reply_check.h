// SPDX-License-Identifier: LGPL-2.1-or-later
// What makes a MODBUS reply the answer to the request just sent, checked once
// its CRC has been found sound and before any byte of it is decoded: the
// slave address, the function, the byte count against the frame and against
// the quantity asked for, the echo of a write, the diagnostics sub-function
// and the parameter number. A frame that fails is not data, however well its
// CRC checks out.
#pragma once

#include <cstdint>
#include <span>

namespace modproto::modbus {

// `request` and `reply` without their CRC. Returns 0, 21 (not this request's
// answer), or 40 + the exception code of this slave's exception to this
// function.
int32_t checkReply(std::span<const uint8_t> request, std::span<const uint8_t> reply);

} // namespace modproto::modbus
