/*
 * Builds arrows with their range inside a form's slot widget, edge to edge, copying the slot's
 * tooltip; the slot owns layout and arrows.
 */
#include "arrow_slot.h"

#include "updown.h"

#include <QHBoxLayout>

TUpDown* PlaceArrows(QWidget* slot, const QString& name, int min, int max, int position) {
    auto* arrows = new TUpDown(name, min, max, position, slot);
    auto* layout = new QHBoxLayout(slot);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(arrows);
    arrows->setToolTip(slot->toolTip());
    return arrows;
}
