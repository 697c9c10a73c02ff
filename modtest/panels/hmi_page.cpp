// SPDX-License-Identifier: GPL-3.0-or-later
#include "hmi_page.h"

#include "controls/module_selector.h"
#include "hmi/comprehensive_test.h"
#include "hmi/discrete_io_box.h"
#include "hmi/display_box.h"
#include "hmi/functions_box.h"
#include "hmi/identity_box.h"
#include "line/module_selection.h"

#include <QCheckBox>
#include <QGridLayout>

namespace {
ModuleSelector* newPanelSelector(QWidget* parent) {
    ModuleSelector::Options options;
    // The arrows start at 0 while the panel's first address is 01, the
    // general functions' first address.
    options.initialArrowPosition = 0;
    options.checksumCaption = QString::fromUtf8(QT_TRANSLATE_NOOP("ModuleSelector", "Контр.сумма"));
    options.hint = QString::fromUtf8(
        QT_TRANSLATE_NOOP("ModuleSelector", "Первоначальный выбор адреса модуля"));
    return new ModuleSelector(QStringLiteral("hmiModule"), options, parent);
}
} // namespace

HmiPage::HmiPage(const PageContext& context)
    : Page(context, QStringLiteral("hmiPage"), QStringLiteral("HMI-XXX")),
      moduleSelector_(newPanelSelector(this)),
      link_(context.connection, *moduleSelector_, context.reporter) {
    context.panelModule.bind(*moduleSelector_);
    identityBox_ = new HmiIdentityBox(link_, moduleSelector_, this);
    displayBox_ = new HmiDisplayBox(link_, state_, this);
    // The page holds the line while polling: its other boxes stay usable
    // between two polls.
    discreteIoBox_ = new HmiDiscreteIoBox(link_, context.poller, state_, this, this);
    functionsBox_ = new HmiFunctionsBox(context, link_, this);
    // The scripted test holds the line itself: the other boxes wait for it.
    comprehensiveTest_ = new HmiComprehensiveTest(context, link_, state_, this);

    auto* grid = new QGridLayout(this);
    grid->addWidget(identityBox_, 0, 0);
    grid->addWidget(displayBox_, 0, 1);
    grid->addWidget(discreteIoBox_, 1, 0);
    grid->addWidget(functionsBox_, 1, 1);
    grid->addWidget(comprehensiveTest_, 2, 0);
    grid->setRowStretch(3, 1);
    grid->setColumnStretch(2, 1);
    for (QWidget* box : std::initializer_list<QWidget*>{identityBox_, displayBox_, discreteIoBox_,
                                                        functionsBox_, comprehensiveTest_})
        addLineControl(box);
}

HmiPage::~HmiPage() = default;

void HmiPage::readIdentity() {
    identityBox_->readIdentity();
}

// The cell pictures are loaded once the pages exist.
void HmiPage::startUp() {
    displayBox_->setCellPictures(context().shared.dotOnPicture, context().shared.dotOffPicture);
}

void HmiPage::closing() {
    discreteIoBox_->stopPolling();
    comprehensiveTest_->stop();
}

void HmiPage::enterFactoryMode() {
    identityBox_->enterFactoryMode();
    discreteIoBox_->enterFactoryMode();
}

void HmiPage::selectFoundModule(uint8_t address, int /*speedIndex*/, uint8_t checksum) {
    moduleSelector_->setAddress(address);
    moduleSelector_->setChecksum(checksum);
    functionsBox_->reportedChecksumBox()->setChecked(checksum != 0);
}
