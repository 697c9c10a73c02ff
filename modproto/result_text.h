// SPDX-License-Identifier: LGPL-2.1-or-later
// The library's English sentence for each result number: one table for the
// operations' results (modproto.h) and one for the extension calls'
// (modproto_ext.h), which reuse the numbers 0, 1, 2 and -1 with meanings of
// their own. Static texts, never null.
#pragma once

#include <cstdint>

namespace modproto {

const char* resultText(int32_t code);
const char* extensionResultText(int32_t code);

} // namespace modproto
