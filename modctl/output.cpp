#include "output.h"

#include "exit_codes.h"

#include <iostream>

namespace modctl {

void Output::begin(const std::string& command, int address) {
    command_ = command;
    object_ = nlohmann::json::object();
    object_["command"] = command;
    if (address >= 0) object_["address"] = address;
    text_.clear();
}

void Output::add(const std::string& key, nlohmann::json value, const std::string& text) {
    std::string shown = text;
    if (shown.empty()) shown = value.is_string() ? value.get<std::string>() : value.dump();
    text_ += key + ": " + shown + "\n";
    object_[key] = std::move(value);
}

int Output::end(int32_t result) {
    const std::string meaning = resultMeaning(result);
    if (json_) {
        object_["result"] = result;
        object_["meaning"] = meaning;
        printJson(object_);
    } else {
        std::cout << text_ << std::flush;
    }
    if (!succeeded(result))
        std::cerr << "modctl: " << command_ << ": " << meaning << " (result " << result << ")\n";
    else if (result == -2 && !json_)
        std::cerr << "modctl: " << command_ << ": " << meaning << "\n";
    return exitCodeFor(result);
}

void Output::printJson(const nlohmann::json& object) {
    // Texts from modules may hold bytes that are not UTF-8 only if decoding
    // went wrong; replace rather than throw.
    std::cout << object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n'
              << std::flush;
}

} // namespace modctl
