// SPDX-License-Identifier: GPL-3.0-or-later
#include "kbd_page.h"

#include "codec.h"
#include "connection.h"
#include "form_controls.h"
#include "gauge.h"
#include "kbd/keypad_layouts.h"
#include "kbd/keypad_view.h"
#include "kbd/ui_keyboard_test_page.h"
#include "line_run.h"
#include "module_selector.h"
#include "retranslation.h"
#include "strict_int.h"
#include "text_format.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>

namespace {
constexpr int kMinPollMs = 100;
constexpr int kMaxPollMs = 10000;
constexpr int kNormalBufferKeys = 8;
constexpr int kExtraBufferKeys = 15;
static_assert(kKeypadModels == 5, "the form has one model button per keypad layout");

ModuleSelector::Options SelectorOptions() {
    ModuleSelector::Options options;
    options.checksumCaption =
        QString::fromUtf8(QT_TRANSLATE_NOOP("ModuleSelector", "Контрольная сумма"));
    return options;
}

// 100 to 10000 ms; a negative period, read as a large unsigned one, is the longest.
int PollPeriod(int value) {
    if (value < 0) return kMaxPollMs;
    return std::clamp(value, kMinPollMs, kMaxPollMs);
}
} // namespace

TKbdPage::TKbdPage(const PageContext& context)
    : TPage(context, QStringLiteral("keyboardTestPage"),
            QString::fromUtf8(QT_TRANSLATE_NOOP("TPage", "Тест KBD"))),
      moduleSelector_(
          new ModuleSelector(QStringLiteral("keyboardTestModule"), SelectorOptions(), this)),
      call_(context.connection, *moduleSelector_, context.reporter),
      form_(std::make_unique<Ui::KeyboardTestPage>()),
      run_(new LineRun(connection(), poller(), this, this)) {
    form_->setupUi(this);
    Retranslate(this, [this] { form_->retranslateUi(this); });
    form_->selectorSlot->addWidget(moduleSelector_);
    form_->keyBufferGauge->setMaxValue(32);
    keypad_ = new TKeypadView(this);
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
    connect(form_->keyboardReadNameButton, &QPushButton::clicked, this, &TKbdPage::readModuleType);
    connect(form_->keyboardPollStartButton, &QPushButton::clicked, this, &TKbdPage::startPolling);
    connect(form_->keyboardPollStopButton, &QPushButton::clicked, this, &TKbdPage::stopPolling);
    connect(form_->extraKeyBufferBox, &QCheckBox::clicked, this, &TKbdPage::setExtraBuffer);
    connect(form_->keyClickBox, &QCheckBox::clicked, this, &TKbdPage::setKeyClick);
    connect(form_->toneOutputButton, &QPushButton::clicked, this, &TKbdPage::playTone);
    connect(form_->toneResetButton, &QPushButton::clicked, this, &TKbdPage::resetTone);

    showSelectedLayout();
    connect(run_, &LineRun::ended, this, &TKbdPage::finishPolling);
}

TKbdPage::~TKbdPage() = default;

bool TKbdPage::isPolling() const {
    return run_->isRunning();
}

const KeypadLayout& TKbdPage::selectedLayout() const {
    for (int i = 0; i < kKeypadModels; ++i)
        if (modelButtons_[static_cast<std::size_t>(i)]->isChecked()) return KeypadLayouts()[i];
    return KeypadLayouts()[0];
}

// The keypad of the chosen model is shown while idle; a poll lays it out again
// at its start.
void TKbdPage::showSelectedLayout() {
    if (keypad_ && !isPolling()) keypad_->layOut(selectedLayout());
}

void TKbdPage::selectFoundModule(uint8_t address, int /*speedIndex*/, uint8_t checksum) {
    moduleSelector_->setAddress(address);
    moduleSelector_->setChecksum(checksum);
}

// The search sends only keypad modules here.
void TKbdPage::readFoundModule() {
    if (!isPolling()) modelButtons_[kKeypadModels - 1]->setChecked(true);
    readModuleType();
}

void TKbdPage::readModuleType() {
    form_->keyboardModuleNameEdit->clear();
    char name[MODPROTO_TEXT_MAX] = {};
    call_.runMarked(form_->keyboardNameMark, ReadModuleName, name);
    form_->keyboardModuleNameEdit->setText(Cp1251::DecodeBuffer(name, sizeof name));
}

