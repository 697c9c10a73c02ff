// SPDX-License-Identifier: GPL-3.0-or-later
#include "dac_page.h"

#include "codec.h"
#include "controls/line_settings_editor.h"
#include "controls/module_selector.h"
#include "controls/updown.h"
#include "dac/line_swap.h"
#include "dac/output_command.h"
#include "line/module_selection.h"
#include "retranslation.h"
#include "settings/port_tables.h"
#include "settings/settings_list.h"
#include "settings/settings_reader.h"
#include "ui_dac_page.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <array>
#include <modproto.h>

namespace {
// Builds the I-702x page and drives its two exchanges. The form is laid out first. The page then
// places its own module selector, its port and speed arrows and a line settings editor in the line
// box. readModuleName and setOutput work the same way: each builds a LineSwap that puts the page's
// line in, settles the swap's result, and only then runs its exchange. The slider's valueChanged
// drives setOutput. setOutput shows the volts and the offset from zero, then sends the DCON
// command to all and reads a reply. The step and zero buttons only move the slider, so every
// output goes through setOutput.
ModuleSelector* newDacSelector() {
    ModuleSelector::Options options;
    options.initialAddress = 0;
    return new ModuleSelector(QStringLiteral("dacModule"), options, nullptr);
}

// The form is laid out first: the output reporter watches its slider.
std::unique_ptr<Ui::DacPage> laidOutForm(QWidget* page) {
    auto form = std::make_unique<Ui::DacPage>();
    form->setupUi(page);
    return form;
}
} // namespace

// Members are built in their declaration order, not this list's order. form_ comes before
// outputReporter_, which takes the slider. moduleSelector_ comes before nameCall_ and
// outputTarget_, and outputTarget_ and outputReporter_ come before outputCall_, which refers to
// both.
DacPage::DacPage(const PageContext& context)
    : Page(context, QStringLiteral("dacPage"), QStringLiteral("I-702x DAC")),
      form_(laidOutForm(this)), moduleSelector_(newDacSelector()),
      nameCall_(context.connection, *moduleSelector_, context.reporter),
      outputTarget_(*moduleSelector_, context.generalModule),
      outputReporter_(context.reporter, *form_->dacOutputSlider),
      outputCall_(context.connection, outputTarget_, outputReporter_) {
    retranslate(this, [this] { form_->retranslateUi(this); });
    portArrows_ = new UpDown(QStringLiteral("dacPortArrows"), 1, 4, 1, form_->dacLineBox);
    speedArrows_ = new UpDown(QStringLiteral("dacSpeedArrows"), 1, 9, 1, form_->dacLineBox);
    // The selector was made without a parent; here it joins the line box before it goes into the
    // grid.
    moduleSelector_->setParent(form_->dacLineBox);
    form_->lineGrid->addWidget(portArrows_, 0, 2);
    form_->lineGrid->addWidget(speedArrows_, 1, 2);
    form_->lineGrid->addWidget(moduleSelector_, 3, 1, 1, 2);

    QSlider* slider = form_->dacOutputSlider;
    // What the slider's first position stands for; nothing is sent until it moves.
    form_->dacVoltageEdit->setText(voltsText(outputVolts(slider->value())));
    // The tooltip is the offset from the zero position: position 2047 shows "0", 4095 shows "2048"
    // and 0 shows "-2047".
    slider->setToolTip(QString::number(slider->value() - kOutputSliderZero));
    for (QWidget* control :
         std::initializer_list<QWidget*>{form_->dacReadNameButton, slider, form_->dacStepDownButton,
                                         form_->dacZeroButton, form_->dacStepUpButton})
        addLineControl(control);

    // The editor owns the port, speed and time-out edits with their arrows under the three
    // settings keys. line(), settingsKeys(), loadSettings() and saveSettings() all hand over to
    // it.
    lineEditor_ = new LineSettingsEditor(
        {form_->dacPortEdit, portArrows_, form_->dacSpeedEdit, speedArrows_, form_->dacTimeoutEdit},
        {QStringLiteral("PortI702x"), QStringLiteral("SpeedI702x"),
         QStringLiteral("PortTimeoutI702x")},
        this);
    connect(form_->dacReadNameButton, &QPushButton::clicked, this, &DacPage::readModuleName);
    // valueChanged fires for drags, keys and the buttons' setValue() alike, so each change of
    // position sends exactly one command.
    connect(slider, &QSlider::valueChanged, this, &DacPage::setOutput);
    // A press and a release each start a new drag for the reporter, so failures during one drag
    // are counted apart from the next.
    connect(slider, &QSlider::sliderPressed, this, [this] { outputReporter_.newDrag(); });
    connect(slider, &QSlider::sliderReleased, this, [this] { outputReporter_.newDrag(); });
    // setValue() changes nothing at the ends, so nothing is sent there.
    connect(form_->dacStepUpButton, &QPushButton::clicked, slider,
            [slider] { slider->setValue(slider->value() + 1); });
    connect(form_->dacStepDownButton, &QPushButton::clicked, slider,
            [slider] { slider->setValue(slider->value() - 1); });
    // When the slider already sits at 2047, setValue() changes nothing and no command is sent.
    connect(form_->dacZeroButton, &QPushButton::clicked, slider,
            [slider] { slider->setValue(kOutputSliderZero); });
}

