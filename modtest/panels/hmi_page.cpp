// SPDX-License-Identifier: GPL-3.0-or-later
#include "hmi_page.h"

#include "hmi/comprehensive_test.h"
#include "hmi/discrete_io_box.h"
#include "hmi/display_box.h"
#include "hmi/functions_box.h"
#include "hmi/identity_box.h"
#include "module_selection.h"
#include "module_selector.h"

#include <QCheckBox>
#include <QGridLayout>

namespace {
ModuleSelector* NewPanelSelector(QWidget* parent) {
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

THmiPage::THmiPage(const PageContext& context)
    : TPage(context, QStringLiteral("hmiPage"), QStringLiteral("HMI-XXX")),
      moduleSelector_(NewPanelSelector(this)),
      link_(context.connection, *moduleSelector_, context.reporter) {
    context.panelModule.bind(*moduleSelector_);
    identityBox_ = new THmiIdentityBox(link_, moduleSelector_, this);
    displayBox_ = new THmiDisplayBox(link_, state_, this);
    // The page holds the line while polling: its other boxes stay usable
    // between two polls.
    discreteIoBox_ = new THmiDiscreteIoBox(link_, context.poller, state_, this, this);
    functionsBox_ = new THmiFunctionsBox(context, link_, this);
    // The scripted test holds the line itself: the other boxes wait for it.
    comprehensiveTest_ = new THmiComprehensiveTest(context, link_, state_, this);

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

THmiPage::~THmiPage() = default;

void THmiPage::readIdentity() {
    identityBox_->readIdentity();
}

// The cell pictures are loaded once the pages exist.
void THmiPage::startUp() {
    displayBox_->setCellPictures(context().shared.dotOnPicture, context().shared.dotOffPicture);
}

void THmiPage::closing() {
    discreteIoBox_->stopPolling();
    comprehensiveTest_->stop();
}

void THmiPage::enterFactoryMode() {
    identityBox_->enterFactoryMode();
    discreteIoBox_->enterFactoryMode();
}

void THmiPage::selectFoundModule(uint8_t address, int /*speedIndex*/, uint8_t checksum) {
    moduleSelector_->setAddress(address);
    moduleSelector_->setChecksum(checksum);
    functionsBox_->reportedChecksumBox()->setChecked(checksum != 0);
}
