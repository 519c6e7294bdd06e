// TGlobal: the one object that lives from start-up to exit and holds the logged-in user's rights
// object (Right) and the MDI window manager (MDIWindows). main() creates it and sets Global.
#pragma once

#include <memory>

#include "client/core/SystemFunctionRightUnit.h"

namespace qz::client {

class TShowMDIWindowObj;

class TGlobal {
public:
    TGlobal();
    ~TGlobal();
    TGlobal(const TGlobal&) = delete;
    TGlobal& operator=(const TGlobal&) = delete;

    TSystemFunctionRight Right;

    // The window manager, null until the shell hands it over; freed with this object.
    TShowMDIWindowObj* MDIWindows() const { return mdiWindows_.get(); }
    template <class Manager = TShowMDIWindowObj>
    void SetMDIWindows(std::unique_ptr<Manager> manager) {
        mdiWindows_ = MdiPtr(manager.release(), [](TShowMDIWindowObj* p) { delete static_cast<Manager*>(p); });
    }

private:
    // Declared after Right, so freed before it: closing windows may still ask for rights.
    using MdiPtr = std::unique_ptr<TShowMDIWindowObj, void (*)(TShowMDIWindowObj*)>;
    MdiPtr mdiWindows_{nullptr, [](TShowMDIWindowObj*) {}};
};

// The program's object; null before main() creates it and after it is freed.
extern TGlobal* Global;

}  // namespace qz::client
