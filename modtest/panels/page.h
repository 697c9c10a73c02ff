// A page of the main tab control. Each page builds its own controls and
// handlers and reaches the shared state through TFmain; the shell calls the
// hooks below, and a page overrides the ones it needs.
#pragma once

#include <QString>
#include <QWidget>
#include <cstdint>

class TFmain;

class TPage : public QWidget {
    Q_OBJECT
public:
    TPage(TFmain& fmain, const QString& name, const QString& caption);

    const QString& Caption() const { return caption_; }

    // The user made this page active on the tab control.
    virtual void PageActivated() {}
    // The main window is closing: stop loops, timers and polling.
    virtual void FormClosing() {}
    // The library reported an odd version: factory functions become usable.
    virtual void EnterFactoryMode() {}

    // Module search: the module name (as ReadModuleName returns it) this page
    // serves, or the empty text.
    virtual QString FoundModuleName() const { return {}; }
    // A found module was double-clicked: take over its address, speed index
    // and checksum flag into this page's selectors and shared state.
    virtual void SelectFoundModule(uint8_t /*address*/, int /*speedIndex*/, uint8_t /*checksum*/) {}
    // ... then, once the page is active, read the module there.
    virtual void ReadFoundModule() {}

protected:
    TFmain& Fmain;

private:
    QString caption_;
};