DacPage::~DacPage() = default;

const Connection::LineSettings& DacPage::line() const {
    return lineEditor_->settings();
}

QStringList DacPage::settingsKeys() const {
    return lineEditor_->keys();
}

void DacPage::loadSettings(SettingsReader& settings) {
    lineEditor_->load(settings);
}

bool DacPage::saveSettings(SettingsList& settings) const {
    return lineEditor_->save(settings);
}

void DacPage::readModuleName() {
    // The swap lives until the method returns, so the name is read on the page's line. The
    // callback settles whatever code the swap reports later.
    const LineSwap swap(connection(), line(), [this](int32_t code) { nameCall_.settle(code); });
    if (!nameCall_.settle(swap.result())) return;
    // Zero-filled, so bytes the library does not write stay zero. The whole buffer is then decoded
    // as CP1251.
    std::array<char, MODPROTO_TEXT_MAX> name{};
    if (!nameCall_.run(ReadModuleName, name.data())) return;
    form_->dacModuleNameEdit->setText(Cp1251::decodeBuffer(name.data(), int(name.size())));
}

void DacPage::setOutput(int position) {
    const double volts = outputVolts(position);
    form_->dacVoltageEdit->setText(voltsText(volts));
    form_->dacOutputSlider->setToolTip(QString::number(position - kOutputSliderZero));
    // Room for the two checksum digits the send inserts before the CR.
    std::array<uint8_t, kOutputCommandSize + 2> command{};
    // The command is 12 bytes. By the header's scale of 10/2048 V a step, position 3071 is 1024
    // steps, that is 5 V. At address 04 that gives "#040+050.00" and CR, copied into the front of
    // the 14-byte buffer.
    const QByteArray text = outputCommand(moduleSelector_->address(), volts);
    std::copy(text.begin(), text.end(), command.begin());

    const LineSwap swap(connection(), line(), [this](int32_t code) { outputCall_.settle(code); });
    // A failed swap or send returns at once; the reply is then never read.
    if (!outputCall_.settle(swap.result())) return;
    if (!outputCall_.settle(outputCall_.sendToAll(PSend, command.data(), kOutputCommandSize)))
        return;
    // The module's answer is not looked at; a missing one is reported.
    std::array<uint8_t, MODPROTO_READ_MAX> reply{};
    int32_t length = 0;
    // The reply and its length are discarded; only the call's result is settled.
    outputCall_.settle(outputCall_.sendToAll(PRead, reply.data(), &length));
}

// The found module's speed index goes to the page's own line editor, since this page talks over
// its own line.
void DacPage::selectFoundModule(uint8_t address, int speedIndex, uint8_t checksum) {
    lineEditor_->showSpeed(speedIndex);
    moduleSelector_->setAddress(address);
    moduleSelector_->setChecksum(checksum);
}
