// The results a command prints: for people, "key: value" lines on standard
// output and failures in English on standard error; with --json, one JSON
// object per result on standard output holding the values, the library's
// result code and its meaning.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

namespace modctl {

class Output {
public:
    // `json` is the --json option's value, read when a result is printed.
    explicit Output(const bool& json) : json_(json) {}
    bool json() const { return json_; }

    // Starts the result of `command`; `address` is the module it concerns
    // (none for a broadcast or a line operation: -1).
    void begin(const std::string& command, int address);
    // One value of the result; `text` is how people see it (the value
    // itself when empty).
    void add(const std::string& key, nlohmann::json value, const std::string& text = {});
    // Prints the result and returns the exit status it gives. A failure is
    // told on standard error; the values gathered so far are still printed.
    int end(int32_t result);

    // A JSON object as one line (the streaming commands' rows).
    static void printJson(const nlohmann::json& object);

private:
    const bool& json_;
    std::string command_;
    nlohmann::json object_;
    std::string text_;
};

} // namespace modctl
