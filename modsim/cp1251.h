// Display text for people: the modules hold Windows-1251 character codes, a
// terminal shows UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace modsim {

std::string utf8FromCp1251(std::string_view bytes);

} // namespace modsim
