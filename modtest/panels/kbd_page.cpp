// SPDX-License-Identifier: GPL-3.0-or-later
#include "kbd_page.h"

#include "codec.h"
#include "controls/form_controls.h"
#include "controls/gauge.h"
#include "controls/module_selector.h"
#include "kbd/keypad_layouts.h"
#include "kbd/keypad_view.h"
#include "kbd/ui_keyboard_test_page.h"
#include "line/connection.h"
#include "line/line_run.h"
#include "retranslation.h"
#include "settings/strict_int.h"
#include "text_format.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>

namespace {
// Poll periods are kept between 100 and 10000 ms; pollPeriod() maps anything outside to the nearer
// end.
constexpr int kMinPollMs = 100;
constexpr int kMaxPollMs = 10000;
// The gauge's full scale for the normal and the large key buffer. startPolling() picks one by
// extraBuffer_, and showKeys() moves to the large one when a read returns more codes than the
// scale shows.
constexpr int kNormalBufferKeys = 8;
constexpr int kExtraBufferKeys = 15;
static_assert(kKeypadModels == 5, "the form has one model button per keypad layout");

ModuleSelector::Options selectorOptions() {
    ModuleSelector::Options options;
    options.checksumCaption =
        QString::fromUtf8(QT_TRANSLATE_NOOP("ModuleSelector", "Контрольная сумма"));
    return options;
}

// 100 to 10000 ms; a negative period, read as a large unsigned one, is the longest.
int pollPeriod(int value) {
    // Examples: -5 gives 10000, 50 gives 100, and 2500 stays 2500.
    if (value < 0) return kMaxPollMs;
    return std::clamp(value, kMinPollMs, kMaxPollMs);
}
} // namespace

KbdPage::KbdPage(const PageContext& context)
    : Page(context, QStringLiteral("keyboardTestPage"),
           QString::fromUtf8(QT_TRANSLATE_NOOP("Page", "Тест KBD"))),
      moduleSelector_(
          new ModuleSelector(QStringLiteral("keyboardTestModule"), selectorOptions(), this)),
      call_(context.connection, *moduleSelector_, context.reporter),
      form_(std::make_unique<Ui::KeyboardTestPage>()),
      run_(new LineRun(connection(), poller(), this, this)) {
    form_->setupUi(this);
    retranslate(this, [this] { form_->retranslateUi(this); });
    form_->selectorSlot->addWidget(moduleSelector_);
    form_->keyBufferGauge->setMaxValue(32);
    keypad_ = new KeypadView(this);
    keypad_->setEnabled(false);
    form_->keypadSlot->addWidget(keypad_);
    for (QWidget* box : {static_cast<QWidget*>(form_->keyboardModuleBox), form_->keyboardPollBox,
                         form_->keyboardToneBox})
        addLineControl(box);

    modelButtons_ = {form_->keypadModel0, form_->keypadModel1, form_->keypadModel2,
                     form_->keypadModel3, form_->keypadModel4};
    for (QRadioButton* button : modelButtons_)
        connect(button, &QRadioButton::toggled, this, [this](bool on) {
            if (on) showSelectedLayout();
        });
    connect(form_->keyboardReadNameButton, &QPushButton::clicked, this, &KbdPage::readModuleType);
    connect(form_->keyboardPollStartButton, &QPushButton::clicked, this, &KbdPage::startPolling);
    connect(form_->keyboardPollStopButton, &QPushButton::clicked, this, &KbdPage::stopPolling);
    connect(form_->extraKeyBufferBox, &QCheckBox::clicked, this, &KbdPage::setExtraBuffer);
    connect(form_->keyClickBox, &QCheckBox::clicked, this, &KbdPage::setKeyClick);
    connect(form_->toneOutputButton, &QPushButton::clicked, this, &KbdPage::playTone);
    connect(form_->toneResetButton, &QPushButton::clicked, this, &KbdPage::resetTone);

    // Lays out the model that starts checked; with no button checked, selectedLayout() falls back
    // to the first layout.
    showSelectedLayout();
    // Both Stop and a failed read end the run, and both reach finishPolling() only through this
    // signal.
    connect(run_, &LineRun::ended, this, &KbdPage::finishPolling);
}

