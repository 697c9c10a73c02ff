// SPDX-License-Identifier: GPL-3.0-or-later
// Dot patterns of the Ukrainian letters the panel can load into its user
// characters (Windows-1251 codes), for the letters its font lacks.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace modsim {

std::optional<std::array<uint8_t, 8>> ukrainianGlyph(uint8_t code);

} // namespace modsim
