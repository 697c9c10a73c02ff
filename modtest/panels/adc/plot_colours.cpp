// SPDX-License-Identifier: GPL-3.0-or-later
#include "plot_colours.h"

namespace {
// Components are 0x80 (128) for half intensity, 0xFF for full and 0xC0 (192) for the silver tone.
const QColor kBlack(0x00, 0x00, 0x00);
const QColor kMaroon(0x80, 0x00, 0x00);
const QColor kGreen(0x00, 0x80, 0x00);
const QColor kOlive(0x80, 0x80, 0x00);
const QColor kNavy(0x00, 0x00, 0x80);
const QColor kPurple(0x80, 0x00, 0x80);
const QColor kTeal(0x00, 0x80, 0x80);
const QColor kGray(0x80, 0x80, 0x80);
const QColor kSilver(0xC0, 0xC0, 0xC0);
const QColor kRed(0xFF, 0x00, 0x00);
const QColor kLime(0x00, 0xFF, 0x00);
const QColor kYellow(0xFF, 0xFF, 0x00);
const QColor kBlue(0x00, 0x00, 0xFF);
const QColor kFuchsia(0xFF, 0x00, 0xFF);
const QColor kAqua(0x00, 0xFF, 0xFF);
const QColor kWhite(0xFF, 0xFF, 0xFF);
const QColor kMoneyGreen(0xC0, 0xDC, 0xC0);
const QColor kSkyBlue(0xA6, 0xCA, 0xF0);
const QColor kCream(0xFF, 0xFB, 0xF0);
const QColor kMedGray(0xA0, 0xA0, 0xA4);
} // namespace

const std::array<NamedColour, 20>& standardColours() {
    // Built once on the first call and returned by reference, so the colour box lists items in
    // this array's order; the names stay in English and are not translated.
    static const std::array<NamedColour, 20> colours = {{
        {"Black", kBlack},
        {"Maroon", kMaroon},
        {"Green", kGreen},
        {"Olive", kOlive},
        {"Navy", kNavy},
        {"Purple", kPurple},
        {"Teal", kTeal},
        {"Gray", kGray},
        {"Silver", kSilver},
        {"Red", kRed},
        {"Lime", kLime},
        {"Yellow", kYellow},
        {"Blue", kBlue},
        {"Fuchsia", kFuchsia},
        {"Aqua", kAqua},
        {"White", kWhite},
        {"Money Green", kMoneyGreen},
        {"Sky Blue", kSkyBlue},
        {"Cream", kCream},
        {"Medium Gray", kMedGray},
    }};
    return colours;
}

// Returned by value, so each caller edits its own copy. Every slot colour also appears in
// standardColours(), so selecting one finds an existing item and never adds a "#rrggbb" entry.
std::array<QColor, 16> initialPlotColours() {
    return {kRed,    kGreen, kYellow, kBlue,    kOlive, kNavy,       kPurple,  kTeal,
            kSilver, kLime,  kMaroon, kFuchsia, kAqua,  kMoneyGreen, kSkyBlue, kGray};
}
