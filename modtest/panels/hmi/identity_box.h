// SPDX-License-Identifier: GPL-3.0-or-later
// "Инфо о модуле": the panel's address and checksum flag for the whole page
// (the page's module selector sits here), its name, firmware version and
// serial number read, the name (and in factory mode the serial number) written.
#pragma once

#include <QGroupBox>
#include <memory>

class ModuleSelector;
class QToolButton;
class ModuleCall;
namespace Ui {
class IdentityBox;
}

class HmiIdentityBox : public QGroupBox {
    Q_OBJECT
public:
    HmiIdentityBox(const ModuleCall& link, ModuleSelector* selector, QWidget* parent);
    ~HmiIdentityBox() override;

    // "Получить": name, firmware, serial number, each read whatever the one
    // before returned; the mark shows the outcome of the last.
    void readIdentity();
    // "Записать": the name; in factory mode a second later (on a timer, the
    // window working meanwhile) the serial number.
    void writeIdentity();
    // The serial number becomes writable (the panel takes it only while its
    // INIT button is held).
    void enterFactoryMode();

private:
    void writeSerialNumber();

    std::unique_ptr<Ui::IdentityBox> ui_;
    const ModuleCall& link_;
    bool factoryMode_ = false;
};
