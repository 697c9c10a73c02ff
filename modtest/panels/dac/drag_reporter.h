// SPDX-License-Identifier: GPL-3.0-or-later
// The output page's reporter: a drag of the slider passes many positions and
// sends each, so a failure is reported once for the drag, not once per step.
#pragma once

#include "line/result_reporter.h"

class QAbstractSlider;

class DragReporter : public ResultReporter {
public:
    DragReporter(ResultReporter& reporter, const QAbstractSlider& slider)
        : reporter_(reporter), slider_(slider) {}

    void report(int32_t code) override;
    void showStatus(const QString& text) override { reporter_.showStatus(text); }
    // The slider was pressed or released: the next failure is reported again.
    void newDrag() { reportedInDrag_ = false; }

private:
    ResultReporter& reporter_;
    const QAbstractSlider& slider_;
    bool reportedInDrag_ = false;
};
