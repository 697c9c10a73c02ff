// SPDX-License-Identifier: GPL-3.0-or-later
// The library's result texts against the result codes its public headers
// name: every code an operation (or an extension call) can report has a
// sentence of its own, every MODBUS exception says its number, and a number
// no header names is "unknown".
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "modproto_ext.h"

namespace {

// The enumerators of `enumName` in `header`, by name.
std::map<std::string, int> enumerators(const char* header, const std::string& enumName) {
    std::ifstream in(header);
    std::stringstream whole;
    whole << in.rdbuf();
    const std::string text =
        std::regex_replace(whole.str(), std::regex(R"(/\*[\s\S]*?\*/)"), std::string(" "));
    const std::size_t start = text.find("enum " + enumName + " {");
    EXPECT_NE(start, std::string::npos) << enumName << " not in " << header;
    const std::string body = text.substr(start, text.find("};", start) - start);
    std::map<std::string, int> values;
    const std::regex item(R"((MODPROTO_\w+)\s*=\s*(-?\d+))");
    for (auto it = std::sregex_iterator(body.begin(), body.end(), item);
         it != std::sregex_iterator(); ++it)
        values[(*it)[1]] = std::stoi((*it)[2]);
    EXPECT_FALSE(values.empty());
    return values;
}

const std::string kUnknown = modproto_result_text(-1000);

// Each named code has a sentence, and no two share one.
template <typename Text>
void expectOwnSentences(const std::map<std::string, int>& codes, Text text) {
    std::set<std::string> seen;
    for (const auto& [name, code] : codes) {
        const std::string sentence = text(code);
        EXPECT_NE(sentence, kUnknown) << name;
        EXPECT_FALSE(sentence.empty()) << name;
        EXPECT_TRUE(seen.insert(sentence).second) << name << " repeats \"" << sentence << '"';
    }
}

TEST(ResultText, EveryOperationResultHasASentenceOfItsOwn) {
    expectOwnSentences(enumerators(MODPROTO_HEADER, "modproto_result"), modproto_result_text);
}

TEST(ResultText, EveryExtensionResultHasASentenceOfItsOwn) {
    expectOwnSentences(enumerators(MODPROTO_EXT_HEADER, "modproto_ext_result"),
                       modproto_ext_result_text);
}

TEST(ResultText, EveryModbusExceptionSaysItsNumberAndTheCommonOnesTheirName) {
    const std::regex form(R"(MODBUS exception (\d+)(: [a-z][a-z ]*[a-z])?)");
    for (int n = 0; n < 256; ++n) {
        const std::string text = modproto_result_text(MODPROTO_MODBUS_EXCEPTION + n);
        std::smatch parts;
        ASSERT_TRUE(std::regex_match(text, parts, form)) << text;
        EXPECT_EQ(std::stoi(parts[1]), n);
        // The four every MODBUS slave may answer with carry their names.
        if (n >= 1 && n <= 4) {
            EXPECT_TRUE(parts[2].matched) << text;
        }
    }
}

TEST(ResultText, NumbersNoHeaderNamesAreUnknown) {
    std::set<int> named;
    for (const auto& [name, code] : enumerators(MODPROTO_HEADER, "modproto_result"))
        named.insert(code);
    for (int code = -300; code < 600; ++code) {
        const bool exception =
            code >= MODPROTO_MODBUS_EXCEPTION && code < MODPROTO_MODBUS_EXCEPTION + 256;
        if (!named.count(code) && !exception) {
            EXPECT_EQ(modproto_result_text(code), kUnknown) << code;
        }
    }
    std::set<int> extensionNamed;
    for (const auto& [name, code] : enumerators(MODPROTO_EXT_HEADER, "modproto_ext_result"))
        extensionNamed.insert(code);
    for (int code : {-2, 3, 17, 40}) {
        if (!extensionNamed.count(code)) {
            EXPECT_EQ(modproto_ext_result_text(code), kUnknown) << code;
        }
    }
}

TEST(ResultText, TheSameNumberMeansOneThingPerTable) {
    // 2 from an extension call is a value refused, not a baud rate.
    EXPECT_STRNE(modproto_ext_result_text(MODPROTO_EXT_BAD_VALUE),
                 modproto_result_text(MODPROTO_BAD_BAUD));
    // The texts are the library's own, the same pointer each time.
    EXPECT_EQ(modproto_result_text(MODPROTO_NO_REPLY), modproto_result_text(MODPROTO_NO_REPLY));
}

} // namespace
