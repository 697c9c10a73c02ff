// SPDX-License-Identifier: GPL-3.0-or-later
#include "display_box.h"

#include "codec.h"
#include "controls/form_controls.h"
#include "controls/gauge.h"
#include "controls/updown.h"
#include "display_test.h"
#include "panel_state.h"
#include "panel_text.h"
#include "panels/module_call.h"
#include "retranslation.h"
#include "ui_display_box.h"

#include <QList>

namespace {

constexpr int kLines = 4;
// The letters a user character can be replaced by, in the arrows' order.
const char16_t* const kUkrainianLetters[] = {u"Є", u"є", u"Ї", u"ї"};

// The character code of the first character of `text`, 0 for an empty text;
// nothing (after the message) when it has no Windows-1251 byte.
std::optional<uint8_t> firstCharacterCode(const QString& text) {
    // Working on UCS-4 code points lets a character outside the 16-bit range count as one
    // character. Only the first code point is converted, and its first byte becomes the code.
    const QList<uint> codePoints = text.toUcs4();
    if (codePoints.isEmpty()) return 0;
    const char32_t first = codePoints.first();
    const std::optional<QByteArray> bytes = panelBytes(QString::fromUcs4(&first, 1));
    if (!bytes) return std::nullopt;
    return static_cast<uint8_t>(bytes->at(0));
}

} // namespace

HmiDisplayBox::HmiDisplayBox(const ModuleCall& link, PanelState& state, QWidget* parent)
    : QGroupBox(parent), ui_(std::make_unique<Ui::DisplayBox>()), link_(link), state_(state) {
    setObjectName(QStringLiteral("hmiDisplayBox"));
    ui_->setupUi(this);
    retranslate(this, [this] {
        ui_->retranslateUi(this);
        if (displayTestFailed_) ui_->displayTestButton->setText(tr("Ошибка"));
    });

    // Index 0 to 3 is the display row. writeLine() sends that same index as HMIWriteLcd's line
    // argument.
    lineEdits_ = {ui_->lcdLineEdit0, ui_->lcdLineEdit1, ui_->lcdLineEdit2, ui_->lcdLineEdit3};
    columnFields_ = {ui_->lcdColumnField0, ui_->lcdColumnField1, ui_->lcdColumnField2,
                     ui_->lcdColumnField3};
    lineMarks_ = {ui_->lcdLineMark0, ui_->lcdLineMark1, ui_->lcdLineMark2, ui_->lcdLineMark3};
    for (int line = 0; line < kLines; ++line) {
        columnFields_[line]->setRange(0, 20, 0);
        // Each keystroke rewrites its line. The lambda captures the row so that one slot serves
        // all four edits.
        connect(lineEdits_[line], &QLineEdit::textChanged, this, [this, line] { writeLine(line); });
    }

    // Pattern and letter slots run 0 to 7; the cursor runs over columns 0 to 19 and rows 0 to 3.
    ui_->patternSlotField->setRange(0, 7, 0);
    ui_->ukrainianSlotField->setRange(0, 7, 0);
    ui_->cursorColumnField->setRange(0, 19, 0);
    ui_->cursorRowField->setRange(0, 3, 0);
    ui_->ukrainianLetterArrows->setRange(0, 3);
    // Fills the letter edit from the arrows' starting position, so it holds a letter before the
    // first step.
    showUkrainianLetter();

    connect(ui_->clearDisplayButton, &QPushButton::clicked, this, &HmiDisplayBox::clearDisplay);
    connect(ui_->storePatternButton, &QPushButton::clicked, this, &HmiDisplayBox::storePattern);
    connect(ui_->codePageSlider, &QSlider::valueChanged, this, &HmiDisplayBox::selectCodePage);
    connect(ui_->ukrainianLetterArrows, &UpDown::stepped, this,
            &HmiDisplayBox::showUkrainianLetter);
    connect(ui_->replaceLetterButton, &QPushButton::clicked, this,
            &HmiDisplayBox::replaceOneLetter);
    connect(ui_->replaceAllLettersButton, &QPushButton::clicked, this,
            &HmiDisplayBox::replaceAllLetters);
    // Member pointers let one lambda serve all three boxes. A click stores its flag in the shared
    // state and then sends the whole mode with the store flag 0.
    const std::pair<QCheckBox*, uint8_t PanelState::*> modeFlags[] = {
        {ui_->blinkingCursorBox, &PanelState::blinkingCursor},
        {ui_->steadyCursorBox, &PanelState::steadyCursor},
        {ui_->displayOnBox, &PanelState::displayOn},
    };
    for (const auto& [box, flag] : modeFlags) {
        // flag = flag copies the structured binding, which the lambda could not otherwise capture.
        connect(box, &QCheckBox::clicked, this, [this, flag = flag](bool on) {
            state_.*flag = on ? 1 : 0;
            sendDisplayMode(0);
        });
    }
    // The store flag is this box's own state, kept nowhere else.
    connect(ui_->saveDisplayModeBox, &QCheckBox::clicked, this,
            [this](bool save) { sendDisplayMode(save ? 1 : 0); });
    connect(ui_->smoothBacklightBox, &QCheckBox::clicked, this, &HmiDisplayBox::setBacklightMode);
    connect(ui_->backlightBox, &QCheckBox::clicked, this, &HmiDisplayBox::switchBacklight);
    connect(ui_->backlightSlider, &QSlider::valueChanged, this, &HmiDisplayBox::setBacklightLevel);
    connect(ui_->setCursorButton, &QPushButton::clicked, this, &HmiDisplayBox::setCursor);
    connect(ui_->displayTestButton, &QPushButton::clicked, this, &HmiDisplayBox::runDisplayTest);
}

