// SPDX-License-Identifier: GPL-3.0-or-later
// The one way a page calls a module: the operation goes out on the main line
// to the page's target (address, checksum flag), a failure is reported once
// through the reporter, and a success mark shows whether it succeeded.
//
// Operations of the library take (handle, address, args..., checksum, &result);
// the result is preset to -1, so an operation that writes nothing shows as
// not supported.
#pragma once

#include "line/connection.h"
#include "line/module_target.h"
#include "line/result_reporter.h"

#include <cstdint>
#include <utility>

class QWidget;

class ModuleCall {
public:
    ModuleCall(Connection& line, const ModuleTarget& target, ResultReporter& reporter)
        : line_(line), target_(target), reporter_(reporter) {}

    // Read at every call: after the line was closed this is 0, never a stale handle.
    modproto_handle handle() const { return line_.handle(); }
    uint8_t address() const { return target_.address(); }
    uint8_t checksum() const { return target_.checksum(); }

    // The result code only: nobody is told (a poll that ends on failure, a
    // scripted step that records the code, a read whose failure is expected).
    template <class Op, class... Args> int32_t send(Op op, Args&&... args) const {
        int32_t result = -1;
        op(handle(), address(), std::forward<Args>(args)..., checksum(), &result);
        return result;
    }
    // An operation for every module on the line: op(handle, args..., checksum, &result).
    template <class Op, class... Args> int32_t sendToAll(Op op, Args&&... args) const {
        int32_t result = -1;
        op(handle(), std::forward<Args>(args)..., checksum(), &result);
        return result;
    }
    // An operation of the line alone: op(handle, args..., &result).
    template <class Op, class... Args> int32_t sendOnLine(Op op, Args&&... args) const {
        int32_t result = -1;
        op(handle(), std::forward<Args>(args)..., &result);
        return result;
    }

    // send(), a failure reported; true for 0.
    template <class Op, class... Args> bool run(Op op, Args&&... args) const {
        return settle(send(op, std::forward<Args>(args)...));
    }
    // run(), and `mark` shows whether it succeeded.
    template <class Op, class... Args> bool runMarked(QWidget* mark, Op op, Args&&... args) const {
        return settle(send(op, std::forward<Args>(args)...), mark);
    }

    // The outcome of a call made above (or of the line's open): a non-zero
    // code is reported once; `mark`, when given, is shown for 0 and hidden
    // otherwise. True for 0.
    bool settle(int32_t result, QWidget* mark = nullptr) const;
    // As settle(), with -2 (the module takes the change at its next restart)
    // counting as success: the mark is shown, then the restart message is
    // reported.
    bool settleRestart(int32_t result, QWidget* mark) const;
    // A message of the program's own in the status bar.
    void showStatus(const QString& text) const { reporter_.showStatus(text); }

    Connection& line() const { return line_; }
    ResultReporter& reporter() const { return reporter_; }

private:
    Connection& line_;
    const ModuleTarget& target_;
    ResultReporter& reporter_;
};
