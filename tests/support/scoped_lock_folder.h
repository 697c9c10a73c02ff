// SPDX-License-Identifier: GPL-3.0-or-later
// A lock folder of the test's own for the library's UUCP lock files
// (MODPROTO_LOCK_DIR), removed with everything in it at the end.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

namespace testsupport {

class ScopedLockFolder {
public:
    ScopedLockFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "modproto-locks.XXXXXX");
        if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a lock folder");
        path_ = pattern;
        if (const char* old = std::getenv(kVariable)) previous_ = old;
        setenv(kVariable, path_.c_str(), 1);
    }
    ~ScopedLockFolder() {
        if (previous_)
            setenv(kVariable, previous_->c_str(), 1);
        else
            unsetenv(kVariable);
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScopedLockFolder(const ScopedLockFolder&) = delete;
    ScopedLockFolder& operator=(const ScopedLockFolder&) = delete;

    const std::string& path() const { return path_; }

private:
    static constexpr const char* kVariable = "MODPROTO_LOCK_DIR";
    std::string path_;
    std::optional<std::string> previous_;
};

} // namespace testsupport
