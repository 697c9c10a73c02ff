// SPDX-License-Identifier: GPL-3.0-or-later
// Texts set from code follow the language as a form's texts do: `apply` sets
// them now and again whenever `widget` receives LanguageChange (before the
// widget's own changeEvent and before its children hear of it).
#pragma once

#include <functional>

class QWidget;

void retranslate(QWidget* widget, std::function<void()> apply);
