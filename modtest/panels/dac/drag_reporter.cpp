// SPDX-License-Identifier: GPL-3.0-or-later
#include "drag_reporter.h"

#include <QAbstractSlider>

void DragReporter::report(int32_t code) {
    // While the slider is held, only the first failure is passed on. Each result outside a drag is
    // reported.
    if (slider_.isSliderDown()) {
        if (reportedInDrag_) return;
        reportedInDrag_ = true;
    }
    reporter_.report(code);
}
