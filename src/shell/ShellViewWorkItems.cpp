#include "shell/ShellViewWorkItems.h"

#include "foundation/threads/ThreadPool.h"
#include "shell/BrowserPictures.h"
#include "shell/Cairnview.h"
#include "shell/CairnviewEnumeration.h"
#include "shell/ShellChangeNotifier.h"
#include "shell/SystemImageList.h"

#include <memory>
#include <mutex>
#include <vector>

namespace zub {

namespace {

TItemIdListRef OwnCopy(const TItemIdListRef& pList)
{
    return pList && !pList->IsInvalid() ? pList->Copy() : pList;
}

/// A new-object notice sent to the notifier's window, with the item lists its WPARAM points to.
struct TObjectNotice {
    TItemIdListRef fObject;
    PCIDLIST_ABSOLUTE fPidls[2];
};

/// Notices whose send timed out. A timed-out send is not taken back: the window still handles it later, so its
/// memory must stay until a later send from the same thread to the same window has been answered, which the
/// window does only after every earlier send of that thread.
struct TParkedNotice {
    DWORD fThread;
    HWND fWindow;
    std::unique_ptr<TObjectNotice> fNotice;
};
std::mutex gParkedLock;
std::vector<TParkedNotice> gParked;

void SendObjectNotice(HWND pWindow, const TItemIdListRef& pObject, bool pIsFolder)
{
    auto notice = std::make_unique<TObjectNotice>(TObjectNotice{pObject, {pObject->WindowsPointer(), nullptr}});
    DWORD_PTR answer = 0;
    const bool answered = SendMessageTimeoutW(pWindow, cShellNotifyMessage, reinterpret_cast<WPARAM>(notice->fPidls),
                                              pIsFolder ? SHCNE_MKDIR : SHCNE_CREATE, SMTO_NORMAL, 5000, &answer) != 0;
    const DWORD thread = GetCurrentThreadId();
    const std::lock_guard guard(gParkedLock);
    if (answered)
        std::erase_if(gParked, [&](const TParkedNotice& pParked) {
            return pParked.fThread == thread && pParked.fWindow == pWindow;
        });
    else if (IsWindow(pWindow))
        gParked.push_back(TParkedNotice{thread, pWindow, std::move(notice)});
}

/// Sleeps pMs in short steps; false as soon as pItem is terminated.
bool SleepUnlessTerminated(const TBasicWorkItem& pItem, DWORD pMs)
{
    constexpr DWORD cStep = 50;
    for (DWORD slept = 0; slept < pMs; slept += cStep) {
        if (pItem.Terminated())
            return false;
        Sleep(std::min(cStep, pMs - slept));
    }
    return !pItem.Terminated();
}

} // namespace

// ---- TThumbnailWorkItem ----

TThumbnailWorkItem::TThumbnailWorkItem(const TItemIdListRef& pAbsItemIdList, int pWidth, int pHeight,
                                       IThumbnailViewer* pThumbnailViewer, int pIndex, TWorkItemTag pTag,
                                       TWorkItemTag pGroupTag, bool pIconInstead, TColor pBackgroundColor)
    : TViewerWorkItem(pThumbnailViewer, pTag, pGroupTag), fWidth(pWidth), fHeight(pHeight),
      fBackgroundColor(pBackgroundColor), fAbsoluteItemIdList(OwnCopy(pAbsItemIdList)), fIndex(pIndex),
      fIconInstead(pIconInstead)
{
}

void TThumbnailWorkItem::DoWork()
{
    try {
        TCairnview browser;
        browser.SetAbsoluteItemIdList(fAbsoluteItemIdList);
        fAbsoluteItemIdList.reset();
        fBitmap = TCairnviewPictures(browser).GetThumbnailBitmap(fWidth, fHeight, fIconInstead, fBackgroundColor);
    } catch (...) {
        fBitmap.Reset();
    }
}

void TThumbnailWorkItem::WorkDone()
{
    IThumbnailViewer* viewer = Viewer();
    if (!viewer || TerminateRequested()) {
        fBitmap.Reset();
        return;
    }
    viewer->ThumbnailReady(std::move(fBitmap), fIndex, Tag());
}

// ---- TIconWorkItem ----

TIconWorkItem::TIconWorkItem(std::wstring pPath, TZubIconTypes pIconType, IIconViewer* pIconViewer, TWorkItemTag pTag,
                             TWorkItemTag pGroupTag)
    : TViewerWorkItem(pIconViewer, pTag, pGroupTag), fPath(std::move(pPath)), fIconType(pIconType)
{
}

TIconWorkItem::TIconWorkItem(const TItemIdListRef& pAbsoluteItemIdList, TZubIconTypes pIconType,
                             IIconViewer* pIconViewer, TWorkItemTag pTag, TWorkItemTag pGroupTag)
    : TViewerWorkItem(pIconViewer, pTag, pGroupTag), fAbsoluteItemIdList(OwnCopy(pAbsoluteItemIdList)),
      fIconType(pIconType)
{
}

void TIconWorkItem::DoWork()
{
    if (!fAbsoluteItemIdList && !fPath.empty())
        fAbsoluteItemIdList = TZubItemIdList::Parse(fPath);
    if (fAbsoluteItemIdList && !fAbsoluteItemIdList->IsInvalid()) {
        if (fIconType & IconTypeBit(TZubIconType::itSelected))
            fSelectedIconIndex =
                TZubSystemImageList::GetIndexFromItemIdList(fAbsoluteItemIdList, TZubImageListSize::si_small, true);
        if (fIconType & IconTypeBit(TZubIconType::itNormal))
            fNormalIconIndex =
                TZubSystemImageList::GetIndexFromItemIdList(fAbsoluteItemIdList, TZubImageListSize::si_small, false);
        if (fIconType & IconTypeBit(TZubIconType::itOverlay)) {
            try {
                TCairnview browser;
                browser.SetAbsoluteItemIdList(fAbsoluteItemIdList);
                fOverlayIconIndex = TCairnviewPictures(browser).GetOverlayIndex();
            } catch (...) {
                fOverlayIconIndex = -1;
            }
        }
    }
    fAbsoluteItemIdList.reset();
}

void TIconWorkItem::WorkDone()
{
    IIconViewer* viewer = Viewer();
    if (!viewer || TerminateRequested())
        return;
    if (fIconType & IconTypeBit(TZubIconType::itNormal))
        viewer->IconReady(fNormalIconIndex, TZubIconType::itNormal, Tag());
    if (fIconType & IconTypeBit(TZubIconType::itSelected))
        viewer->IconReady(fSelectedIconIndex, TZubIconType::itSelected, Tag());
    if (fIconType & IconTypeBit(TZubIconType::itOverlay))
        viewer->IconReady(fOverlayIconIndex, TZubIconType::itOverlay, Tag());
}

// ---- TGetShellObjectNameWorkItem ----

TGetShellObjectNameWorkItem::TGetShellObjectNameWorkItem(std::wstring pPath,
                                                         IShellObjectNameViewer* pShellObjectNameViewer,
                                                         TWorkItemTag pTag, TWorkItemTag pGroupTag)
    : TViewerWorkItem(pShellObjectNameViewer, pTag, pGroupTag), fPath(std::move(pPath))
{
}

void TGetShellObjectNameWorkItem::DoWork()
{
    try {
        TCairnview browser;
        browser.SetShowErrorMessages(false);
        browser.SetObjectName(fPath);
        fShellObjectName = browser.GetShellObjectName(false);
    } catch (const ECairnviewError&) {
        fShellObjectName = fPath;
    }
}

void TGetShellObjectNameWorkItem::WorkDone()
{
    if (IShellObjectNameViewer* viewer = Viewer())
        viewer->ShellObjectNameReady(*this);
}

// ---- TShellFolderEnumeratorWorkItem ----

std::shared_ptr<TShellFolderEnumeratorWorkItem>
TShellFolderEnumeratorWorkItem::Create(TZubShellChangeNotifier& pShellChangeNotifier, const TCairnview& pCairnview)
{
    auto item = std::make_shared<TShellFolderEnumeratorWorkItem>(pShellChangeNotifier, pCairnview);
    if (TWorkerThreadPool* pool = GlobalThreadPool())
        pool->AddWorkItem(item);
    return item;
}

TShellFolderEnumeratorWorkItem::TShellFolderEnumeratorWorkItem(TZubShellChangeNotifier& pShellChangeNotifier,
                                                               const TCairnview& pCairnview)
    : fShellChangeNotifierHandle(pShellChangeNotifier.Handle()), fSettings{pCairnview.ShowErrorMessages(),
                                                                           pCairnview.FileSystemOnly(),
                                                                           pCairnview.Filter(),
                                                                           OwnCopy(pCairnview.FolderIdList())}
{
    SetGroupTag(reinterpret_cast<TWorkItemTag>(pCairnview.Owner()));
}

TShellFolderEnumeratorWorkItem::~TShellFolderEnumeratorWorkItem() = default;

std::unique_ptr<TCairnview> TShellFolderEnumeratorWorkItem::MakeBrowser() const
{
    // No owner: the asking control's window belongs to the main thread and may be gone while the walk runs.
    auto browser = std::make_unique<TCairnview>();
    browser->SetShowErrorMessages(fSettings.ShowErrorMessages);
    browser->SetFileSystemOnly(fSettings.FileSystemOnly);
    browser->SetFilter(fSettings.Filter);
    browser->SetFolderIdList(fSettings.Folder);
    return browser;
}

void TShellFolderEnumeratorWorkItem::DoWork()
{
    try {
        fCairnview = MakeBrowser();
        Walk(*fCairnview);
    } catch (...) {
        if (!Terminated())
            throw;
    }
    fCairnview.reset();
}

void TShellFolderEnumeratorWorkItem::Walk(TCairnview& pBrowser)
{
    int previous = 0;
    for (int pass = 1; pass <= cMaxPasses; ++pass) {
        if (pass > 1 && !SleepUnlessTerminated(*this, cPauseMs))
            return;
        fPasses = pass;
        int count = 0;
        const ULONGLONG start = GetTickCount64();
        while (!Terminated() && pBrowser.Next()) {
            ++count;
            const TItemIdListRef object = pBrowser.AbsoluteItemIdList();
            if (!object || object->IsInvalid())
                continue;
            // As the shell tells of a new object; bounded, so that a main thread that waits for the pool does not
            // hold the walk for ever.
            SendObjectNotice(fShellChangeNotifierHandle, object, pBrowser.IsFolder());
        }
        if (GetTickCount64() - start > cSlowPassMs || (count >= 1 && count <= previous && pass >= 4))
            return;
        previous = count;
    }
}

void InstallSlowFolderEnumerator(bool pInstall)
{
    if (!pInstall) {
        SetSlowFolderEnumerator(nullptr);
        return;
    }
    SetSlowFolderEnumerator([](TZubShellChangeNotifier& pNotifier, const TCairnview& pBrowser) {
        TShellFolderEnumeratorWorkItem::Create(pNotifier, pBrowser);
    });
}

} // namespace zub
