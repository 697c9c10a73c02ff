// SPDX-License-Identifier: GPL-3.0-or-later
// The panel's remaining functions: its address, baud rate and checksum
// setting changed and read back ("Смена скорости и адреса "), the
// synchronized sample, the buzzer and key click, the extended key buffer and
// the user LED ("Функции общего назначения"), and the way to the keyboard
// test ("Тест клавиатуры").
#pragma once

#include <QWidget>
#include <memory>

class QCheckBox;
class QToolButton;
class ModuleCall;
class AddressBaudChange;
struct PageContext;
namespace Ui {
class FunctionsBox;
}

class HmiFunctionsBox : public QWidget {
    Q_OBJECT
public:
    // The general module and the navigator come from `context`.
    HmiFunctionsBox(const PageContext& context, const ModuleCall& link, QWidget* parent);
    ~HmiFunctionsBox() override;

    // "Контр. сумма" as the panel reported it (ticked by the search too).
    QCheckBox* reportedChecksumBox() const;

private:
    void readConfiguration();
    void readSynchronizedSample();
    void beep();
    void resetBuzzer();
    void setKeyBeep(bool on);
    void setExtendedKeyBuffer(bool on);
    void setUserLed(bool on);
    void openKeyboardTest();

    std::unique_ptr<Ui::FunctionsBox> ui_;
    const PageContext& context_;
    const ModuleCall& link_;
    AddressBaudChange* addressChange_;
};
