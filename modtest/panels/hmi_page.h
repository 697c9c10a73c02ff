// SPDX-License-Identifier: GPL-3.0-or-later
// The "HMI-XXX" page: one operator panel, chosen by the page's module selector
// in the identity box, served under DCON and MODBUS: identity, display and
// user characters, discrete I/O polling and the panel's other functions.
#pragma once

#include "hmi/panel_state.h"
#include "module_call.h"
#include "page.h"

#include <memory>

class ModuleSelector;
class QCheckBox;
class HmiComprehensiveTest;
class HmiDiscreteIoBox;
class HmiDisplayBox;
class HmiFunctionsBox;
class HmiIdentityBox;

class HmiPage : public Page {
    Q_OBJECT
public:
    explicit HmiPage(const PageContext& context);
    ~HmiPage() override;

    ModuleSelector* moduleSelector() const { return moduleSelector_; }
    // The display mode last sent and the discrete bytes: shared with the
    // scripted panel test, which changes them without touching the controls.
    PanelState& panelState() { return state_; }
    HmiDiscreteIoBox* discreteIoBox() const { return discreteIoBox_; }
    HmiComprehensiveTest* comprehensiveTest() const { return comprehensiveTest_; }

    // Reads the panel's name, firmware and serial number ("Получить").
    void readIdentity();

    void startUp() override;
    void closing() override;
    void enterFactoryMode() override;
    QString servedModuleName() const override { return QStringLiteral("OPXDISP"); }
    void selectFoundModule(uint8_t address, int speedIndex, uint8_t checksum) override;
    void readFoundModule() override { readIdentity(); }

private:
    PanelState state_;
    ModuleSelector* moduleSelector_;
    ModuleCall link_;
    HmiIdentityBox* identityBox_;
    HmiDisplayBox* displayBox_;
    HmiDiscreteIoBox* discreteIoBox_;
    HmiFunctionsBox* functionsBox_;
    HmiComprehensiveTest* comprehensiveTest_;
};
