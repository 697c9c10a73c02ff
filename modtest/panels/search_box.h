// The module search of the Main page ("Поиск модулей"): scans every address at
// the ticked rates, lists what answers, and opens a listed module on its page.
#pragma once

#include <QGroupBox>
#include <cstdint>

class QListWidget;
class QTableWidget;
class TClickLabel;
class TFmain;
class TGauge;

class TSearchBox : public QGroupBox {
    Q_OBJECT
public:
    TSearchBox(TFmain& fmain, QWidget* parent);

    QListWidget* CheckListBox1;
    TClickLabel* Label30;
    TGauge* CGauge5;
    QTableWidget* StringGrid1;

    int SearchActive = 0;
    int SelectedRow = 0;

    void Label30Click();
    void StringGrid1SelectCell(int row);
    void StringGrid1DblClick();
    void OpenFoundModule(uint8_t address, int speedIndex, const QString& name, uint8_t checksum);
    // Ends a scan or clears a finished one: list hidden, progress 0, "Начать поиск".
    void StopClear();

private:
    void Scan();
    void ProbeAddress(int address, int rate);
    void AddFoundRow(int address, int rate, const QString& name, bool withChecksum);
    QString Cell(int row, int column) const;
    void SetCell(int row, int column, const QString& text);

    TFmain& Fmain;
    int scanGeneration_ =
        0; // a click that starts a new scan inside a running one ends the old loop
};
