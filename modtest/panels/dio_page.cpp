// SPDX-License-Identifier: GPL-3.0-or-later
#include "dio_page.h"

#include "controls/form_controls.h"
#include "controls/module_selector.h"
#include "dio/port_row.h"
#include "line/connection.h"
#include "message_box.h"
#include "retranslation.h"
#include "ui_dio_page.h"

#include <QFrame>
#include <QPushButton>
#include <algorithm>
#include <modproto.h>

namespace {
// Runs the QLEX-DIO page. startUp builds rows for 27 lines. Activation and the configuration
// button read the module's input mask and rebuild the rows so that each lamp's kind follows it.
// Any lamp click writes all outputs and then reads all inputs. Rows sit in the form's four port
// panels and are replaced whole, keeping the outputs that were down. The last input bytes and the
// configuration flag survive a rebuild, so new rows show the last reading. rows_ holds QPointers,
// so a deleted row reads as null.
ModuleSelector* newDioSelector(QWidget* parent) {
    ModuleSelector::Options options;
    options.hint = QString::fromUtf8(QT_TRANSLATE_NOOP("ModuleSelector", "Адрес"));
    return new ModuleSelector(QStringLiteral("dioModule"), options, parent);
}
} // namespace

DioPage::DioPage(const PageContext& context)
    : Page(context, QStringLiteral("dioPage"), QStringLiteral("QLEX-DIO")),
      form_(std::make_unique<Ui::DioPage>()), moduleSelector_(newDioSelector(this)),
      call_(context.connection, *moduleSelector_, context.reporter) {
    // setupUi must come before any use of form_'s widgets below.
    form_->setupUi(this);
    retranslate(this, [this] { form_->retranslateUi(this); });
    moduleSelector_->setParent(form_->dioModuleBox);
    form_->moduleRow->insertWidget(0, moduleSelector_);
    portPanels_ = {form_->dioPortPanelA, form_->dioPortPanelB, form_->dioPortPanelC,
                   form_->dioPortPanelD};

    addLineControl(form_->dioLoadConfigButton);
    // The whole lines box counts as one line control, lamps included.
    addLineControl(form_->dioLinesBox);
    connect(form_->dioLoadConfigButton, &QPushButton::clicked, this,
            &DioPage::loadConfigurationAndMarkButton);
}

DioPage::~DioPage() = default;

DioLamp* DioPage::lamp(int line) const {
    if (line < 0 || line >= channelCount_) return nullptr;
    const DioPortRow* row = rows_[static_cast<std::size_t>(line / kLinesPerPort)];
    return row ? row->lamps().value(line % kLinesPerPort) : nullptr;
}

LineKind DioPage::kindOf(int line) const {
    // Before the first read every line is Unknown. After it, a set bit in the input mask makes the
    // line an input and a clear bit makes it an output.
    if (!configurationRead_) return LineKind::Unknown;
    return lineSet(inputLines_, line) ? LineKind::Input : LineKind::Output;
}

uint32_t DioPage::outputsDown() const {
    uint32_t down = 0;
    for (int line = 0; line < channelCount_; ++line)
        if (const DioLamp* l = lamp(line); l && l->isChecked()) down |= 1u << line;
    return down;
}

void DioPage::buildChannelRows(int channels) {
    // Out-of-range counts leave the rows and channelCount_ untouched.
    if (channels < 1 || channels > kDioMaxLines) {
        showMessage(tr("Число линий %1 не помещается на странице: она показывает "
                       "от 1 до %2 линий.")
                        .arg(channels)
                        .arg(kDioMaxLines));
        return;
    }
    // The pictures are reloaded, and a missing one beeps again, on each build.
    glyphs_ = LampGlyphs::load();
    channelCount_ = channels;
    rebuildRows();
}

