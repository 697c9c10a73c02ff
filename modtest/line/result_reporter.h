// SPDX-License-Identifier: GPL-3.0-or-later
// Where the outcome of an exchange goes: a non-zero result code becomes a
// time-stamped status-bar message (or the unknown-code box), and a lost line
// is noticed in one place. Pages see only the interface.
#pragma once

#include <QString>
#include <cstdint>

class Connection;
class QStatusBar;

class ResultReporter {
public:
    virtual ~ResultReporter() = default;
    // A result code: a known one as its message; any other (0 among them:
    // nobody reports success) as the unknown-code box.
    virtual void report(int32_t code) = 0;
    // A message of the program's own (a hint, a refused value) in the status bar.
    virtual void showStatus(const QString& text) = 0;
};

// The main window's reporter: the status bar, and the connection that drops
// a line the library lost.
class StatusBarReporter : public ResultReporter {
public:
    StatusBarReporter(Connection& connection, QStatusBar& statusBar);
    void report(int32_t code) override;
    void showStatus(const QString& text) override;

private:
    Connection& connection_;
    QStatusBar& statusBar_;
};
