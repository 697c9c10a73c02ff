// What every operation of the operator-panel page is sent with (the main
// line's handle, the panel's address and checksum flag from the page's module
// selector) and where its outcome goes (the status bar, a success mark).
#pragma once

#include <cstdint>
#include <modproto.h>
#include <utility>

class ModuleSelector;
class QWidget;
class TFmain;

class TPanelLink {
public:
    TPanelLink(TFmain& fmain, const ModuleSelector& selector);

    modproto_handle handle() const;
    uint8_t address() const;
    uint8_t checksum() const;
    TFmain& fmain() const { return fmain_; }

    // Calls a panel operation of the library: op(handle, address, args...,
    // checksum, &result), the result preset to -1 (an operation that writes
    // nothing shows as not supported).
    template <class Op, class... Args> int32_t send(Op op, Args&&... args) const {
        int32_t result = -1;
        op(handle(), address(), std::forward<Args>(args)..., checksum(), &result);
        return result;
    }

    // A non-zero result in the status bar.
    void report(int32_t result) const;
    // Result 0 shows `mark`; any other result is reported and hides it.
    // True for 0.
    bool settle(int32_t result, QWidget* mark) const;
    // As settle(), with -2 (the panel must be restarted) counting as success:
    // the mark is shown, then the restart message is reported.
    bool settleRestart(int32_t result, QWidget* mark) const;

private:
    TFmain& fmain_;
    const ModuleSelector& selector_;
};
