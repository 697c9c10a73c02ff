// SPDX-License-Identifier: GPL-3.0-or-later
// A command line the parse refused, told as every other outcome is: a
// message on standard error and, with --json, an object on standard output.
#pragma once

#include "session.h"

#include <CLI/CLI.hpp>

namespace modctl {

// Returns the exit status (64). --json counts wherever it stands on the
// line, even when the parse stopped before reaching it.
int reportUsageError(const CLI::App& app, const CLI::ParseError& error, Session& session, int argc,
                     char** argv);

} // namespace modctl
