// SPDX-License-Identifier: GPL-3.0-or-later
// The module search of the Main page ("Поиск модулей"): scans every address at
// the ticked rates, lists what answers, and opens a listed module on its page.
//
// The scan is the shared search engine, one exchange per tick of a zero-
// interval timer, so the window stays responsive without a nested event loop
// and a stop takes effect before the next exchange. It is quick by default
// (a sweep at the engine's turnaround bound, the answers read back at the
// port's time-out); "Тщательно" reads every address at the full time-out.
// Either way the list is the same, sorted by address, then rate.
#pragma once

#include "found_modules_csv.h"
#include "module_call.h"

#include <QGroupBox>
#include <QList>
#include <cstdint>
#include <memory>

namespace modsearch {
class LibraryLine;
class ModuleSearch;
struct FoundModule;
} // namespace modsearch

class Connection;
class QCheckBox;
class QListWidget;
class QTimer;
class QPushButton;
class QTableWidget;
class ClickLabel;
struct PageContext;
class Gauge;

class SearchBox : public QGroupBox {
    Q_OBJECT
public:
    SearchBox(const PageContext& context, QWidget* parent);
    ~SearchBox() override;

    // A scan runs, or a finished scan's list is shown (the next click clears it).
    bool isActive() const { return active_; }
    // A scan runs (it has neither finished nor been stopped).
    bool isScanning() const;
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
    void showStartCaption();
    void showGridTexts();
    void scan();
    // One exchange of the scan (a timer tick).
    void scanStep();
    void endScan();
    void showFound(const modsearch::FoundModule& module, std::size_t position);
    void openSelectedRow();
    void saveFoundModulesAs();
    void updateSaveButton();
    QString cell(int row, int column) const;
    void setCell(int row, int column, const QString& text);

    Connection& connection_;
    // Each probe names its own address and checksum; failures of the line go here.
    ModuleCall call_;
    QListWidget* rateList_;
    QCheckBox* thoroughBox_;
    ClickLabel* startLabel_;
    Gauge* progress_;
    QTableWidget* foundGrid_;
    QPushButton* saveButton_;
    QList<FoundModule> found_;
    enum class StartCaption { First, Idle, Progress };
    StartCaption startCaption_ = StartCaption::First;
    bool active_ = false;
    int selectedRow_ = 0;
    // The scan under way: its line, its engine and the timer that steps it.
    std::unique_ptr<modsearch::LibraryLine> searchLine_;
    std::unique_ptr<modsearch::ModuleSearch> search_;
    QTimer* stepTimer_;
};
