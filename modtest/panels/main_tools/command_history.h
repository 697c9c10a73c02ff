// SPDX-License-Identifier: GPL-3.0-or-later
// The lines a terminal has sent, recalled with the arrow keys: Up steps to
// older lines, Down back to newer ones and finally to the line being typed
// when the recall began.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

class CommandHistory {
public:
    explicit CommandHistory(int capacity = 100);

    // A line was sent: it becomes the newest entry (a repeat of the newest
    // one is kept once) and the recall starts again from the newest.
    void add(const QString& line);
    // The entry before the one shown, or nothing at the oldest. `current` is
    // the edit's text, kept when the recall starts from the line being typed;
    // when it is the newest entry itself, the recall starts at the one before.
    std::optional<QString> older(const QString& current);
    // The entry after the one shown, the typed line after the newest, or
    // nothing when the typed line is shown.
    std::optional<QString> newer();

private:
    int capacity_;
    QStringList entries_; // oldest first
    int position_ = 0;    // entries_.size(): the typed line is shown
    QString typed_;
};
