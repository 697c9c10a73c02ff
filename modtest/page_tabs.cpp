// SPDX-License-Identifier: GPL-3.0-or-later
#include "page_tabs.h"

#include "panels/page.h"
#include "retranslation.h"

#include <QCoreApplication>
#include <QTabWidget>

namespace {
// The keyboard test serves keypad modules, and panels are sent to it too.
const QString kKeyboardTestModule = QStringLiteral("OPXKEYS");
} // namespace

// Every tab switch, whether the user clicks or code calls setCurrentIndex(), reaches
// currentChanged(), which is where pages learn they were left or entered.
TPageTabs::TPageTabs(QTabWidget& tabs, QObject* parent) : QObject(parent), tabs_(tabs) {
    connect(&tabs_, &QTabWidget::currentChanged, this, &TPageTabs::currentChanged);
}

void TPageTabs::addPage(TPage* page) {
    // The first page added is taken as current, so the first switch away from it still calls its
    // deactivated().
    pages_.append(page);
    tabs_.addTab(page, page->caption());
    // Captions are source texts of the TPage context (most are module names).
    Retranslate(page, [this, page] {
        tabs_.setTabText(tabs_.indexOf(page),
                         QCoreApplication::translate("TPage", qUtf8Printable(page->caption())));
    });
    if (!current_) current_ = page;
}

void TPageTabs::hideWaitingPages() {
    for (TPage* page : pages_)
        if (page->hiddenAtStart()) tabs_.setTabVisible(tabs_.indexOf(page), false);
}

void TPageTabs::activate(TPage* page) {
    const int index = tabs_.indexOf(page);
    tabs_.setTabVisible(index, true);
    // The flag makes currentChanged() skip activated() for the page switched to from code; the
    // page left still gets deactivated(). When the page is already current no signal comes and
    // neither is called.
    changeFromCode_ = true;
    tabs_.setCurrentIndex(index);
    changeFromCode_ = false;
}

void TPageTabs::currentChanged(int index) {
    // A tab holding a widget that is not a TPage leaves current_ null.
    auto* page = qobject_cast<TPage*>(tabs_.widget(index));
    TPage* previous = current_;
    current_ = page;
    if (previous && previous != page) previous->deactivated();
    if (page && !changeFromCode_) page->activated();
}

TPage* TPageTabs::pageServing(const QString& moduleName) const {
    // An empty name matches nothing, not even a page that serves no module; when two pages serve
    // one name the first added wins.
    if (moduleName.isEmpty()) return nullptr;
    for (TPage* page : pages_)
        if (page->servedModuleName() == moduleName) return page;
    return nullptr;
}

bool TPageTabs::openFoundModule(const QString& name, uint8_t address, int speedIndex,
                                uint8_t checksum) {
    TPage* page = pageServing(name);
    if (!page) return false;
    // The module is chosen before the tab appears and read only after it is current, with
    // activated() left out since the switch comes from code.
    page->selectFoundModule(address, speedIndex, checksum);
    // A hidden tab (the keyboard test) is shown with its page.
    activate(page);
    page->readFoundModule();
    return true;
}

void TPageTabs::openKeyboardTest(uint8_t address, uint8_t checksum) {
    TPage* page = pageServing(kKeyboardTestModule);
    if (!page) return;
    // Speed index 0 is passed and nothing is read, unlike openFoundModule().
    page->selectFoundModule(address, 0, checksum);
    activate(page);
}