KbdPage::~KbdPage() = default;

bool KbdPage::isPolling() const {
    return run_->isRunning();
}

const KeypadLayout& KbdPage::selectedLayout() const {
    for (int i = 0; i < kKeypadModels; ++i)
        if (modelButtons_[static_cast<std::size_t>(i)]->isChecked()) return keypadLayouts()[i];
    return keypadLayouts()[0];
}

// The keypad of the chosen model is shown while idle; a poll lays it out again
// at its start.
void KbdPage::showSelectedLayout() {
    // During a poll the keypad keeps activeLayout_, so the positions keyPosition() returns still
    // match the drawn keys.
    if (keypad_ && !isPolling()) keypad_->layOut(selectedLayout());
}

void KbdPage::selectFoundModule(uint8_t address, int /*speedIndex*/, uint8_t checksum) {
    moduleSelector_->setAddress(address);
    moduleSelector_->setChecksum(checksum);
}

// The search sends only keypad modules here.
void KbdPage::readFoundModule() {
    // Switching to the last model only while idle keeps the layout fixed under a running poll.
    if (!isPolling()) modelButtons_[kKeypadModels - 1]->setChecked(true);
    readModuleType();
}

void KbdPage::readModuleType() {
    form_->keyboardModuleNameEdit->clear();
    // The buffer is zeroed, so a read that writes nothing decodes to an empty name.
    char name[MODPROTO_TEXT_MAX] = {};
    call_.runMarked(form_->keyboardNameMark, ReadModuleName, name);
    form_->keyboardModuleNameEdit->setText(Cp1251::decodeBuffer(name, sizeof name));
}

void KbdPage::startPolling() {
    if (connection().isBusy()) return; // polling already, or another run holds the line
    // The keys are reset to the chosen model before the period is checked, so even a bad period
    // clears the last poll's red captions.
    activeLayout_ = &selectedLayout();
    keypad_->layOut(*activeLayout_);
    const std::optional<int> period = takeInt(form_->keyboardPollPeriodEdit->text());
    if (!period) return; // the keys stay as laid out; Start stays usable
    const int interval = pollPeriod(*period);
    // The edit shows the period actually used, for example 100 after 50 was typed.
    form_->keyboardPollPeriodEdit->setText(QString::number(interval));
    // If the run does not start, the buttons, the gauge and the model box stay as they were.
    if (!run_->start(interval, [this] { pollOnce(); })) return;
    form_->keyboardPollStartButton->setEnabled(false);
    form_->keyboardPollStopButton->setEnabled(true);
    form_->keyBufferGauge->setMaxValue(extraBuffer_ ? kExtraBufferKeys : kNormalBufferKeys);
    keypad_->setEnabled(true);
    form_->keypadModelBox->setEnabled(false);
    // Starting as released makes the first recognised key of the poll click the speaker.
    allKeysReleased_ = true;
    count_ = 0;
}

void KbdPage::stopPolling() {
    run_->stop(); // tells finishPolling()
}

// One read of the key buffer; a failure ends the polling.
void KbdPage::pollOnce() {
    uint8_t count = 0;
    // send() reports nothing; the failure shows as "Error" in the last-code edit instead.
    const int32_t result = call_.send(HMIReadKbd, codes_.data(), &count, static_cast<uint8_t>(0));
    if (result != 0) {
        form_->lastKeyCodeEdit->setText(QStringLiteral("Error"));
        stopPolling();
        return;
    }
    // The count is capped at MODPROTO_KEYS_MAX, so showKeys() never reads past codes_.
    count_ = std::min<int>(count, MODPROTO_KEYS_MAX);
    showKeys();
}

