// SPDX-License-Identifier: GPL-3.0-or-later
// The console's line splitting: lines however the input is cut into reads,
// and a line above the bound refused once and skipped to its end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console_input.h"

using modsim::ConsoleInput;

namespace {

constexpr std::size_t kMax = ConsoleInput::kMaxLineLength;

// What the console makes of `input` fed in reads of `chunk` bytes: the lines
// in order, "<overlong>" where a line was refused.
std::vector<std::string> split(const std::string& input, std::size_t chunk) {
    std::vector<std::string> seen;
    ConsoleInput reader([&](const std::string& line) { seen.push_back(line); },
                        [&] { seen.push_back("<overlong>"); });
    for (std::size_t at = 0; at < input.size(); at += chunk)
        reader.feed(input.data() + at, std::min(chunk, input.size() - at));
    return seen;
}

TEST(ConsoleInput, SplitsLinesHoweverTheReadsCutThem) {
    const std::string input = "list\nshow 0\n\nkey 0 7\npartial";
    const std::vector<std::string> lines{"list", "show 0", "", "key 0 7"};
    for (std::size_t chunk : {std::size_t{1}, std::size_t{3}, std::size_t{512}})
        EXPECT_EQ(split(input, chunk), lines) << "reads of " << chunk;
}

TEST(ConsoleInput, RefusesALineAboveTheBoundOnceAndGoesOnAfterIt) {
    const std::string longest(kMax, 'x');
    const std::string tooLong(kMax + 1, 'x');
    const std::string huge(5 * 1000 * 1000, 'x');
    for (std::size_t chunk : {std::size_t{7}, std::size_t{512}, std::size_t{1} << 20}) {
        EXPECT_EQ(split(longest + "\nlist\n", chunk), (std::vector<std::string>{longest, "list"}));
        EXPECT_EQ(split(tooLong + "\nlist\n", chunk),
                  (std::vector<std::string>{"<overlong>", "list"}));
        EXPECT_EQ(split("help\n" + huge + "\nquit\n", chunk),
                  (std::vector<std::string>{"help", "<overlong>", "quit"}))
            << "reads of " << chunk;
    }
}

} // namespace
