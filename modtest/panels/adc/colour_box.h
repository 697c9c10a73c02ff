// SPDX-License-Identifier: GPL-3.0-or-later
// A drop-down of the standard colours, each shown as a swatch and its name.
#pragma once

#include <QColor>
#include <QComboBox>

class ColourBox : public QComboBox {
    Q_OBJECT
public:
    explicit ColourBox(QWidget* parent = nullptr);

    QColor selectedColour() const;
    // Selects `colour`, adding it when the list does not hold it; emits nothing.
    void selectColour(const QColor& colour);

signals:
    // The user chose a colour.
    void colourChosen(const QColor& colour);
};
