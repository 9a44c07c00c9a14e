#include "shell/ShellChangeNotifier.h"

#include "foundation/text/PathTests.h"
#include "platform/runtime/MainThread.h"
#include "shell/SelectionList.h"

#include <array>
#include <utility>

namespace zub {

namespace {

/// The shell events of each value, in the order of TNotificationEvent; neUnknown stands for all of them.
constexpr std::array<LONG, 19> cShellEvents = {
    SHCNE_ASSOCCHANGED,
    SHCNE_ATTRIBUTES,
    SHCNE_UPDATEITEM,
    SHCNE_CREATE,
    SHCNE_DELETE,
    SHCNE_RENAMEITEM,
    SHCNE_DRIVEADD,
    SHCNE_DRIVEREMOVED,
    SHCNE_DRIVEADDGUI,
    SHCNE_FREESPACE,
    SHCNE_MEDIAINSERTED,
    SHCNE_MEDIAREMOVED,
    SHCNE_MKDIR,
    SHCNE_RMDIR,
    SHCNE_RENAMEFOLDER,
    SHCNE_UPDATEDIR,
    SHCNE_NETSHARE | SHCNE_NETUNSHARE,
    SHCNE_SERVERDISCONNECT,
    SHCNE_UPDATEIMAGE,
};
constexpr LONG cAllShellEvents = 0x7FFFFFFF;
constexpr DWORD cDuplicateWindowMs = 1000;

bool Contains(TNotificationEvents pEvents, TNotificationEvent pEvent) noexcept
{
    return (pEvents & EventBit(pEvent)) != 0;
}

TItemIdListRef CopyOf(PCIDLIST_ABSOLUTE pPidl)
{
    return pPidl ? TZubItemIdList::Create(pPidl, TItemIdListOwnership::iloCopyMemory) : InvalidItemIdList();
}

} // namespace

LONG ShellEventsOf(TNotificationEvents pEvents) noexcept
{
    if (Contains(pEvents, TNotificationEvent::neUnknown))
        return cAllShellEvents;
    LONG events = 0;
    for (size_t i = 0; i < cShellEvents.size(); ++i)
        if (Contains(pEvents, static_cast<TNotificationEvent>(i)))
            events |= cShellEvents[i];
    return events;
}

TNotificationEvent NotificationEventOf(LONG pShellEvent) noexcept
{
    for (size_t i = 0; i < cShellEvents.size(); ++i)
        if ((cShellEvents[i] & pShellEvent) != 0 && (pShellEvent & ~cShellEvents[i]) == 0)
            return static_cast<TNotificationEvent>(i);
    return TNotificationEvent::neUnknown;
}

ULONG RegisterChangeNotification(const TItemIdListRef& pPidl, bool pRecursive, TNotificationEvents pFilter,
                                 HWND pWindow)
{
    const auto registerEntry = ShellEntryPoints().SHChangeNotifyRegister;
    if (!pPidl || pPidl->IsInvalid() || !registerEntry)
        return 0;
    const SHChangeNotifyEntry entry{pPidl->WindowsPointer(), pRecursive ? TRUE : FALSE};
    const int sources = pRecursive ? SHCNRF_InterruptLevel | SHCNRF_ShellLevel | SHCNRF_RecursiveInterrupt
                                   : SHCNRF_InterruptLevel | SHCNRF_ShellLevel;
    return registerEntry(pWindow, sources, ShellEventsOf(pFilter), cShellNotifyMessage, 1, &entry);
}

void DeregisterChangeNotification(ULONG pHandle) noexcept
{
    const auto deregisterEntry = ShellEntryPoints().SHChangeNotifyDeregister;
    if (pHandle == 0 || !deregisterEntry)
        return;
    try {
        deregisterEntry(pHandle);
    } catch (...) {
    }
}

// ---- TZubShellChangeNotifierList ----

TZubShellChangeNotifierList::TZubShellChangeNotifierList(TZubShellChangeNotifier& pOwner) : fOwner(pOwner)
{
    SetOnAdd([this](const std::wstring& pPath, int pIndex) { ItemAdded(pPath, pIndex); });
    SetOnRemove([this](const std::wstring& pPath, int pIndex) { ItemRemoved(pPath, pIndex); });
}

TZubShellChangeNotifierList::~TZubShellChangeNotifierList()
{
    Stop();
}

ULONG TZubShellChangeNotifierList::HandleOf(int pIndex) const
{
    const ULONG* handle = ObjectAs<ULONG>(pIndex);
    return handle ? *handle : 0;
}

ULONG TZubShellChangeNotifierList::RegisterPath(const std::wstring& pPath)
{
    fStarted = true;
    return RegisterChangeNotification(TZubItemIdList::Create(pPath), fOwner.Recursive(), fOwner.EventFilter(),
                                      fOwner.Handle());
}

void TZubShellChangeNotifierList::ItemAdded(const std::wstring& pPath, int pIndex)
{
    if (fOwner.Enabled())
        PutObject(pIndex, RegisterPath(pPath));
    RemoveEmptyFirstPath(1);
}

void TZubShellChangeNotifierList::ItemRemoved(const std::wstring&, int pIndex)
{
    if (const ULONG handle = HandleOf(pIndex); handle != 0) {
        PutObject(pIndex, ULONG(0));
        DeregisterChangeNotification(handle);
    }
}

void TZubShellChangeNotifierList::RemoveEmptyFirstPath(int pCount)
{
    if (Count() > pCount && Get(0).empty()) {
        BeginUpdate();
        Delete(0);
        EndUpdate();
    }
}

void TZubShellChangeNotifierList::Start()
{
    BeginUpdate();
    for (int i = 0; i < Count(); ++i)
        if (HandleOf(i) == 0)
            PutObject(i, RegisterPath(Get(i)));
    EndUpdate();
    fStarted = true;
}

void TZubShellChangeNotifierList::Stop()
{
    if (!fStarted)
        return;
    fStarted = false;
    BeginUpdate();
    for (int i = 0; i < Count(); ++i)
        ItemRemoved(Get(i), i);
    EndUpdate();
}

void TZubShellChangeNotifierList::Restart()
{
    if (fStarted) {
        Stop();
        Start();
    }
}

void TZubShellChangeNotifierList::Clear()
{
    while (Count() > 0)
        Delete(0);
}

// ---- TZubShellChangeNotifier ----

TZubShellChangeNotifier::TZubShellChangeNotifier()
    : fWindow(std::make_unique<TMessageWindow>(
          [this](UINT pMessage, WPARAM pWParam, LPARAM pLParam) { return WndProc(pMessage, pWParam, pLParam); })),
      fDirectories(std::make_unique<TZubShellChangeNotifierList>(*this))
{
}

TZubShellChangeNotifier::~TZubShellChangeNotifier()
{
    SetEnabled(false);
    // A worker may wait in a call to the main thread that sends to this window.
    if (TMainThread::IsCurrent())
        TMainThread::RunPending();
    fWindow.reset();
    fDirectories.reset();
}

void TZubShellChangeNotifier::SetEnabled(bool pValue)
{
    if (pValue == Enabled())
        return;
    TZubBaseComponent::SetEnabled(pValue);
    if (pValue)
        StartNotification();
    else
        StopNotification();
}

void TZubShellChangeNotifier::DeregisterPidl() noexcept
{
    DeregisterChangeNotification(std::exchange(fPIDLNotifyHandle, 0));
}

void TZubShellChangeNotifier::StartNotification()
{
    if (!ShellEntryPoints().SHChangeNotifyRegister) {
        TZubBaseComponent::SetEnabled(false);
        return;
    }
    if (!Enabled())
        return;
    if (fDirectories->Count() > 0 || fOnChangePIDL || fItemIdList) {
        fDirectories->Start();
    } else {
        fRecursive = true;
        fDirectories->Add(L"");
    }
    if (fItemIdList) {
        // A registration still alive is replaced, not doubled.
        DeregisterPidl();
        fPIDLNotifyHandle = RegisterChangeNotification(fItemIdList, fRecursive, fEventFilter, Handle());
    }
}

void TZubShellChangeNotifier::StopNotification()
{
    DeregisterPidl();
    fDirectories->Stop();
}

void TZubShellChangeNotifier::Clear()
{
    fDirectories->Clear();
    if (Enabled())
        StartNotification();
}

void TZubShellChangeNotifier::SetRecursive(bool pValue)
{
    if (pValue == fRecursive)
        return;
    fRecursive = pValue;
    fDirectories->Restart();
}

void TZubShellChangeNotifier::SetPIDL(TItemIdListRef pValue)
{
    DeregisterPidl();
    if (fDirectories->Count() > 0 && fDirectories->Get(0).empty()) {
        fDirectories->BeginUpdate();
        fDirectories->Delete(0);
        fDirectories->EndUpdate();
    }
    fItemIdList = std::move(pValue);
    if (fItemIdList)
        StartNotification();
}

void TZubShellChangeNotifier::SetEventFilter(TNotificationEvents pValue)
{
    if (pValue == fEventFilter)
        return;
    StopNotification();
    fEventFilter = pValue;
    StartNotification();
}

void TZubShellChangeNotifier::DoChange(TNotificationEvent pEvent, const std::wstring& pPath1,
                                       const std::wstring& pPath2)
{
    if (fOnChange)
        fOnChange(*this, pEvent, pPath1, pPath2);
}

std::optional<LRESULT> TZubShellChangeNotifier::WndProc(UINT pMessage, WPARAM pWParam, LPARAM pLParam)
{
    if (!Enabled() || pMessage != cShellNotifyMessage)
        return std::nullopt;
    const LONG shellEvent = static_cast<LONG>(pLParam) & ~SHCNE_INTERRUPT;
    TNotificationEvent event = NotificationEventOf(shellEvent);
    if (!Contains(fEventFilter, event) || pWParam == 0)
        return 0;
    const auto* pidls = reinterpret_cast<const PCIDLIST_ABSOLUTE*>(pWParam);
    const TItemIdListRef first = CopyOf(pidls[0]);
    const TItemIdListRef second = CopyOf(pidls[1]);
    if (event == TNotificationEvent::neFolderRename && !IsDriveOrShareRoot(first->Path()) &&
        first->CompareTo(second) == 0)
        return 0;
    if (event == TNotificationEvent::neFileChange && TZubSelectionList::IsFolder(first->Path())) {
        event = TNotificationEvent::neFolderUpdate;
        if (!Contains(fEventFilter, event))
            return 0;
    }
    const DWORD now = GetTickCount();
    if (shellEvent == fPrevEvent && fPrevPidl1 && first->CompareTo(fPrevPidl1) == 0 && first->Depth() >= 1 &&
        now - fPrevTicks < cDuplicateWindowMs)
        return 0;
    fPrevEvent = shellEvent;
    fPrevPidl1 = first;
    fPrevTicks = now;
    if (fOnChange) {
        std::wstring path1, path2;
        if (event == TNotificationEvent::neImageListChange)
            path1 = std::to_wstring(reinterpret_cast<uintptr_t>(pidls[1]));
        else if (event != TNotificationEvent::neAssociationChange) {
            path1 = first->Path();
            path2 = second->Path();
        }
        DoChange(event, path1, path2);
    }
    if (fOnChangePIDL)
        fOnChangePIDL(*this, event, first, second);
    return 0;
}

} // namespace zub
