#include "kbd_page.h"

#include "codec.h"
#include "connection.h"
#include "form_controls.h"
#include "gauge.h"
#include "kbd/keypad_layouts.h"
#include "kbd/keypad_view.h"
#include "module_selector.h"
#include "poller.h"
#include "strict_int.h"
#include "text_format.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {
constexpr int kMinPollMs = 100;
constexpr int kMaxPollMs = 10000;
constexpr int kNormalBufferKeys = 8;
constexpr int kExtraBufferKeys = 15;

QLineEdit* NewLabeledEdit(const QString& name, const QString& label, const QString& text,
                          const QString& hint, QGridLayout* grid, int row) {
    auto* edit = Named<QLineEdit>(name);
    edit->setText(text);
    edit->setToolTip(hint);
    grid->addWidget(new QLabel(label), row, 0);
    grid->addWidget(edit, row, 1);
    return edit;
}

QPushButton* NewBoldButton(const QString& name, const QString& caption, const char* colour) {
    auto* button = Named<QPushButton>(name, caption);
    button->setStyleSheet(QStringLiteral("font-weight: bold; color: %1;").arg(colour));
    return button;
}

// 100 to 10000 ms; a negative period, read as a large unsigned one, is the longest.
int PollPeriod(int value) {
    if (value < 0) return kMaxPollMs;
    return std::clamp(value, kMinPollMs, kMaxPollMs);
}
} // namespace

TKbdPage::TKbdPage(TFmain& fmain)
    : TPage(fmain, QStringLiteral("keyboardTestPage"), QStringLiteral("Тест KBD")) {
    QWidget* moduleBox = buildModuleBox();
    modelBox_ = buildModelBox();
    QWidget* pollBox = buildPollBox();
    QWidget* toneBox = buildToneBox();
    keypad_ = new TKeypadView(this);
    keypad_->setEnabled(false);

    auto* page = new QGridLayout(this);
    page->addWidget(moduleBox, 0, 0);
    page->addWidget(modelBox_, 1, 0);
    page->addWidget(pollBox, 2, 0);
    page->addWidget(toneBox, 3, 0);
    page->addWidget(keypad_, 0, 1, 4, 1, Qt::AlignTop | Qt::AlignLeft);
    page->setRowStretch(4, 1);
    page->setColumnStretch(2, 1);
    for (QWidget* box : {moduleBox, pollBox, toneBox})
        addLineControl(box);

    showSelectedLayout();
    connect(&poller(), &Poller::stopped, this, [this](QObject* owner) {
        if (owner == this) finishPolling();
    });
}

QWidget* TKbdPage::buildModuleBox() {
    auto* box = new QGroupBox(QStringLiteral("Параметры модуля"), this);
    ModuleSelector::Options options;
    options.checksumCaption = QStringLiteral("Контрольная сумма");
    moduleSelector_ = new ModuleSelector(QStringLiteral("keyboardTestModule"), options, box);
    moduleNameEdit_ = Named<QLineEdit>(QStringLiteral("keyboardModuleNameEdit"));
    auto* read =
        Named<QPushButton>(QStringLiteral("keyboardReadNameButton"), QStringLiteral("Получить"));
    nameMark_ = NewSuccessMark(QStringLiteral("keyboardNameMark"), box);
    auto* grid = new QGridLayout(box);
    grid->addWidget(moduleSelector_, 0, 0, 1, 3);
    grid->addWidget(moduleNameEdit_, 1, 0);
    grid->addWidget(read, 1, 1);
    grid->addWidget(nameMark_, 1, 2);
    connect(read, &QPushButton::clicked, this, &TKbdPage::readModuleType);
    return box;
}

QWidget* TKbdPage::buildModelBox() {
    auto* box = new QGroupBox(QStringLiteral("Тип модуля"), this);
    box->setObjectName(QStringLiteral("keypadModelBox"));
    auto* column = new QVBoxLayout(box);
    for (int i = 0; i < kKeypadModels; ++i) {
        auto* button = Named<QRadioButton>(QStringLiteral("keypadModel%1").arg(i),
                                           QString::fromUtf16(KeypadLayouts()[i].model));
        column->addWidget(button);
        modelButtons_[static_cast<std::size_t>(i)] = button;
        connect(button, &QRadioButton::toggled, this, [this](bool on) {
            if (on) showSelectedLayout();
        });
    }
    modelButtons_[0]->setChecked(true);
    return box;
}

