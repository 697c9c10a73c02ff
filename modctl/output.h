// SPDX-License-Identifier: GPL-3.0-or-later
// What a command prints. For people: "key: value" lines on standard output,
// failures and warnings in English on standard error, each "modctl: ...".
// With --json: every outcome - a result, a module's failure, a line that
// does not open, a refused command line - is one JSON object on one line of
// standard output, and the message for people still goes to standard error.
//
// Every object carries "schema" (kSchema: raised when a key changes its
// type or meaning), "command", "result" (the library's result code, or
// kResultUsage) and "meaning" (its English text), and "reason" where one is
// known. A key has one type across all commands (modctl(1) lists them).
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

namespace modctl {

class Output {
public:
    static constexpr int kSchema = 1;

    // `json` is the --json option's value, read when a result is printed.
    explicit Output(const bool& json) : json_(json) {}
    bool json() const { return json_; }

    // Starts the outcome of `command`; `address` is the module it concerns
    // (none for a broadcast or a line operation: -1).
    void begin(const std::string& command, int address);
    const std::string& command() const { return command_; }
    // One value of the result; `text` is how people see it (the value
    // itself when empty).
    void add(const std::string& key, nlohmann::json value, const std::string& text = {});
    // A line for people only, with no JSON value ("not supported").
    void note(const std::string& key, const std::string& text);
    // Why the outcome is what it is, where the command can tell: "reason"
    // in the object, and after the message for people.
    void setReason(const std::string& reason);
    // Prints the result and returns the exit status it gives. A failure is
    // told on standard error; the values gathered so far are still printed.
    int end(int32_t result);

    // The line of `port` did not open: the one place where a failed open is
    // told, with `reason` (empty when unknown) for people and in the object.
    int portFailure(const std::string& port, int32_t result, const std::string& reason);
    // A command line refused before anything was sent; `command` is as far
    // as the parse got ("" before any command).
    int usageError(const std::string& command, const std::string& message);
    // "modctl: COMMAND: text" on standard error; the outcome is unchanged.
    void warn(const std::string& text) const;

    // A JSON object as one line, with the schema; any object modctl prints
    // goes through here.
    static void printJson(nlohmann::json object);
    // The result code and its meaning into `object`.
    static void setResult(nlohmann::json& object, int32_t result);

    // Whether a CSV header belongs on standard output: not with
    // --no-header, nor above the rows a regular file already holds
    // (`modctl ... --csv >> log.csv` run again and again).
    static bool csvHeaderWanted(bool noHeaderOption);

private:
    void tell(int32_t result, const std::string& subject, const std::string& reason) const;

    const bool& json_;
    std::string command_;
    nlohmann::json object_;
    std::string text_;
    std::string reason_;
};

} // namespace modctl