// Every lamp is made anew for what its line now is; an output that was down
// stays down, so the next click writes the outputs the user had set.
void DioPage::rebuildRows() {
    // Taken before the old rows go, since outputsDown() reads their lamps.
    const uint32_t down = outputsDown();
    for (QPointer<DioPortRow>& row : rows_) {
        if (!row) continue;
        // Out of the window at once, deleted once the event that may have
        // led here (a click on one of its lamps) is over.
        row->hide();
        row->setParent(nullptr);
        row->deleteLater();
        // Nulled at once so that lamp() and showInputs() skip the dying row.
        row = nullptr;
    }
    for (int port = 0; port < kDioPorts; ++port) {
        // 27 lines give 8, 8, 8 and 3 lamps. 20 lines give 8, 8 and 4, and port D gets no row.
        const int lines = std::min(kLinesPerPort, channelCount_ - kLinesPerPort * port);
        if (lines <= 0) continue;
        QFrame* panel = portPanels_[static_cast<std::size_t>(port)];
        auto* row = new DioPortRow(
            port, lines, glyphs_, [this](int line) { return kindOf(line); }, panel);
        row->setGeometry(panel->rect());
        row->show();
        // Only after a successful read; otherwise the new field stays empty.
        if (inputsRead_) row->showInputByte(lastInputs_[static_cast<std::size_t>(port)]);
        for (DioLamp* l : row->lamps())
            if (l->kind() == LineKind::Output && lineSet(down, l->line())) l->setChecked(true);
        connect(row, &DioPortRow::lampClicked, this, &DioPage::writeOutputsAndReadInputs);
        rows_[static_cast<std::size_t>(port)] = row;
    }
}

void DioPage::loadConfiguration() {
    // Returns silently, with no message.
    if (connection().isBusy()) return; // a long run holds the line
    PortBytes configuration{};
    if (!call_.run(DIORetDIDOCfg, configuration.data())) return;
    inputLines_ = linesOf(configuration);
    configurationRead_ = true;
    rebuildRows();
    warnOfUnshownInputs();
}

// Inputs on lines the page has no lamps for cannot be shown; said once for
// each new set of such lines, not at every visit of the page.
void DioPage::warnOfUnshownInputs() {
    const uint32_t unshown = inputLines_ & ~firstLines(channelCount_);
    if (unshown != 0 && unshown != unshownInputsReported_)
        showMessage(tr("Модуль сообщил о входах на линиях, которых нет на странице "
                       "(она показывает линии 0..%1); эти входы не показаны.")
                        .arg(channelCount_ - 1));
    unshownInputsReported_ = unshown;
}

void DioPage::loadConfigurationAndMarkButton() {
    loadConfiguration();
    // The icon is the lamp picture loaded by the last build.
    form_->dioLoadConfigButton->setIcon(QIcon(glyphs_.picture(LampGlyph::InputOn)));
}

void DioPage::writeOutputsAndReadInputs() {
    uint32_t levels = 0;
    for (int line = 0; line < channelCount_; ++line) {
        DioLamp* l = lamp(line);
        if (!l) continue;
        if (l->kind() == LineKind::Input) {
            levels |= 1u << line; // an input line is written as off
            continue;
        }
        l->showGlyph(l->isChecked() ? LampGlyph::OutputOn : LampGlyph::OutputOff);
        if (!l->isChecked()) levels |= 1u << line;
    }
    // Hidden before the exchange and shown only when both calls succeed, so a stale mark never
    // outlives a failure.
    form_->dioSuccessMark->hide();

    PortBytes outputs = bytesOf(levels);
    // If the write fails, the inputs are not read.
    if (!call_.run(DIOSetDO, outputs.data())) return;
    PortBytes inputs{};
    if (!call_.run(DIOReadDI, inputs.data())) return;
    form_->dioSuccessMark->show();
    showInputs(inputs);
}

void DioPage::showInputs(const PortBytes& inputs) {
    inputsRead_ = true;
    lastInputs_ = inputs;
    const uint32_t levels = linesOf(inputs);
    for (int line = 0; line < channelCount_; ++line)
        if (DioLamp* l = lamp(line); l && l->kind() == LineKind::Input)
            l->showGlyph(lineSet(levels, line) ? LampGlyph::InputOff : LampGlyph::InputOn);
    for (const QPointer<DioPortRow>& row : rows_)
        if (row) row->showInputByte(inputs[static_cast<std::size_t>(row->port())]);
}

// The speed index is ignored: this page uses the main line.
void DioPage::selectFoundModule(uint8_t address, int /*speedIndex*/, uint8_t checksum) {
    moduleSelector_->setAddress(address);
    moduleSelector_->setChecksum(checksum);
}
