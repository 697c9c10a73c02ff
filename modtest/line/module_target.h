// SPDX-License-Identifier: GPL-3.0-or-later
// The module an exchange goes to: its address on the bus and whether
// requests carry a checksum. A page's module selector is one; the shared
// selections are others.
#pragma once

#include <cstdint>

class ModuleTarget {
public:
    virtual uint8_t address() const = 0;
    virtual uint8_t checksum() const = 0;

protected:
    ~ModuleTarget() = default;
};

// The address of one target with the checksum setting of another (the ADC
// setpoints go to the page's module with the general functions' checksum).
class MixedTarget : public ModuleTarget {
public:
    MixedTarget(const ModuleTarget& addressFrom, const ModuleTarget& checksumFrom)
        : addressFrom_(addressFrom), checksumFrom_(checksumFrom) {}
    uint8_t address() const override { return addressFrom_.address(); }
    uint8_t checksum() const override { return checksumFrom_.checksum(); }

private:
    const ModuleTarget& addressFrom_;
    const ModuleTarget& checksumFrom_;
};
