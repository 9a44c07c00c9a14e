// The work items with which the shell controls ask for what would make them wait on the main thread: drive space,
// path existence and check states, each handed back on the main thread to a one-method viewer that the asking control
// implements; and a method run after a delay.
#pragma once

#include "foundation/threads/WorkItem.h"
#include "shell/ItemIdList.h"
#include "shell/SelectionList.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace zub {

class TCheckBoxWorkItem;
class TGetShellObjectNameWorkItem;
class TPathExistsWorkItem;

enum class TZubIconType { itNormal, itOverlay, itSelected };
/// Bit 0 normal, bit 1 overlay, bit 2 selected.
using TZubIconTypes = uint8_t;
constexpr TZubIconTypes IconTypeBit(TZubIconType pType) noexcept
{
    return static_cast<TZubIconTypes>(1u << static_cast<unsigned>(pType));
}

// The viewers: each is called on the main thread, and never once its item was terminated.
class IThumbnailViewer {
public:
    virtual ~IThumbnailViewer() = default;
    /// The viewer owns pBitmap.
    virtual void ThumbnailReady(TGdiObjectHandle pBitmap, int pIndex, TWorkItemTag pTag) = 0;
};
class IIconViewer {
public:
    virtual ~IIconViewer() = default;
    virtual void IconReady(int pIconIndex, TZubIconType pIconType, TWorkItemTag pTag) = 0;
};
class IDiskSpaceViewer {
public:
    virtual ~IDiskSpaceViewer() = default;
    virtual void DiskSpaceReady(const std::wstring& pPath, int64_t pTotalSpace, int64_t pFreeSpace) = 0;
};
class IPathExistsViewer {
public:
    virtual ~IPathExistsViewer() = default;
    virtual void PathExistsReady(TPathExistsWorkItem& pItem) = 0;
};
class IShellObjectNameViewer {
public:
    virtual ~IShellObjectNameViewer() = default;
    virtual void ShellObjectNameReady(TGetShellObjectNameWorkItem& pItem) = 0;
};
class ICheckBoxViewer {
public:
    virtual ~ICheckBoxViewer() = default;
    virtual void CheckStateReady(TCheckBoxWorkItem& pItem) = 0;
};

/// An item that reports to a viewer: it carries the requesting control's tags, and terminating it lets the viewer go.
template <class TViewer>
class TViewerWorkItem : public TBasicWorkItem {
public:
    void Terminate() override
    {
        TBasicWorkItem::Terminate();
        fViewer = nullptr;
    }

protected:
    TViewerWorkItem(TViewer* pViewer, TWorkItemTag pTag, TWorkItemTag pGroupTag) : fViewer(pViewer)
    {
        SetTag(pTag);
        SetGroupTag(pGroupTag);
        SetOnWorkDone([this] { WorkDone(); });
    }
    /// Main thread, after DoWork.
    virtual void WorkDone() = 0;
    /// Null once terminated.
    TViewer* Viewer() const noexcept { return fViewer; }

private:
    std::atomic<TViewer*> fViewer;
};

class TCalculateSpaceWorkItem : public TViewerWorkItem<IDiskSpaceViewer> {
public:
    TCalculateSpaceWorkItem(std::wstring pPath, IDiskSpaceViewer* pDiskSpaceViewer, TWorkItemTag pTag,
                            TWorkItemTag pGroupTag);
    void DoWork() override;
    /// The total and free bytes of the drive of pPath; -1 for both when it does not answer.
    static void CalculateDriveSpace(std::wstring_view pPath, int64_t& pTotalSpace, int64_t& pFreeSpace);

protected:
    void WorkDone() override;

private:
    std::wstring fPath;
    int64_t fTotalSpace = -1;
    int64_t fFreeSpace = -1;
};

class TPathExistsWorkItem : public TViewerWorkItem<IPathExistsViewer> {
public:
    TPathExistsWorkItem(std::wstring pPath, IPathExistsViewer* pPathExistsViewer, TWorkItemTag pTag,
                        TWorkItemTag pGroupTag);
    /// A bare server name counts as existing.
    void DoWork() override;
    const std::wstring& Path() const noexcept { return fPath; }
    bool Exists() const noexcept { return fExists; }

protected:
    void WorkDone() override;

private:
    std::wstring fPath;
    bool fExists = false;
};

/// Reads a copy of the selection and of the item list taken when it is made, so that neither can change or go away
/// under the worker.
class TCheckBoxWorkItem : public TViewerWorkItem<ICheckBoxViewer> {
public:
    /// Main thread; the item reads pSelectionList's snapshot, which items made before a change share.
    TCheckBoxWorkItem(const TItemIdListRef& pPidl, TZubSelectionList& pSelectionList, ICheckBoxViewer* pCheckBoxViewer,
                      TWorkItemTag pTag, TWorkItemTag pGroupTag);
    /// Any failure gives ssDisabled.
    void DoWork() override;
    TZubSelectionState CheckState() const noexcept { return fSelectionState; }
    bool IsSubItemOf() const noexcept { return fIsSubItemOf; }
    const TItemIdListRef& PIDL() const noexcept { return fPIDL; }
    /// Whether the item answers for pSnapshot, the state of the selection that it reads.
    bool Reads(const std::shared_ptr<TZubSelectionList>& pSnapshot) const noexcept
    {
        return fSelectionList == pSnapshot;
    }

protected:
    void WorkDone() override;

private:
    TItemIdListRef fPIDL;
    bool fIsSubItemOf = false;
    TZubSelectionState fSelectionState = TZubSelectionState::ssDisabled;
    std::shared_ptr<TZubSelectionList> fSelectionList;
};

/// Runs a method after a delay: on the worker itself when asynchronous, else queued to the main thread (the worker
/// does not wait). A terminated one never runs it.
class TDelayedProcedure : public TBasicWorkItem {
public:
    /// Queues the item on the program-wide pool; nobody needs to keep it.
    static std::shared_ptr<TDelayedProcedure> Create(std::function<void()> pMethod, int pDelay,
                                                     bool pExecuteAsynchronous);
    TDelayedProcedure(std::function<void()> pMethod, int pDelay, bool pExecuteAsynchronous);
    void DoWork() override;

private:
    static constexpr int cStepMs = 50;

    int fDelay;
    std::function<void()> fMethod;
    bool fExecuteAsynchronous;
};

} // namespace zub
