// SPDX-License-Identifier: GPL-3.0-or-later
// The colours of the oscilloscope's traces: the standard colour set the
// colour box offers, and the sixteen slots' first colours (slot k colours
// the trace of the k-th channel of the range, not of channel k).
#pragma once

#include <QColor>
#include <QString>
#include <array>

struct NamedColour {
    const char* name;
    QColor colour;
};

// The sixteen standard colours and four extended ones, in the colour box's order.
const std::array<NamedColour, 20>& standardColours();

// Red, green, yellow, blue, olive, navy, purple, teal, silver, lime, maroon,
// fuchsia, aqua, money green, sky blue, grey.
std::array<QColor, 16> initialPlotColours();
