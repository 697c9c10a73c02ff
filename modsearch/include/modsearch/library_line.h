// SPDX-License-Identifier: GPL-3.0-or-later
// LibraryLine: the search's line over the protocol library's public C
// interface (OpenPort, ClosePort, ReadModuleName, PRead). The caller has
// selected the protocol and prepared it (ProtocolSwitch, ProtocolInit).
//
// The search opens its port without the library's late-answer guard: it
// probes address after address, and a late answer carries its module's
// address, which the search traces back itself (module_search.h). With the
// guard every silent probe would hold the next one back by two windows.
#pragma once

#include "modsearch/search_line.h"

#include <modproto.h>

namespace modsearch {

class LibraryLine final : public SearchLine {
public:
    // `port` 1..4 (COM1..COM4).
    explicit LibraryLine(int port) : port_(port) {}
    ~LibraryLine() override; // closes what it opened
    LibraryLine(const LibraryLine&) = delete;
    LibraryLine& operator=(const LibraryLine&) = delete;

    int32_t open(int32_t baud, int windowMs) override;
    int32_t close() override;
    int32_t readName(uint8_t address, uint8_t checksum, char* name) override;
    int32_t listen(std::chrono::milliseconds duration, bool& heard) override;
    Clock::time_point now() const override { return Clock::now(); }

private:
    int port_;
    modproto_handle handle_ = 0;
};

} // namespace modsearch
