// SPDX-License-Identifier: GPL-3.0-or-later
#include "lamp.h"

#include "retranslation.h"

#include <QApplication>

// Loads the five lamp pictures from the dio_lamps resource and makes the lamp buttons that show
// them. load() registers the resource, then fills each slot with the picture resourceName() gives
// for that slot's glyph. DioLamp keeps its line, its kind and its own copy of the glyph set.
// showGlyph() changes the icon and the accessible description together, so the retranslation
// callback replays it with the current glyph to renew the description text.
static void initLampResources() {
    Q_INIT_RESOURCE(dio_lamps);
}

LampGlyphs LampGlyphs::load() {
    initLampResources();
    LampGlyphs glyphs;
    // Slot i holds the picture of the glyph whose enumerator value is i. The array order therefore
    // follows the enum order.
    for (std::size_t i = 0; i < glyphs.pictures_.size(); ++i) {
        QPixmap& picture = glyphs.pictures_[i];
        picture = QPixmap(QStringLiteral(":/") + resourceName(static_cast<LampGlyph>(i)));
        if (picture.isNull()) QApplication::beep();
    }
    return glyphs;
}

QString LampGlyphs::resourceName(LampGlyph glyph) {
    switch (glyph) {
    case LampGlyph::Unknown:
        return QStringLiteral("UNC_OFF");
    case LampGlyph::OutputOff:
        return QStringLiteral("RED_OFF");
    case LampGlyph::InputOff:
        return QStringLiteral("GREEN_OFF");
    case LampGlyph::OutputOn:
        return QStringLiteral("RED_ON");
    case LampGlyph::InputOn:
        return QStringLiteral("GREEN_ON");
    }
    // Only reached for a value outside the five enumerators.
    return {};
}

DioLamp::DioLamp(int line, LineKind kind, const LampGlyphs& glyphs, QWidget* parent)
    : QToolButton(parent), line_(line), kind_(kind), glyphs_(glyphs) {
    setObjectName(QStringLiteral("dioLamp%1").arg(line));
    setFocusPolicy(Qt::NoFocus);
    // Only output lamps are checkable; Unknown and input lamps never become checked.
    setCheckable(kind == LineKind::Output);
    // A picture only: the name says which line, the checked state whether lit.
    retranslate(this, [this] {
        setAccessibleName((kind_ == LineKind::Input ? tr("Вход %1") : tr("Выход %1")).arg(line_));
        showGlyph(glyph_); // its description
    });
    // Input lamps are auto-raised so they look flat; outputs and unknown lines keep the raised
    // button look.
    setAutoRaise(kind == LineKind::Input);
    showGlyph(kind == LineKind::Unknown  ? LampGlyph::Unknown
              : kind == LineKind::Output ? LampGlyph::OutputOff
                                         : LampGlyph::InputOff);
}

void DioLamp::showGlyph(LampGlyph glyph) {
    // The glyph is stored before anything else so that the retranslation callback replays the
    // glyph now shown.
    glyph_ = glyph;
    setIcon(QIcon(glyphs_.picture(glyph)));
    // An input lamp is not checkable: its lit state is said here.
    const bool lit = glyph == LampGlyph::InputOn || glyph == LampGlyph::OutputOn;
    setAccessibleDescription(lit ? tr("Горит") : tr("Не горит"));
}
