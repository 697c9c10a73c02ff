// SPDX-License-Identifier: GPL-3.0-or-later
#include "colour_box.h"

#include "plot_colours.h"

#include <QPixmap>
#include <QSignalBlocker>

namespace {
QIcon swatch(const QColor& colour) {
    // A 16 by 12 pixmap filled with the colour.
    QPixmap pixmap(16, 12);
    pixmap.fill(colour);
    return QIcon(pixmap);
}
} // namespace

ColourBox::ColourBox(QWidget* parent) : QComboBox(parent) {
    for (const NamedColour& named : standardColours())
        addItem(swatch(named.colour), QString::fromLatin1(named.name), named.colour);
    // activated comes only from the user's choice, never from setCurrentIndex(), so selectColour()
    // never raises colourChosen.
    connect(this, &QComboBox::activated, this,
            [this](int) { emit colourChosen(selectedColour()); });
}

QColor ColourBox::selectedColour() const {
    return currentData().value<QColor>();
}

void ColourBox::selectColour(const QColor& colour) {
    const QSignalBlocker quiet(this);
    int index = findData(colour);
    if (index < 0) {
        // An unknown colour is added under its "#rrggbb" name and stays in the list afterwards.
        addItem(swatch(colour), colour.name(), colour);
        index = count() - 1;
    }
    setCurrentIndex(index);
}
