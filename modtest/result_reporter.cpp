// SPDX-License-Identifier: GPL-3.0-or-later
#include "result_reporter.h"

#include "connection.h"
#include "message_box.h"
#include "ports/open_failure_reason.h"
#include "result_messages.h"
#include "text_format.h"

#include <QStatusBar>
#include <QTime>

TStatusBarReporter::TStatusBarReporter(Connection& connection, QStatusBar& statusBar)
    : connection_(connection), statusBar_(statusBar) {}

void TStatusBarReporter::report(int32_t code) {
    // Every page's results pass here, so a lost line is noticed in one place;
    // the connection drops it and the user is told (lineLost).
    if (connection_.noticeLoss(code)) return;
    if (auto message = ResultMessage(code)) {
        // Why the port did not open, as the library saw it.
        if (code == MODPROTO_OPEN_FAILED)
            if (const QString detail = OpenFailureDetail(connection_.lastOpenFailure());
                !detail.isEmpty())
                *message += QStringLiteral(" — ") + detail;
        statusBar_.showMessage(TimeStampText(QTime::currentTime()) + *message);
    } else
        ShowMessage(UnknownResultMessage());
}

void TStatusBarReporter::showStatus(const QString& text) {
    statusBar_.showMessage(text);
}
