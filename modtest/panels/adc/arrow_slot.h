// Up-down arrows in a Designer form: the form keeps an empty 17 x 22 slot
// where the arrows go, since they are built with their range in code.
#pragma once

#include <QString>

class QWidget;
class TUpDown;

TUpDown* PlaceArrows(QWidget* slot, const QString& name, int min, int max, int position);
