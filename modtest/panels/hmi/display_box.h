// SPDX-License-Identifier: GPL-3.0-or-later
// "Дисплей": the panel's character LCD. Text of the four lines at chosen
// columns, clearing, the 5 x 8 user-character editor and its store, the code
// page, the Ukrainian letters, the display and cursor mode, the backlight,
// the cursor position and the visual display test.
#pragma once

#include <QGroupBox>
#include <array>
#include <memory>

class QLineEdit;
class QPixmap;
class QToolButton;
class NumberField;
class ModuleCall;
struct PanelState;
namespace Ui {
class DisplayBox;
}

class HmiDisplayBox : public QGroupBox {
    Q_OBJECT
public:
    HmiDisplayBox(const ModuleCall& link, PanelState& state, QWidget* parent);
    ~HmiDisplayBox() override;

    // The pattern editor's pictures of a lit and a dark dot.
    void setCellPictures(const QPixmap& lit, const QPixmap& dark);

private:
    void writeLine(int line);
    void clearDisplay();
    void storePattern();
    void selectCodePage(int codePage);
    void showUkrainianLetter();
    void replaceOneLetter();
    void replaceAllLetters();
    void sendDisplayMode(uint8_t save);
    void setBacklightMode(bool smooth);
    void switchBacklight(bool on);
    void setBacklightLevel(int level);
    void setCursor();
    void runDisplayTest();

    std::unique_ptr<Ui::DisplayBox> ui_;
    const ModuleCall& link_;
    PanelState& state_;
    bool displayTestFailed_ = false; // its button says so from then on
    std::array<QLineEdit*, 4> lineEdits_{};
    std::array<NumberField*, 4> columnFields_{};
    std::array<QToolButton*, 4> lineMarks_{};
};
