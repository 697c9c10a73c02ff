// SPDX-License-Identifier: GPL-3.0-or-later
// The tabs of the main window's pages: which page is active, the hooks a
// page hears when it is made active or left, and the navigator a page uses
// to bring another page forward for a module.
#pragma once

#include "panels/page_navigator.h"

#include <QList>
#include <QObject>

class QTabWidget;
class Page;

class PageTabs : public QObject, public PageNavigator {
    Q_OBJECT
public:
    explicit PageTabs(QTabWidget& tabs, QObject* parent = nullptr);

    void addPage(Page* page);
    const QList<Page*>& pages() const { return pages_; }
    // Hides the tabs of pages that wait to be shown (the keyboard test).
    void hideWaitingPages();
    // Makes `page` active from code, showing a hidden tab; its activated()
    // hook does not run (the caller reads the module itself).
    void activate(Page* page);

    bool openFoundModule(const QString& name, uint8_t address, int speedIndex,
                         uint8_t checksum) override;
    void openKeyboardTest(uint8_t address, uint8_t checksum) override;

private:
    void currentChanged(int index);
    Page* pageServing(const QString& moduleName) const;

    QTabWidget& tabs_;
    QList<Page*> pages_;
    Page* current_ = nullptr;
    bool changeFromCode_ = false;
};