QWidget* TKbdPage::buildPollBox() {
    auto* box = new QWidget(this);
    auto* grid = new QGridLayout(box);
    startButton_ = NewBoldButton(QStringLiteral("keyboardPollStartButton"),
                                 QStringLiteral("Старт опроса"), "blue");
    startButton_->setToolTip(QStringLiteral("Нажмите для начала сканирования клавиатуры"));
    stopButton_ = NewBoldButton(QStringLiteral("keyboardPollStopButton"),
                                QStringLiteral("Стоп опроса"), "red");
    stopButton_->setEnabled(false);
    grid->addWidget(startButton_, 0, 0);
    grid->addWidget(stopButton_, 0, 1);
    periodEdit_ = NewLabeledEdit(
        QStringLiteral("keyboardPollPeriodEdit"), QStringLiteral("Скорость опроса"),
        QStringLiteral("100"),
        QStringLiteral("Скорость опроса клавиатуры. Минимальное значение: 100ms"), grid, 1);
    lastKeyEdit_ =
        NewLabeledEdit(QStringLiteral("lastKeyCodeEdit"), QStringLiteral("Код посл. клавиши"),
                       QString(), QStringLiteral("Скан-код последней нажатой клавиши"), grid, 2);
    fillGauge_ = new TGauge(QStringLiteral("keyBufferGauge"), Qt::blue, box);
    fillGauge_->setFixedSize(93, 13);
    fillGauge_->SetMaxValue(32);
    grid->addWidget(new QLabel(QStringLiteral("Заполнение буфера")), 3, 0);
    grid->addWidget(fillGauge_, 3, 1);
    extraBufferBox_ = Named<QCheckBox>(QStringLiteral("extraKeyBufferBox"),
                                       QStringLiteral("Экстра размер буфера клавиатуры"));
    keyClickBox_ =
        Named<QCheckBox>(QStringLiteral("keyClickBox"), QStringLiteral("Звук при нажатии клавиши"));
    optionsMark_ = NewSuccessMark(QStringLiteral("keyboardOptionsMark"), box);
    grid->addWidget(extraBufferBox_, 4, 0, 1, 2);
    grid->addWidget(keyClickBox_, 5, 0, 1, 2);
    grid->addWidget(optionsMark_, 4, 2, 2, 1);
    connect(startButton_, &QPushButton::clicked, this, &TKbdPage::startPolling);
    connect(stopButton_, &QPushButton::clicked, this, &TKbdPage::stopPolling);
    connect(extraBufferBox_, &QCheckBox::clicked, this, &TKbdPage::setExtraBuffer);
    connect(keyClickBox_, &QCheckBox::clicked, this, &TKbdPage::setKeyClick);
    return box;
}

QWidget* TKbdPage::buildToneBox() {
    auto* box = new QWidget(this);
    auto* column = new QVBoxLayout(box);
    auto* tone = new QGroupBox(QStringLiteral("Вывод звука"), box);
    auto* grid = new QGridLayout(tone);
    frequencyEdit_ = NewLabeledEdit(QStringLiteral("toneFrequencyEdit"), QStringLiteral("Частота"),
                                    QStringLiteral("1000"), QString(), grid, 0);
    auto* output =
        Named<QPushButton>(QStringLiteral("toneOutputButton"), QStringLiteral("Вывести"));
    auto* reset = Named<QPushButton>(QStringLiteral("toneResetButton"), QStringLiteral("Сбросить"));
    grid->addWidget(output, 1, 0);
    grid->addWidget(reset, 1, 1);
    speakerBox_ =
        Named<QCheckBox>(QStringLiteral("pcSpeakerBox"), QStringLiteral("Звук через динамики PC"));
    column->addWidget(tone);
    column->addWidget(speakerBox_);
    connect(output, &QPushButton::clicked, this, &TKbdPage::playTone);
    connect(reset, &QPushButton::clicked, this, &TKbdPage::resetTone);
    return box;
}

// op(handle, address, args..., checksum, &result), the result preset to -1.
template <class Op, class... Args> int32_t TKbdPage::send(Op op, Args... args) const {
    int32_t result = -1;
    op(connection().handle(), moduleSelector_->address(), args..., moduleSelector_->checksum(),
       &result);
    return result;
}

void TKbdPage::report(int32_t result) const {
    if (result != 0) reportResult(result);
}

const KeypadLayout& TKbdPage::selectedLayout() const {
    for (int i = 0; i < kKeypadModels; ++i)
        if (modelButtons_[static_cast<std::size_t>(i)]->isChecked()) return KeypadLayouts()[i];
    return KeypadLayouts()[0];
}

// The keypad of the chosen model is shown while idle; a poll lays it out again
// at its start.
void TKbdPage::showSelectedLayout() {
    if (!polling_ && keypad_) keypad_->layOut(selectedLayout());
}

void TKbdPage::selectFoundModule(uint8_t address, int /*speedIndex*/, uint8_t checksum) {
    moduleSelector_->setAddress(address);
    moduleSelector_->setChecksum(checksum);
}

