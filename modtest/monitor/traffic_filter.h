// SPDX-License-Identifier: GPL-3.0-or-later
// The bus monitor's filter by module address: rows of that module (requests
// naming it and the reads that follow them) pass, and so do rows that name
// no module (broadcasts, the library's notes); with no address set, all pass.
#pragma once

#include <QSortFilterProxyModel>
#include <optional>

class TrafficFilter : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit TrafficFilter(QObject* parent) : QSortFilterProxyModel(parent) {}

    void setAddress(std::optional<int> address);
    std::optional<int> address() const { return address_; }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    std::optional<int> address_;
};
