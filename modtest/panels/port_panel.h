// The port panel of the Main page ("Настр. порта"): port and speed of the main
// connection, open/close, echo test, read time-out.
#pragma once

#include <QGroupBox>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class TFmain;
class TUpDown;

class TPortPanel : public QGroupBox {
    Q_OBJECT
public:
    TPortPanel(TFmain& fmain, QWidget* parent);

    QLabel* Label1;
    QLineEdit* Edit1;
    TUpDown* UpDown1;
    QLineEdit* Edit2;
    TUpDown* UpDown2;
    QPushButton* Button1;
    QToolButton* SpeedButton1;
    QPushButton* Button2;
    QToolButton* SpeedButton2;
    QCheckBox* CheckBox1;
    QLineEdit* LabeledEdit7;

    void Button1Click();
    void Button2Click();
    void UpDown1Click();
    void UpDown2Click();
    void LabeledEdit7Change();

    // Open mark and open/close caption after a handler outside the panel opened
    // or closed the main connection (search, protocol switch, time-out reopen),
    // so the next click on Button1 does what its caption says.
    void ShowPortState();
    bool ShowsOpen() const;

private:
    TFmain& Fmain;
};
