// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/module_selector.h"

#include "controls/updown.h"
#include "retranslation.h"
#include "text_format.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLineEdit>

// The grid keeps row 0 for the edit and the arrows and row 1 for a checksum box; the default
// options fill both controls before any caller sets its own.
ModuleSelector::ModuleSelector(QWidget* parent) : QWidget(parent) {
    edit_ = new QLineEdit(this);
    edit_->setObjectName(QStringLiteral("addressEdit"));
    edit_->setFixedWidth(40);
    arrows_ = new UpDown(QStringLiteral("addressArrows"), 0, 255, 0, this);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(edit_, 0, 0);
    grid->addWidget(arrows_, 0, 1);
    // Column 2 takes all spare width, so the edit and the arrows stay at the left.
    grid->setColumnStretch(2, 1);
    connect(arrows_, &UpDown::stepped, this, &ModuleSelector::takeArrowPosition);
    setOptions(Options{});
    retranslate(this, [this] { showTexts(); });
}

ModuleSelector::ModuleSelector(const QString& name, const Options& options, QWidget* parent)
    : ModuleSelector(parent) {
    setObjectName(name);
    setOptions(options);
}

void ModuleSelector::setOptions(const Options& options) {
    // No addressChanged is emitted here: these are starting values, not a choice.
    address_ = static_cast<uint8_t>(options.initialAddress);
    edit_->setText(options.initialText.isNull() ? hexText(address_, 2) : options.initialText);
    arrows_->setPosition(options.initialArrowPosition < 0 ? options.initialAddress
                                                          : options.initialArrowPosition);
    hint_ = options.hint;
    checksumCaption_ = options.checksumCaption;
    showTexts();
    // An empty caption adds no box; the box is created at most once, and later calls reach its
    // caption only through showTexts.
    if (options.checksumCaption.isEmpty()) return;
    if (!checksumBox_) {
        checksumBox_ = new QCheckBox(this);
        checksumBox_->setObjectName(QStringLiteral("checksumBox"));
        // The layout is the grid made in the constructor; the box spans row 1 across all three
        // columns.
        static_cast<QGridLayout*>(layout())->addWidget(checksumBox_, 1, 0, 1, 3);
        connect(checksumBox_, &QCheckBox::toggled, this, [this](bool on) {
            checksum_ = on ? 1 : 0;
            emit checksumChanged(checksum_);
        });
    }
    showTexts();
}

void ModuleSelector::takeArrowPosition() {
    showAddress(static_cast<uint8_t>(arrows_->position()));
}

void ModuleSelector::setAddress(uint8_t address) {
    arrows_->setPosition(address);
    showAddress(address);
}

void ModuleSelector::showAddress(uint8_t address) {
    address_ = address;
    edit_->setText(hexText(address_, 2));
    emit addressChanged(address_);
}

void ModuleSelector::setChecksum(uint8_t checksum) {
    // setChecked emits toggled only on a change, and its handler updates checksum_ first, so the
    // test below finds them equal and nothing is emitted twice; without a box the test below
    // emits.
    if (checksumBox_) checksumBox_->setChecked(checksum != 0); // emits through the box
    if (checksum_ != (checksum != 0 ? 1 : 0)) {
        checksum_ = checksum != 0 ? 1 : 0;
        emit checksumChanged(checksum_);
    }
}

void ModuleSelector::showTexts() {
    // hint_ holds a source text, translated on each call so a language change shows it anew; an
    // empty hint leaves the tool tips empty and the accessible name at its default.
    const QString hint = hint_.isEmpty() ? QString() : tr(qUtf8Printable(hint_));
    edit_->setAccessibleName(hint.isEmpty() ? tr("Адрес модуля") : hint);
    edit_->setToolTip(hint);
    arrows_->setToolTip(hint);
    if (checksumBox_) checksumBox_->setText(tr(qUtf8Printable(checksumCaption_)));
}