// What the codes of the last read show: pressed keys, the last code, the fill.
void KbdPage::showKeys() {
    const bool speaker = form_->pcSpeakerBox->isChecked();
    if (count_ != 0) {
        for (int i = 0; i < count_; ++i) {
            const uint8_t code = codes_[static_cast<std::size_t>(i)];
            // Each code overwrites the edit, so the last code of the read stays, for example "18
            // (0x12)".
            form_->lastKeyCodeEdit->setText(
                QStringLiteral("%1 (0x%2)").arg(code).arg(hexText(code, 2)));
            const int position = keyPosition(*activeLayout_, code);
            // A code that no key of the layout has is still shown as the last code, but it neither
            // presses a key nor clears allKeysReleased_.
            if (position < 0) continue;
            keypad_->press(position);
            // Once per press, not once per read of the same keys.
            if (allKeysReleased_ && speaker) {
                QApplication::beep();
                emit speakerClicked();
            }
            allKeysReleased_ = false;
        }
    } else {
        // An empty read lifts the keys, but their red captions stay and show which keys have been
        // seen.
        keypad_->releaseAll();
        allKeysReleased_ = true;
    }
    // Example: on the normal scale of 8, a read of 9 codes turns the scale to 15, ticks the box
    // and sends the large-buffer setting to the module.
    if (count_ > form_->keyBufferGauge->maxValue()) {
        // More keys than the normal buffer holds: the module has the large one.
        form_->keyBufferGauge->setMaxValue(kExtraBufferKeys);
        form_->extraKeyBufferBox->setChecked(true);
        setExtraBuffer(true);
        extraBuffer_ = form_->extraKeyBufferBox->isChecked();
    }
    form_->keyBufferGauge->setProgress(count_);
}

void KbdPage::finishPolling() {
    // Runs only after the run has ended, so the model choice is unlocked only once no poll can use
    // activeLayout_.
    keypad_->finish();
    form_->keyboardPollStartButton->setEnabled(true);
    form_->keyboardPollStopButton->setEnabled(false);
    keypad_->setEnabled(false);
    form_->keypadModelBox->setEnabled(true);
}

void KbdPage::setExtraBuffer(bool on) {
    // extraBuffer_ changes only when the module accepts the setting; the check box keeps the click
    // either way.
    if (call_.runMarked(form_->keyboardOptionsMark, HMISetKBBufSize, static_cast<uint8_t>(on)))
        extraBuffer_ = on;
}

void KbdPage::setKeyClick(bool on) {
    call_.runMarked(form_->keyboardOptionsMark, HMIKbdBeep, static_cast<uint8_t>(on));
}

// The module's key click is switched off for the tone, and stays off.
void KbdPage::playTone() {
    const QString text = form_->toneFrequencyEdit->text();
    if (text.isEmpty()) return;
    const std::optional<int> frequency = takeInt(text);
    if (!frequency) return;
    // The key click is switched off without reporting its result; only the tone's own failure is
    // reported.
    call_.send(HMIKbdBeep, static_cast<uint8_t>(0));
    call_.run(HMIBeep, static_cast<int32_t>(*frequency));
}

// Reading the keys empties the module's buffer; then silence and the key
// click as the box says.
void KbdPage::resetTone() {
    // A buffer of its own, so the codes of the last poll in codes_ stay untouched.
    std::array<uint8_t, MODPROTO_KEYS_MAX + 1> scratch{};
    uint8_t count = 0;
    call_.send(HMIReadKbd, scratch.data(), &count, static_cast<uint8_t>(0));
    call_.send(HMIBeep, static_cast<int32_t>(0));
    // Only this last step is reported and decides the message; the read and the silence send their
    // results nowhere.
    call_.run(HMIKbdBeep, static_cast<uint8_t>(form_->keyClickBox->isChecked()));
}
