// SPDX-License-Identifier: GPL-3.0-or-later
#include "line/result_reporter.h"

#include "line/connection.h"
#include "line/result_messages.h"
#include "message_box.h"
#include "ports/open_failure_reason.h"
#include "text_format.h"

#include <QStatusBar>
#include <QTime>

StatusBarReporter::StatusBarReporter(Connection& connection, QStatusBar& statusBar)
    : connection_(connection), statusBar_(statusBar) {}

void StatusBarReporter::report(int32_t code) {
    // Every page's results pass here, so a lost line is noticed in one place;
    // the connection drops it and the user is told (lineLost).
    if (connection_.noticeLoss(code)) return;
    if (auto message = resultMessage(code)) {
        // Why the port did not open, as the library saw it.
        if (code == MODPROTO_OPEN_FAILED)
            if (const QString detail = openFailureDetail(connection_.lastOpenFailure());
                !detail.isEmpty())
                *message += QStringLiteral(" — ") + detail;
        statusBar_.showMessage(timeStampText(QTime::currentTime()) + *message);
    } else
        showMessage(unknownResultMessage());
}

void StatusBarReporter::showStatus(const QString& text) {
    statusBar_.showMessage(text);
}
