// SPDX-License-Identifier: GPL-3.0-or-later
// A channel lamp of the discrete I/O page: a small picture button showing
// whether its line is an output or an input and whether it is on, with the
// five pictures it can show.
#pragma once

#include <QPixmap>
#include <QToolButton>
#include <array>

enum class LampGlyph { Unknown, OutputOff, InputOff, OutputOn, InputOn };

// The five pictures, loaded by name from the program's resources ("UNC_OFF",
// "RED_OFF", "GREEN_OFF", "RED_ON", "GREEN_ON"). A picture that cannot be
// loaded beeps once and stays empty. Copies share the pictures.
class LampGlyphs {
public:
    // Loads the pictures.
    static LampGlyphs load();
    const QPixmap& picture(LampGlyph glyph) const {
        return pictures_[static_cast<std::size_t>(glyph)];
    }
    static QString resourceName(LampGlyph glyph);

private:
    std::array<QPixmap, 5> pictures_;
};

// What a lamp stands for. Until the module's configuration is read the page
// does not know, and treats the line as an output that is off.
enum class LineKind { Unknown, Output, Input };

class DioLamp : public QToolButton {
    Q_OBJECT
public:
    // Outputs stay down as toggles; inputs are flat push buttons.
    DioLamp(int line, LineKind kind, const LampGlyphs& glyphs, QWidget* parent);

    int line() const { return line_; }
    LineKind kind() const { return kind_; }
    LampGlyph glyph() const { return glyph_; }
    void showGlyph(LampGlyph glyph);

private:
    int line_;
    LineKind kind_;
    LampGlyph glyph_ = LampGlyph::Unknown;
    LampGlyphs glyphs_; // shared pictures: each lamp holds its own reference
};
