// The panel's remaining functions: its address, baud rate and checksum
// setting changed and read back ("Смена скорости и адреса "), the
// synchronized sample, the buzzer and key click, the extended key buffer and
// the user LED ("Функции общего назначения"), and the way to the keyboard
// test ("Тест клавиатуры").
#pragma once

#include <QWidget>
#include <memory>

class ModuleSelector;
class QCheckBox;
class QToolButton;
class TPanelLink;
class TUpDown;
namespace Ui {
class FunctionsBox;
}

class THmiFunctionsBox : public QWidget {
    Q_OBJECT
public:
    THmiFunctionsBox(const TPanelLink& link, QWidget* parent);
    ~THmiFunctionsBox() override;

    // "Контр. сумма" as the panel reported it (ticked by the search too).
    QCheckBox* reportedChecksumBox() const;

private:
    void showNewBaud();
    void changeAddressAndBaud();
    void readConfiguration();
    void readSynchronizedSample();
    void beep();
    void resetBuzzer();
    void setKeyBeep(bool on);
    void setExtendedKeyBuffer(bool on);
    void setUserLed(bool on);
    void openKeyboardTest();

    std::unique_ptr<Ui::FunctionsBox> ui_;
    const TPanelLink& link_;
    ModuleSelector* newAddressSelector_;
    TUpDown* newBaudArrows_;
    QToolButton* changeAddressMark_;
    QToolButton* readConfigMark_;
    QToolButton* sampleMark_;
    QToolButton* buzzerMark_;
};
