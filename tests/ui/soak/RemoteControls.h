// Reads and sets the list views of another process, as an accessibility tool does: the messages that carry a
// pointer get it in a buffer of the other process's own memory.
#pragma once

#include "e2e/WindowFinder.h"
#include "platform/runtime/Handle.h"
#include "support/TopWindows.h"

#include <commctrl.h>

#include <string>
#include <vector>

namespace zub::soak {

/// A page of memory in another process for one message's item and text at a time. The process handle needs
/// PROCESS_VM_OPERATION, PROCESS_VM_READ and PROCESS_VM_WRITE.
class TRemoteBuffer {
public:
    explicit TRemoteBuffer(HANDLE pProcess) : fProcess(pProcess)
    {
        fAddress =
            static_cast<std::byte*>(VirtualAllocEx(fProcess, nullptr, cSize, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
    }
    TRemoteBuffer(const TRemoteBuffer&) = delete;
    TRemoteBuffer& operator=(const TRemoteBuffer&) = delete;
    ~TRemoteBuffer()
    {
        if (fAddress)
            VirtualFreeEx(fProcess, fAddress, 0, MEM_RELEASE);
    }
    bool IsValid() const noexcept { return fAddress != nullptr; }

    /// The text of a list view's cell; '' when the list does not answer within five seconds.
    std::wstring ItemText(HWND pList, int pItem, int pColumn)
    {
        LVITEMW item{};
        item.iSubItem = pColumn;
        item.cchTextMax = cTextChars;
        item.pszText = reinterpret_cast<wchar_t*>(fAddress + cTextOffset);
        if (!Write(0, &item, sizeof item))
            return {};
        DWORD_PTR length = 0;
        if (!SendMessageTimeoutW(pList, LVM_GETITEMTEXTW, static_cast<WPARAM>(pItem),
                                 reinterpret_cast<LPARAM>(fAddress), SMTO_NORMAL, 5000, &length))
            return {};
        std::wstring text(std::min<size_t>(length, cTextChars - 1), L'\0');
        if (!text.empty() &&
            !ReadProcessMemory(fProcess, fAddress + cTextOffset, text.data(), text.size() * sizeof(wchar_t), nullptr))
            return {};
        return text;
    }

    /// Ticks or unticks a row of a list view with check boxes; the list tells its owner as a click does.
    bool SetChecked(HWND pList, int pItem, bool pChecked)
    {
        LVITEMW item{};
        item.stateMask = LVIS_STATEIMAGEMASK;
        item.state = INDEXTOSTATEIMAGEMASK(pChecked ? 2 : 1);
        DWORD_PTR done = 0;
        return Write(0, &item, sizeof item) &&
               SendMessageTimeoutW(pList, LVM_SETITEMSTATE, static_cast<WPARAM>(pItem),
                                   reinterpret_cast<LPARAM>(fAddress), SMTO_NORMAL, 5000, &done) &&
               done != 0;
    }

private:
    static constexpr size_t cSize = 64 * 1024;
    static constexpr size_t cTextOffset = 1024;
    static constexpr int cTextChars = static_cast<int>((cSize - cTextOffset) / sizeof(wchar_t));

    bool Write(size_t pOffset, const void* pData, size_t pBytes)
    {
        return fAddress && WriteProcessMemory(fProcess, fAddress + pOffset, pData, pBytes, nullptr);
    }

    HANDLE fProcess;
    std::byte* fAddress = nullptr;
};

/// Whether a row of a list view with check boxes is ticked.
inline bool IsChecked(HWND pList, int pItem)
{
    DWORD_PTR state = 0;
    SendMessageTimeoutW(pList, LVM_GETITEMSTATE, static_cast<WPARAM>(pItem), LVIS_STATEIMAGEMASK, SMTO_NORMAL, 5000,
                        &state);
    return (state & LVIS_STATEIMAGEMASK) == INDEXTOSTATEIMAGEMASK(2);
}

using e2e::ChildrenOfClass;

/// The text of a window of any process; '' when it does not answer within five seconds.
inline std::wstring WindowText(HWND pWindow)
{
    return e2e::TextOf(pWindow);
}

} // namespace zub::soak
