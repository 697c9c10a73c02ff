// SPDX-License-Identifier: GPL-3.0-or-later
#include "output.h"

#include "exit_codes.h"

#include <cstdio>
#include <iostream>
#include <sys/stat.h>
#include <unistd.h>

namespace modctl {

// Clears the text, the reason and the JSON object left by any earlier outcome. The command name is
// also kept for the "modctl: COMMAND:" prefix that tell and warn put on messages. Any negative
// address, such as -1 for a broadcast, leaves "address" out of the object.
void Output::begin(const std::string& command, int address) {
    command_ = command;
    object_ = nlohmann::json::object();
    object_["command"] = command;
    if (address >= 0) object_["address"] = address;
    text_.clear();
    reason_.clear();
}

void Output::add(const std::string& key, nlohmann::json value, const std::string& text) {
    std::string shown = text;
    // Without a text for people, a string value is shown bare and any other value as its compact
    // JSON dump: true shows as "true" and [0,1] as "[0,1]".
    if (shown.empty()) shown = value.is_string() ? value.get<std::string>() : value.dump();
    text_ += key + ": " + shown + "\n";
    // Adding the same key twice writes two lines for people, but the object keeps only the last
    // value.
    object_[key] = std::move(value);
}

void Output::note(const std::string& key, const std::string& text) {
    text_ += key + ": " + text + "\n";
}

void Output::setReason(const std::string& reason) {
    reason_ = reason;
    object_["reason"] = reason;
}

void Output::setResult(nlohmann::json& object, int32_t result) {
    object["result"] = result;
    object["meaning"] = resultMeaning(result);
}

void Output::tell(int32_t result, const std::string& subject, const std::string& reason) const {
    std::string message = "modctl: ";
    if (!command_.empty()) message += command_ + ": ";
    if (!subject.empty()) message += subject + ": ";
    message += resultMeaning(result);
    if (!succeeded(result)) message += " (result " + std::to_string(result) + ")";
    if (!reason.empty()) message += ": " + reason;
    std::cerr << message << '\n';
}

// The gathered values are printed first, then any failure message on standard error, so partial
// results still reach standard output.
int Output::end(int32_t result) {
    if (json_) {
        setResult(object_, result);
        printJson(object_);
    } else {
        std::cout << text_ << std::flush;
    }
    // In text mode a result of -2 is told on standard error even when succeeded() accepts it; with
    // --json it is told only as a failure.
    if (!succeeded(result) || (result == -2 && !json_)) tell(result, {}, reason_);
    return exitCodeFor(result);
}

int Output::portFailure(const std::string& port, int32_t result, const std::string& reason) {
    if (json_) {
        // object_ is still a null JSON value when begin was never called. begin("", -1) makes it
        // an object with an empty command and no address.
        if (!object_.is_object()) begin("", -1); // a line opened before any outcome began
        object_["port"] = port;
        if (!reason.empty()) setReason(reason);
        setResult(object_, result);
        printJson(object_);
    }
    tell(result, port, reason);
    return exitCodeFor(result);
}

// Always gives kExitUsage; only the JSON object carries kResultUsage as its result.
int Output::usageError(const std::string& command, const std::string& message) {
    command_ = command;
    if (json_) {
        nlohmann::json object{{"command", command}, {"reason", message}};
        setResult(object, kResultUsage);
        printJson(object);
    }
    std::cerr << "modctl: " << (command.empty() ? "" : command + ": ") << message << '\n'
              << "See 'modctl " << (command.empty() ? "" : command + " ") << "--help'.\n";
    return kExitUsage;
}

void Output::warn(const std::string& text) const {
    std::cerr << "modctl: " << (command_.empty() ? "" : command_ + ": ") << text << '\n';
}

// Takes the object by value, so setting "schema" never changes the caller's object.
void Output::printJson(nlohmann::json object) {
    object["schema"] = kSchema;
    // Texts from modules may hold bytes that are not UTF-8 only if decoding
    // went wrong; replace rather than throw.
    std::cout << object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n'
              << std::flush;
}

bool Output::csvHeaderWanted(bool noHeaderOption) {
    if (noHeaderOption) return false;
    struct stat out {};
    // A terminal, a pipe or a failed fstat gets a header. A regular file gets one only while it is
    // empty, so a second append run adds rows only.
    if (fstat(STDOUT_FILENO, &out) != 0 || !S_ISREG(out.st_mode)) return true;
    return out.st_size == 0;
}

} // namespace modctl
