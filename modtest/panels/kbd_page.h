// SPDX-License-Identifier: GPL-3.0-or-later
// The "Тест KBD" page: the keyboard test of a panel or keypad module. Its tab
// is hidden until the page is opened from the panel page or the search.
//
// The module's key buffer is polled by a line run (line_run.h); every key that
// arrives is pressed and coloured red on the on-screen keypad of the chosen
// model, the last code and the buffer's fill are shown. Besides: the
// module's extra-large key buffer, its key click and tone, and a click on
// the PC's speaker for every key press.
//
// The controls are laid out in kbd/keyboard_test_page.ui; the selector, the
// success marks, the gauge and the keypad go into the form's slots here.
#pragma once

#include "module_call.h"
#include "page.h"

#include <QColor>
#include <array>
#include <cstdint>
#include <memory>
#include <modproto.h>

class LineRun;
class ModuleSelector;
class QRadioButton;
class QToolButton;
class KeypadView;
struct KeypadLayout;

namespace Ui {
class KeyboardTestPage;
}

class KbdPage : public Page {
    Q_OBJECT
public:
    explicit KbdPage(const PageContext& context);
    ~KbdPage() override;

    ModuleSelector* moduleSelector() const { return moduleSelector_; }
    KeypadView* keypad() const { return keypad_; }
    bool isPolling() const;

    // "Получить": reads the module's name.
    void readModuleType();
    // "Старт опроса" / "Стоп опроса".
    void startPolling();
    void stopPolling();

    bool hiddenAtStart() const override { return true; }
    void closing() override { stopPolling(); }
    QString servedModuleName() const override { return QStringLiteral("OPXKEYS"); }
    void selectFoundModule(uint8_t address, int speedIndex, uint8_t checksum) override;
    void readFoundModule() override;

signals:
    // The PC's speaker clicked for a key press ("Звук через динамики PC").
    void speakerClicked();

private:
    const KeypadLayout& selectedLayout() const;
    void showSelectedLayout();
    void pollOnce();
    void showKeys();
    void finishPolling();
    void setExtraBuffer(bool on);
    void setKeyClick(bool on);
    void playTone();
    void resetTone();

    // Made before the form, so that it comes first in the tab order.
    ModuleSelector* moduleSelector_;
    ModuleCall call_;
    std::unique_ptr<Ui::KeyboardTestPage> form_;
    std::array<QRadioButton*, 5> modelButtons_{};
    KeypadView* keypad_ = nullptr; // made after the model choice
    LineRun* run_;

    const KeypadLayout* activeLayout_ = nullptr;
    bool extraBuffer_ = false;
    bool allKeysReleased_ = true;
    std::array<uint8_t, MODPROTO_KEYS_MAX + 1> codes_{};
    int count_ = 0;
};
