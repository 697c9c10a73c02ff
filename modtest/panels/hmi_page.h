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
class THmiComprehensiveTest;
class THmiDiscreteIoBox;
class THmiDisplayBox;
class THmiFunctionsBox;
class THmiIdentityBox;

class THmiPage : public TPage {
    Q_OBJECT
public:
    explicit THmiPage(const PageContext& context);
    ~THmiPage() override;

    ModuleSelector* moduleSelector() const { return moduleSelector_; }
    // The display mode last sent and the discrete bytes: shared with the
    // scripted panel test, which changes them without touching the controls.
    PanelState& panelState() { return state_; }
    THmiDiscreteIoBox* discreteIoBox() const { return discreteIoBox_; }
    THmiComprehensiveTest* comprehensiveTest() const { return comprehensiveTest_; }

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
    TModuleCall link_;
    THmiIdentityBox* identityBox_;
    THmiDisplayBox* displayBox_;
    THmiDiscreteIoBox* discreteIoBox_;
    THmiFunctionsBox* functionsBox_;
    THmiComprehensiveTest* comprehensiveTest_;
};