HmiDisplayBox::~HmiDisplayBox() = default;

void HmiDisplayBox::setCellPictures(const QPixmap& lit, const QPixmap& dark) {
    ui_->patternEditor->setCellPictures(lit, dark);
}

// Every change of a line's text rewrites the whole line; an emptied line
// sends nothing.
void HmiDisplayBox::writeLine(int line) {
    const QString text = lineEdits_[line]->text();
    if (text.isEmpty()) return;
    // With an empty column field nothing is sent. The panel keeps the old text until the next edit
    // of this line.
    const std::optional<int> column = columnFields_[line]->value();
    if (!column) return;
    const std::optional<QByteArray> bytes = panelBytes(text);
    if (!bytes) {
        lineMarks_[line]->hide();
        return;
    }
    // The line's own mark shows the outcome, so a failed line can be told apart from the other
    // three.
    link_.settle(link_.send(HMIWriteLcd, static_cast<uint8_t>(*column), static_cast<uint8_t>(line),
                            bytes->constData()),
                 lineMarks_[line]);
}

void HmiDisplayBox::clearDisplay() {
    // Clearing the edits fires textChanged, but writeLine() returns on empty text, so the clear
    // command is the only exchange sent.
    for (QLineEdit* edit : lineEdits_)
        edit->clear();
    link_.settle(link_.send(HMIClearLcd), ui_->clearDisplayMark);
}

void HmiDisplayBox::storePattern() {
    // The character's code is checked before the slot. If either fails, nothing is sent and the
    // mark is left untouched.
    const std::optional<uint8_t> code = firstCharacterCode(ui_->patternCharacterEdit->text());
    if (!code) return;
    const std::optional<int> slot = ui_->patternSlotField->value();
    if (!slot) return;
    link_.settle(link_.send(HMISetCharPattern, static_cast<uint8_t>(*slot), *code,
                            ui_->patternEditor->pattern().data()),
                 ui_->patternMark);
}

void HmiDisplayBox::selectCodePage(int codePage) {
    // The slider's value goes to the panel as a single byte, and this result is settled with
    // settleRestart(), unlike the other commands here.
    link_.settleRestart(link_.send(HMISetActiveCodepage, static_cast<uint8_t>(codePage)),
                        ui_->codePageMark);
}

void HmiDisplayBox::showUkrainianLetter() {
    ui_->ukrainianLetterEdit->setText(
        QString::fromUtf16(kUkrainianLetters[ui_->ukrainianLetterArrows->position()]));
}

void HmiDisplayBox::replaceOneLetter() {
    const std::optional<int> slot = ui_->ukrainianSlotField->value();
    if (!slot) return;
    const std::optional<uint8_t> code = firstCharacterCode(ui_->ukrainianLetterEdit->text());
    if (!code) return;
    // The slot comes from its field and the code from the first character of the shown letter.
    link_.settle(link_.send(HMIReplaseOneUkrChar, static_cast<uint8_t>(*slot), *code),
                 ui_->ukrainianLettersMark);
}

// No letter table: the library's own four letters.
void HmiDisplayBox::replaceAllLetters() {
    link_.settle(link_.send(HMIReplaseAllUkrChar, nullptr), ui_->ukrainianLettersMark);
}

// The mode is sent from the shared flags, not from the boxes: the scripted
// panel test changes the flags alone.
void HmiDisplayBox::sendDisplayMode(uint8_t save) {
    // save is 1 only when the store box is clicked on; every flag click sends 0.
    link_.settle(link_.send(HMIDisplayMode, state_.blinkingCursor, state_.steadyCursor,
                            state_.displayOn, save));
}

void HmiDisplayBox::setBacklightMode(bool smooth) {
    // The level slider is usable only in smooth mode.
    ui_->backlightSlider->setEnabled(smooth);
    link_.settle(link_.send(HMIBackLightMode, static_cast<uint8_t>(smooth ? 1 : 0)));
}

// In on/off mode the panel lights at level 0 and goes dark at level 1.
void HmiDisplayBox::switchBacklight(bool on) {
    // Example: in on/off mode, ticking the box sends level 0 and unticking it sends 1. In smooth
    // mode the slider's level is sent whichever way the box was clicked.
    const int level =
        ui_->smoothBacklightBox->isChecked() ? ui_->backlightSlider->value() : (on ? 0 : 1);
    setBacklightLevel(level);
}

void HmiDisplayBox::setBacklightLevel(int level) {
    link_.settle(link_.send(HMIBackLight, static_cast<uint8_t>(level)));
}

void HmiDisplayBox::setCursor() {
    const std::optional<int> column = ui_->cursorColumnField->value();
    if (!column) return;
    const std::optional<int> row = ui_->cursorRowField->value();
    if (!row) return;
    link_.settle(
        link_.send(HMISetCursorPos, static_cast<uint8_t>(*column), static_cast<uint8_t>(*row)));
}

// Runs to its end without letting the window process messages.
void HmiDisplayBox::runDisplayTest() {
    ui_->displayTestGauge->setMaxValue(kDisplayTestLastProgress);
    const DisplayTestOutcome outcome = ::runDisplayTest(
        link_, [this](int progress) { ui_->displayTestGauge->setProgress(progress); });
    // Only a failed pattern store marks the button. Write failures are reported cell by cell
    // inside the test through settle().
    if (outcome.patternsStored) return;
    displayTestFailed_ = true;
    ui_->displayTestButton->setText(tr("Ошибка"));
}
