// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands.h"

namespace modctl {

void runOperation(Session& session, const std::string& name, int address,
                  const std::function<int32_t(modproto_handle)>& operation) {
    session.output.begin(name, address);
    const auto handle = session.line();
    if (!handle) return; // the session has told why and set the exit status
    const int32_t result = operation(*handle);
    session.fail(session.output.end(result));
}

} // namespace modctl