void TKbdPage::startPolling() {
    if (connection().isBusy()) return; // polling already, or another run holds the line
    activeLayout_ = &selectedLayout();
    keypad_->layOut(*activeLayout_);
    const std::optional<int> period = TakeInt(form_->keyboardPollPeriodEdit->text());
    if (!period) return; // the keys stay as laid out; Start stays usable
    const int interval = PollPeriod(*period);
    form_->keyboardPollPeriodEdit->setText(QString::number(interval));
    if (!run_->start(interval, [this] { pollOnce(); })) return;
    form_->keyboardPollStartButton->setEnabled(false);
    form_->keyboardPollStopButton->setEnabled(true);
    form_->keyBufferGauge->setMaxValue(extraBuffer_ ? kExtraBufferKeys : kNormalBufferKeys);
    keypad_->setEnabled(true);
    form_->keypadModelBox->setEnabled(false);
    allKeysReleased_ = true;
    count_ = 0;
}

void TKbdPage::stopPolling() {
    run_->stop(); // tells finishPolling()
}

// One read of the key buffer; a failure ends the polling.
void TKbdPage::pollOnce() {
    uint8_t count = 0;
    const int32_t result = call_.send(HMIReadKbd, codes_.data(), &count, static_cast<uint8_t>(0));
    if (result != 0) {
        form_->lastKeyCodeEdit->setText(QStringLiteral("Error"));
        stopPolling();
        return;
    }
    count_ = std::min<int>(count, MODPROTO_KEYS_MAX);
    showKeys();
}

// What the codes of the last read show: pressed keys, the last code, the fill.
void TKbdPage::showKeys() {
    const bool speaker = form_->pcSpeakerBox->isChecked();
    if (count_ != 0) {
        for (int i = 0; i < count_; ++i) {
            const uint8_t code = codes_[static_cast<std::size_t>(i)];
            form_->lastKeyCodeEdit->setText(
                QStringLiteral("%1 (0x%2)").arg(code).arg(HexText(code, 2)));
            const int position = KeyPosition(*activeLayout_, code);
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
        keypad_->releaseAll();
        allKeysReleased_ = true;
    }
    if (count_ > form_->keyBufferGauge->maxValue()) {
        // More keys than the normal buffer holds: the module has the large one.
        form_->keyBufferGauge->setMaxValue(kExtraBufferKeys);
        form_->extraKeyBufferBox->setChecked(true);
        setExtraBuffer(true);
        extraBuffer_ = form_->extraKeyBufferBox->isChecked();
    }
    form_->keyBufferGauge->setProgress(count_);
}

void TKbdPage::finishPolling() {
    keypad_->finish();
    form_->keyboardPollStartButton->setEnabled(true);
    form_->keyboardPollStopButton->setEnabled(false);
    keypad_->setEnabled(false);
    form_->keypadModelBox->setEnabled(true);
}

void TKbdPage::setExtraBuffer(bool on) {
    if (call_.runMarked(form_->keyboardOptionsMark, HMISetKBBufSize, static_cast<uint8_t>(on)))
        extraBuffer_ = on;
}

void TKbdPage::setKeyClick(bool on) {
    call_.runMarked(form_->keyboardOptionsMark, HMIKbdBeep, static_cast<uint8_t>(on));
}

// The module's key click is switched off for the tone, and stays off.
void TKbdPage::playTone() {
    const QString text = form_->toneFrequencyEdit->text();
    if (text.isEmpty()) return;
    const std::optional<int> frequency = TakeInt(text);
    if (!frequency) return;
    call_.send(HMIKbdBeep, static_cast<uint8_t>(0));
    call_.run(HMIBeep, static_cast<int32_t>(*frequency));
}

// Reading the keys empties the module's buffer; then silence and the key
// click as the box says.
void TKbdPage::resetTone() {
    std::array<uint8_t, MODPROTO_KEYS_MAX + 1> scratch{};
    uint8_t count = 0;
    call_.send(HMIReadKbd, scratch.data(), &count, static_cast<uint8_t>(0));
    call_.send(HMIBeep, static_cast<int32_t>(0));
    call_.run(HMIKbdBeep, static_cast<uint8_t>(form_->keyClickBox->isChecked()));
}
