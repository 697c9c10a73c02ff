// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/page_tabs.h"

#include "panels/page.h"
#include "retranslation.h"

#include <QCoreApplication>
#include <QTabWidget>

namespace {
// The keyboard test serves keypad modules, and panels are sent to it too.
const QString kKeyboardTestModule = QStringLiteral("OPXKEYS");
} // namespace

// Every change of the current tab, whether the user clicks it or activate() sets it, runs
// currentChanged, which is the only place current_ moves and the page hooks are called.
PageTabs::PageTabs(QTabWidget& tabs, QObject* parent) : QObject(parent), tabs_(tabs) {
    connect(&tabs_, &QTabWidget::currentChanged, this, &PageTabs::currentChanged);
}

void PageTabs::addPage(Page* page) {
    pages_.append(page);
    tabs_.addTab(page, page->caption());
    // Captions are source texts of the Page context (most are module names).
    retranslate(page, [this, page] {
        // The index is looked up again at each language change rather than kept from addTab, and
        // the caption is used as a source text of the Page context.
        tabs_.setTabText(tabs_.indexOf(page),
                         QCoreApplication::translate("Page", qUtf8Printable(page->caption())));
    });
    // The first page added counts as current, so the first switch away from it still calls its
    // deactivated().
    if (!current_) current_ = page;
}

void PageTabs::hideWaitingPages() {
    for (Page* page : pages_)
        if (page->hiddenAtStart()) tabs_.setTabVisible(tabs_.indexOf(page), false);
}

void PageTabs::activate(Page* page) {
    const int index = tabs_.indexOf(page);
    tabs_.setTabVisible(index, true);
    // The flag only brackets setCurrentIndex, whose signal runs currentChanged directly: the
    // previous page is still told it was left, but the new page's activated() is skipped. If the
    // page is already current, no signal comes and no hook runs.
    changeFromCode_ = true;
    tabs_.setCurrentIndex(index);
    changeFromCode_ = false;
}

void PageTabs::currentChanged(int index) {
    // A tab that is not a Page, or index -1 once no tab is left, gives null; current_ then becomes
    // null and only the previous page hears deactivated().
    auto* page = qobject_cast<Page*>(tabs_.widget(index));
    Page* previous = current_;
    current_ = page;
    if (previous && previous != page) previous->deactivated();
    if (page && !changeFromCode_) page->activated();
}

Page* PageTabs::pageServing(const QString& moduleName) const {
    // An empty name finds nothing, so a page whose served name is empty is never matched;
    // otherwise the first page in adding order wins.
    if (moduleName.isEmpty()) return nullptr;
    for (Page* page : pages_)
        if (page->servedModuleName() == moduleName) return page;
    return nullptr;
}

bool PageTabs::openFoundModule(const QString& name, uint8_t address, int speedIndex,
                               uint8_t checksum) {
    Page* page = pageServing(name);
    if (!page) return false;
    page->selectFoundModule(address, speedIndex, checksum);
    // A hidden tab (the keyboard test) is shown with its page.
    activate(page);
    page->readFoundModule();
    return true;
}

void PageTabs::openKeyboardTest(uint8_t address, uint8_t checksum) {
    Page* page = pageServing(kKeyboardTestModule);
    if (!page) return;
    // The keyboard test takes speed index 0, and nothing is read here; the test itself then asks
    // for keys.
    page->selectFoundModule(address, 0, checksum);
    activate(page);
}