// The search sends only keypad modules here.
void TKbdPage::readFoundModule() {
    if (!polling_) modelButtons_[kKeypadModels - 1]->setChecked(true);
    readModuleType();
}

void TKbdPage::readModuleType() {
    moduleNameEdit_->clear();
    char name[MODPROTO_TEXT_MAX] = {};
    const int32_t result = send(ReadModuleName, name);
    nameMark_->setVisible(result == 0);
    report(result);
    moduleNameEdit_->setText(Cp1251::DecodeBuffer(name, sizeof name));
}

void TKbdPage::startPolling() {
    if (polling_ || !connection().beginRun(this)) return; // another run holds the line
    activeLayout_ = &selectedLayout();
    keypad_->layOut(*activeLayout_);
    startButton_->setEnabled(false);
    stopButton_->setEnabled(true);
    const std::optional<int> period = TakeInt(periodEdit_->text());
    if (!period) { // the keys stay as laid out; Start is usable again
        startButton_->setEnabled(true);
        stopButton_->setEnabled(false);
        connection().endRun(this);
        return;
    }
    const int interval = PollPeriod(*period);
    periodEdit_->setText(QString::number(interval));
    fillGauge_->SetMaxValue(extraBuffer_ ? kExtraBufferKeys : kNormalBufferKeys);
    keypad_->setEnabled(true);
    modelBox_->setEnabled(false);
    allKeysReleased_ = true;
    count_ = 0;
    polling_ = true;
    poller().start(this, interval, [this] { pollOnce(); });
}

void TKbdPage::stopPolling() {
    poller().stop(this); // tells finishPolling()
}

// One read of the key buffer; a failure ends the polling.
void TKbdPage::pollOnce() {
    if (!polling_) return;
    uint8_t count = 0;
    const int32_t result = send(HMIReadKbd, codes_.data(), &count, static_cast<uint8_t>(0));
    if (result != 0) {
        lastKeyEdit_->setText(QStringLiteral("Error"));
        stopPolling();
        return;
    }
    count_ = std::min<int>(count, MODPROTO_KEYS_MAX);
    showKeys();
}

// What the codes of the last read show: pressed keys, the last code, the fill.
void TKbdPage::showKeys() {
    const bool speaker = speakerBox_->isChecked();
    if (count_ != 0) {
        for (int i = 0; i < count_; ++i) {
            const uint8_t code = codes_[static_cast<std::size_t>(i)];
            lastKeyEdit_->setText(QStringLiteral("%1 (0x%2)").arg(code).arg(HexText(code, 2)));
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
    if (count_ > fillGauge_->MaxValue()) {
        // More keys than the normal buffer holds: the module has the large one.
        fillGauge_->SetMaxValue(kExtraBufferKeys);
        extraBufferBox_->setChecked(true);
        setExtraBuffer(true);
        extraBuffer_ = extraBufferBox_->isChecked();
    }
    fillGauge_->SetProgress(count_);
}

void TKbdPage::finishPolling() {
    if (!polling_) return;
    polling_ = false;
    keypad_->finish();
    startButton_->setEnabled(true);
    stopButton_->setEnabled(false);
    keypad_->setEnabled(false);
    modelBox_->setEnabled(true);
    connection().endRun(this);
}

void TKbdPage::setExtraBuffer(bool on) {
    const int32_t result = send(HMISetKBBufSize, static_cast<uint8_t>(on));
    optionsMark_->setVisible(result == 0);
    report(result);
    if (result == 0) extraBuffer_ = on;
}

void TKbdPage::setKeyClick(bool on) {
    const int32_t result = send(HMIKbdBeep, static_cast<uint8_t>(on));
    optionsMark_->setVisible(result == 0);
    report(result);
}

// The module's key click is switched off for the tone, and stays off.
void TKbdPage::playTone() {
    const QString text = frequencyEdit_->text();
    if (text.isEmpty()) return;
    const std::optional<int> frequency = TakeInt(text);
    if (!frequency) return;
    send(HMIKbdBeep, static_cast<uint8_t>(0));
    report(send(HMIBeep, static_cast<int32_t>(*frequency)));
}

// Reading the keys empties the module's buffer; then silence and the key
// click as the box says.
void TKbdPage::resetTone() {
    std::array<uint8_t, MODPROTO_KEYS_MAX + 1> scratch{};
    uint8_t count = 0;
    send(HMIReadKbd, scratch.data(), &count, static_cast<uint8_t>(0));
    send(HMIBeep, static_cast<int32_t>(0));
    report(send(HMIKbdBeep, static_cast<uint8_t>(keyClickBox_->isChecked())));
}
