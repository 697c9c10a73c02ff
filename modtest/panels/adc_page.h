// SPDX-License-Identifier: GPL-3.0-or-later
// The "QLEX-ADC" page: one analog input module, chosen by the page's
// selector: the oscilloscope over a range of its channels, the setpoints of
// its intelligent mode, and the change of its address and speed.
#pragma once

#include "page.h"

class ModuleSelector;
class AddressChangeBox;
class OscilloscopeBox;
class SetpointBox;

class AdcPage : public Page {
    Q_OBJECT
public:
    explicit AdcPage(const PageContext& context);

    ModuleSelector* moduleSelector() const { return moduleSelector_; }
    OscilloscopeBox* oscilloscope() const { return oscilloscope_; }

    QString servedModuleName() const override { return QStringLiteral("QLEX-ADC"); }
    void selectFoundModule(uint8_t address, int speedIndex, uint8_t checksum) override;
    // A run ends when the page is left or the window closes: its traces would
    // go on unseen while it kept the line from every other page.
    void deactivated() override;
    void closing() override;

private:
    ModuleSelector* moduleSelector_;
    OscilloscopeBox* oscilloscope_;
    SetpointBox* setpoints_;
    AddressChangeBox* addressChange_;
};
