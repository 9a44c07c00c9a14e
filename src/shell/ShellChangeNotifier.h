// Tells the shell controls and the browser's enumeration that files, folders, drives or media changed: registers
// with the shell's change notification for a list of folders and one item list, receives the shell's messages in a
// hidden window on the main thread, filters and de-duplicates them and reports each change.
#pragma once

#include "foundation/files/PathList.h"
#include "platform/runtime/MessageWindow.h"
#include "shell/ItemIdList.h"
#include "shell/ShellLink.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace zub {

/// In this order; the bit mask of a set has bit n for value n.
enum class TNotificationEvent {
    neAssociationChange,
    neAttributesChange,
    neFileChange,
    neFileCreate,
    neFileDelete,
    neFileRename,
    neDriveAdd,
    neDriveRemove,
    neShellDriveAdd,
    neDriveSpaceChange,
    neMediaInsert,
    neMediaRemove,
    neFolderCreate,
    neFolderDelete,
    neFolderRename,
    neFolderUpdate,
    neNetShare,
    neServerDisconnect,
    neImageListChange,
    neUnknown,
};

using TNotificationEvents = uint32_t;

constexpr TNotificationEvents EventBit(TNotificationEvent pEvent) noexcept
{
    return TNotificationEvents(1) << static_cast<unsigned>(pEvent);
}
/// Every value but neUnknown.
inline constexpr TNotificationEvents cDefaultEventFilter = 0x7FFFF;
/// The message that the registrations deliver to the notifier's window.
inline constexpr UINT cShellNotifyMessage = 2011;

/// The shell change events (SHCNE_*) that a set of values stands for.
LONG ShellEventsOf(TNotificationEvents pEvents) noexcept;
/// The value of a received shell change event; neUnknown for one outside the table.
TNotificationEvent NotificationEventOf(LONG pShellEvent) noexcept;

/// 0 for a null or invalid list, and when the shell's registration is missing.
ULONG RegisterChangeNotification(const TItemIdListRef& pPidl, bool pRecursive, TNotificationEvents pFilter,
                                 HWND pWindow);
void DeregisterChangeNotification(ULONG pHandle) noexcept;

class TZubShellChangeNotifier;

/// The watched folders; each entry's object holds its registration handle (ULONG, 0 when not registered).
class TZubShellChangeNotifierList : public TZubPathList {
public:
    explicit TZubShellChangeNotifierList(TZubShellChangeNotifier& pOwner);
    ~TZubShellChangeNotifierList() override;

    /// Registers every entry that has no handle.
    void Start();
    /// Deregisters every entry.
    void Stop();
    void Restart();
    /// Deletes entry by entry, so that each is deregistered.
    void Clear() override;
    /// Deletes a first entry '' (the Computer placeholder) when more than pCount entries are listed.
    void RemoveEmptyFirstPath(int pCount);
    ULONG HandleOf(int pIndex) const;
    bool Started() const noexcept { return fStarted; }

private:
    void ItemAdded(const std::wstring& pPath, int pIndex);
    void ItemRemoved(const std::wstring& pPath, int pIndex);
    ULONG RegisterPath(const std::wstring& pPath);

    bool fStarted = false;
    TZubShellChangeNotifier& fOwner;
};

/// Main thread only: its window receives the shell's messages in the main thread's message loop.
class TZubShellChangeNotifier : public TZubBaseComponent {
public:
    static constexpr std::wstring_view cClassName = L"TZubShellChangeNotifier";
    using TNotifierEvent = std::function<void(TZubShellChangeNotifier& pSender, TNotificationEvent pEvent,
                                              const std::wstring& pPath1, const std::wstring& pPath2)>;
    using TNotifierEventPidl = std::function<void(TZubShellChangeNotifier& pSender, TNotificationEvent pEvent,
                                                  const TItemIdListRef& pPidl1, const TItemIdListRef& pPidl2)>;

    /// Disabled until its owner has set its folders.
    TZubShellChangeNotifier();
    ~TZubShellChangeNotifier() override;
    TZubShellChangeNotifier(const TZubShellChangeNotifier&) = delete;
    TZubShellChangeNotifier& operator=(const TZubShellChangeNotifier&) = delete;

    void SetEnabled(bool pValue) override;
    /// Without folders, PIDL or PIDL handler the Computer folder is watched recursively, so every drive.
    void StartNotification();
    void StopNotification();
    void AddPath(std::wstring_view pPath) { fDirectories->Add(pPath); }
    void RemovePath(std::wstring_view pPath) { fDirectories->Remove(pPath); }
    /// Forgets the folders; an enabled notifier goes back to the Computer folder.
    void Clear();

    bool Recursive() const noexcept { return fRecursive; }
    /// Re-registers the folders; the PIDL keeps its former setting until the next start.
    void SetRecursive(bool pValue);
    TNotificationEvents EventFilter() const noexcept { return fEventFilter; }
    void SetEventFilter(TNotificationEvents pValue);
    const TItemIdListRef& PIDL() const noexcept { return fItemIdList; }
    void SetPIDL(TItemIdListRef pValue);
    const TZubShellChangeNotifierList& Directories() const noexcept { return *fDirectories; }
    HWND Handle() const noexcept { return fWindow ? fWindow->Handle() : nullptr; }
    void SetOnChange(TNotifierEvent pHandler) { fOnChange = std::move(pHandler); }
    void SetOnChangePIDL(TNotifierEventPidl pHandler) { fOnChangePIDL = std::move(pHandler); }

protected:
    std::wstring_view ClassName() const noexcept override { return cClassName; }
    virtual void DoChange(TNotificationEvent pEvent, const std::wstring& pPath1, const std::wstring& pPath2);

private:
    std::optional<LRESULT> WndProc(UINT pMessage, WPARAM pWParam, LPARAM pLParam);
    void DeregisterPidl() noexcept;

    std::unique_ptr<TMessageWindow> fWindow;
    std::unique_ptr<TZubShellChangeNotifierList> fDirectories;
    bool fRecursive = true;
    TNotificationEvents fEventFilter = cDefaultEventFilter;
    TItemIdListRef fPrevPidl1;
    LONG fPrevEvent = 0;
    DWORD fPrevTicks = 0;
    TNotifierEvent fOnChange;
    TNotifierEventPidl fOnChangePIDL;
    TItemIdListRef fItemIdList;
    ULONG fPIDLNotifyHandle = 0;
};

} // namespace zub
