// SPDX-License-Identifier: GPL-3.0-or-later
// The module selector every page uses to say which module it talks to: the
// address as two hexadecimal digits with its arrows (0..255), and, where the
// page has one, the checksum box. The page reads address() and checksum()
// when it sends; typing into the address edit changes nothing (only the
// arrows and a found module do).
#pragma once

#include "line/module_target.h"

#include <QWidget>
#include <cstdint>

class QCheckBox;
class QLineEdit;
class UpDown;

class ModuleSelector : public QWidget, public ModuleTarget {
    Q_OBJECT
public:
    struct Options {
        int initialAddress = 1;
        // The arrows' first position; -1: the initial address.
        int initialArrowPosition = -1;
        // The edit's first text; shown as the initial address when null.
        QString initialText;
        // The checksum box's caption; no box when empty. It and the hint are
        // source texts of this class's context (QT_TRANSLATE_NOOP), shown in
        // the language in force.
        QString checksumCaption;
        QString hint; // tool tip of the edit and the arrows
    };

    // With the default options until setOptions(): how a form creates it.
    explicit ModuleSelector(QWidget* parent = nullptr);
    ModuleSelector(const QString& name, const Options& options, QWidget* parent);

    // The first address and text, the hint and the checksum box; before the
    // user or the program chose a module.
    void setOptions(const Options& options);

    uint8_t address() const override { return address_; }
    uint8_t checksum() const override { return checksum_; }
    bool hasChecksumBox() const { return checksumBox_ != nullptr; }

    // A found module or another part of the program chose the module.
    void setAddress(uint8_t address);
    // The address is shown and used without moving the arrows.
    void showAddress(uint8_t address);
    void setChecksum(uint8_t checksum);

    QLineEdit* addressEdit() const { return edit_; }
    UpDown* addressArrows() const { return arrows_; }
    QCheckBox* checksumBox() const { return checksumBox_; }

signals:
    void addressChanged(uint8_t address);
    void checksumChanged(uint8_t checksum);

private:
    void takeArrowPosition();
    void showTexts();

    QLineEdit* edit_;
    UpDown* arrows_;
    QCheckBox* checksumBox_ = nullptr;
    uint8_t address_ = 0;
    uint8_t checksum_ = 0;
    QString hint_;
    QString checksumCaption_;
};
