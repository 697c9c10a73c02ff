// The module search of the Main page ("Поиск модулей"): scans every address at
// the ticked rates, lists what answers, and opens a listed module on its page.
#pragma once

#include "found_modules_csv.h"
#include "module_call.h"

#include <QGroupBox>
#include <QList>
#include <cstdint>

class Connection;
class QListWidget;
class QPushButton;
class QTableWidget;
class TClickLabel;
struct PageContext;
class TGauge;

class TSearchBox : public QGroupBox {
    Q_OBJECT
public:
    TSearchBox(const PageContext& context, QWidget* parent);

    // A scan runs, or a finished scan's list is shown (the next click clears it).
    bool isActive() const { return active_; }
    int selectedRow() const { return selectedRow_; }

    // The start/stop text was clicked: starts a scan, or ends or clears one.
    void startOrStop();
    // Ends a scan or clears a finished one: list hidden, progress 0, "Начать поиск".
    void stopClear();

    // The modules in the list shown, in its order.
    const QList<FoundModule>& foundModules() const { return found_; }
    // Writes them to `path` as CSV; false when the file cannot be written.
    bool saveFoundModules(const QString& path) const;

signals:
    // A listed module was double-clicked.
    void moduleChosen(uint8_t address, int speedIndex, const QString& name, uint8_t checksum);

private:
    void scan();
    void probeAddress(int address, int rate);
    void addFoundRow(int address, int rate, const QString& name, bool withChecksum);
    void openSelectedRow();
    void saveFoundModulesAs();
    void updateSaveButton();
    QString cell(int row, int column) const;
    void setCell(int row, int column, const QString& text);

    Connection& connection_;
    // Each probe names its own address and checksum; failures of the line go here.
    TModuleCall call_;
    QListWidget* rateList_;
    TClickLabel* startLabel_;
    TGauge* progress_;
    QTableWidget* foundGrid_;
    QPushButton* saveButton_;
    QList<FoundModule> found_;
    bool active_ = false;
    int selectedRow_ = 0;
    // A click that starts a new scan inside a running one ends the old loop.
    int scanGeneration_ = 0;
};
