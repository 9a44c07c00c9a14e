// The progress shown on a window's taskbar button, cut as close to the system's taskbar list as a progress bar
// needs, so that a bar's mirroring can be checked against a fake.
#pragma once

#include <shobjidl.h>

namespace zub {

class ITaskbarProgress {
public:
    virtual ~ITaskbarProgress() = default;
    /// TBPF_NOPROGRESS, TBPF_INDETERMINATE, TBPF_NORMAL, TBPF_ERROR or TBPF_PAUSED.
    virtual void SetState(HWND pWindow, TBPFLAG pState) = 0;
    virtual void SetValue(HWND pWindow, ULONGLONG pDone, ULONGLONG pTotal) = 0;
};

/// The system's taskbar list, made on first use on the main thread; where there is no taskbar (a service, a
/// server without a shell) it does nothing.
ITaskbarProgress& SystemTaskbarProgress();

} // namespace zub
