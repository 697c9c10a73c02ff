// SPDX-License-Identifier: GPL-3.0-or-later
#include "retranslation.h"

#include <QEvent>
#include <QWidget>

namespace {

// Watches its parent widget for LanguageChange; dies with it.
class LanguageWatcher : public QObject {
public:
    // Parented to the widget, so Qt deletes the watcher with the widget and apply_ can never run
    // after the widget is gone.
    LanguageWatcher(QWidget* widget, std::function<void()> apply)
        : QObject(widget), apply_(std::move(apply)) {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == parent() && event->type() == QEvent::LanguageChange) apply_();
        // Returning false lets the event go on to the widget itself, so its own LanguageChange
        // handling still runs.
        return false;
    }

private:
    std::function<void()> apply_;
};

} // namespace

void retranslate(QWidget* widget, std::function<void()> apply) {
    apply();
    // The watcher is owned by `widget` through its parent and is deleted with it.
    new LanguageWatcher(widget, std::move(apply));
}
