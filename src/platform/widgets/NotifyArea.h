// The notification area's one call, so that a tray icon's logic can be checked against a fake.
#pragma once

#include <shellapi.h>

namespace zub {

class INotifyArea {
public:
    virtual ~INotifyArea() = default;
    /// As Shell_NotifyIconW: NIM_ADD, NIM_MODIFY, NIM_DELETE or NIM_SETVERSION; false when the shell refused.
    virtual bool Notify(DWORD pMessage, const NOTIFYICONDATAW& pData) = 0;
};

/// The shell's notification area.
INotifyArea& SystemNotifyArea();

} // namespace zub
