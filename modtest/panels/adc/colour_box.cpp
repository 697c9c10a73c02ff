// SPDX-License-Identifier: GPL-3.0-or-later
#include "colour_box.h"

#include "plot_colours.h"

#include <QPixmap>
#include <QSignalBlocker>

namespace {
QIcon Swatch(const QColor& colour) {
    QPixmap pixmap(16, 12);
    pixmap.fill(colour);
    return QIcon(pixmap);
}
} // namespace

TColourBox::TColourBox(QWidget* parent) : QComboBox(parent) {
    for (const TNamedColour& named : StandardColours())
        addItem(Swatch(named.colour), QString::fromLatin1(named.name), named.colour);
    connect(this, &QComboBox::activated, this,
            [this](int) { emit colourChosen(selectedColour()); });
}

QColor TColourBox::selectedColour() const {
    return currentData().value<QColor>();
}

void TColourBox::selectColour(const QColor& colour) {
    const QSignalBlocker quiet(this);
    int index = findData(colour);
    if (index < 0) {
        addItem(Swatch(colour), colour.name(), colour);
        index = count() - 1;
    }
    setCurrentIndex(index);
}
