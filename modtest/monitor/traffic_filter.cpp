// SPDX-License-Identifier: GPL-3.0-or-later
#include "traffic_filter.h"

#include "traffic_model.h"

void TrafficFilter::setAddress(std::optional<int> address) {
    // Setting the same address again causes no refiltering; nullopt lets every row pass.
    if (address == address_) return;
    address_ = address;
    invalidateFilter();
}

bool TrafficFilter::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const {
    if (!address_) return true;
    const QVariant address = sourceModel()->data(sourceModel()->index(sourceRow, 0, sourceParent),
                                                 TrafficModel::AddressRole);
    // A row without an address (an invalid variant) passes whatever address is set.
    return !address.isValid() || address.toInt() == *address_;
}
