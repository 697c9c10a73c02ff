// SPDX-License-Identifier: GPL-3.0-or-later
// Every modal message box of the program goes through here, so that a test can
// replace the box by a recorder instead of closing dialogs on a timer.
#pragma once

#include <QString>
#include <functional>

using MessageBoxHandler = std::function<void(const QString& caption, const QString& text)>;

// A modal box with the text, the caption and an OK button (or the installed handler).
void showMessageBox(const QString& caption, const QString& text);
// The box the platform shows for a message without its own caption: the application's name.
void showMessage(const QString& text);

// Installs `handler` (an empty one restores the real box); returns the previous one.
MessageBoxHandler setMessageBoxHandler(MessageBoxHandler handler);
