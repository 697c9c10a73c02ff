// SPDX-License-Identifier: GPL-3.0-or-later
// A page of the main window's tabs.
//
// Each page owns its widgets and its module target, and is given what the
// whole program shares (page_context.h): the connection (the main line), the
// poller, the result reporter, the shared module selections, the navigator.
// The main window calls the hooks below; a page overrides the ones it needs.
// No page touches another page's widgets.
#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <cstdint>

#include "page_context.h"

class Connection;
class Poller;
class SettingsList;
class SettingsReader;

class Page : public QWidget {
    Q_OBJECT
public:
    Page(const PageContext& context, const QString& name, const QString& caption);

    const QString& caption() const { return caption_; }

    // ---- Settings file: the page reads and writes its own keys. A value that
    // is not a number gives that key its default (the reader notes it for the
    // main window's report). Returning false from the save stops the save (a
    // control's value was refused and reported).
    // The keys the page owns: the save writes each of them, with the value
    // saveSettings() gave it, and keeps every other line of the file.
    virtual QStringList settingsKeys() const { return {}; }
    virtual void loadSettings(SettingsReader& /*settings*/) {}
    virtual bool saveSettings(SettingsList& /*settings*/) const { return true; }
    // Start-up is done: settings loaded, protocol selected.
    virtual void startUp() {}
    // The page's tab is hidden until the program shows the page.
    virtual bool hiddenAtStart() const { return false; }

    // ---- Life on the tab control.
    // The user made this page active (not when the program shows it itself).
    virtual void activated() {}
    // The user left this page for another.
    virtual void deactivated() {}
    // The main window is closing: end loops and runs.
    virtual void closing() {}
    // The library reported an odd version: factory functions become usable.
    virtual void enterFactoryMode() {}
    // The main line was opened, closed, or its settings or protocol changed.
    virtual void connectionChanged() {}

    // ---- Module search.
    // The module name (as ReadModuleName returns it) this page serves, or empty.
    virtual QString servedModuleName() const { return {}; }
    // A found module was double-clicked: take its address, speed index and
    // checksum flag into this page's selectors.
    virtual void selectFoundModule(uint8_t /*address*/, int /*speedIndex*/, uint8_t /*checksum*/) {}
    // ... then, once the page is active, read the module there.
    virtual void readFoundModule() {}

protected:
    const PageContext& context() const { return context_; }
    Connection& connection() const { return context_.connection; }
    Poller& poller() const { return context_.poller; }

    // A control that starts an exchange on the main line: disabled while a
    // long run of another owner holds the line.
    void addLineControl(QWidget* control);

private:
    void lineBusyChanged();

    const PageContext& context_;
    QString caption_;
    QList<QPointer<QWidget>> lineControls_;
};
