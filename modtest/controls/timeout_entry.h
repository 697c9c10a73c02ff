// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QLineEdit;

// The rule of the time-out fields, applied on every change of their text: a
// text ending in a decimal digit is converted as a whole (strictly, so "1a5"
// shows the conversion error box and keeps `value`) into `value`, and true is
// returned; any other text empties the field and keeps `value`.
bool takeTimeoutText(QLineEdit* edit, int& value);
