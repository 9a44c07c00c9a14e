// The work items that ask a namespace browser of their own on the worker: thumbnails, icon indexes and display names
// for the shell controls, and the repeated walk of a slow folder for the browser's enumeration.
#pragma once

#include "platform/widgets/WidgetTypes.h"
#include "shell/ShellWorkItems.h"

#include <memory>
#include <string>

namespace zub {

class TCairnview;
class TWidget;
class TZubShellChangeNotifier;

class TThumbnailWorkItem : public TViewerWorkItem<IThumbnailViewer> {
public:
    TThumbnailWorkItem(const TItemIdListRef& pAbsItemIdList, int pWidth, int pHeight,
                       IThumbnailViewer* pThumbnailViewer, int pIndex, TWorkItemTag pTag, TWorkItemTag pGroupTag,
                       bool pIconInstead, TColor pBackgroundColor);
    /// Any failure gives no bitmap.
    void DoWork() override;

protected:
    /// Hands the bitmap to the viewer, or frees it when terminated.
    void WorkDone() override;

private:
    int fWidth;
    int fHeight;
    TColor fBackgroundColor;
    TGdiObjectHandle fBitmap;
    TItemIdListRef fAbsoluteItemIdList;
    int fIndex;
    bool fIconInstead;
};

class TIconWorkItem : public TViewerWorkItem<IIconViewer> {
public:
    TIconWorkItem(std::wstring pPath, TZubIconTypes pIconType, IIconViewer* pIconViewer, TWorkItemTag pTag,
                  TWorkItemTag pGroupTag);
    TIconWorkItem(const TItemIdListRef& pAbsoluteItemIdList, TZubIconTypes pIconType, IIconViewer* pIconViewer,
                  TWorkItemTag pTag, TWorkItemTag pGroupTag);
    void DoWork() override;

protected:
    /// Normal, selected, overlay: each that was asked for.
    void WorkDone() override;

private:
    int fNormalIconIndex = -1;
    int fSelectedIconIndex = -1;
    int fOverlayIconIndex = 0;
    TItemIdListRef fAbsoluteItemIdList;
    std::wstring fPath;
    TZubIconTypes fIconType;
};

class TGetShellObjectNameWorkItem : public TViewerWorkItem<IShellObjectNameViewer> {
public:
    TGetShellObjectNameWorkItem(std::wstring pPath, IShellObjectNameViewer* pShellObjectNameViewer, TWorkItemTag pTag,
                                TWorkItemTag pGroupTag);
    /// The full display name; the path itself when the browser cannot reach it.
    void DoWork() override;
    const std::wstring& Path() const noexcept { return fPath; }
    const std::wstring& ShellObjectName() const noexcept { return fShellObjectName; }

protected:
    void WorkDone() override;

private:
    std::wstring fPath;
    std::wstring fShellObjectName;
};

/// Walks a slow folder again and again on a browser of its own and tells the notifier's window of each object, as
/// the shell would tell of a new one, until the walk stops finding more.
class TShellFolderEnumeratorWorkItem : public TBasicWorkItem {
public:
    static constexpr int cMaxPasses = 10;
    static constexpr DWORD cSlowPassMs = 1500;
    static constexpr DWORD cPauseMs = 3000;

    /// Queues a walk of pCairnview's folder on the program-wide pool; main thread.
    static std::shared_ptr<TShellFolderEnumeratorWorkItem> Create(TZubShellChangeNotifier& pShellChangeNotifier,
                                                                  const TCairnview& pCairnview);
    TShellFolderEnumeratorWorkItem(TZubShellChangeNotifier& pShellChangeNotifier, const TCairnview& pCairnview);
    ~TShellFolderEnumeratorWorkItem() override;
    void DoWork() override;
    /// How many passes the last run made.
    int Passes() const noexcept { return fPasses; }

private:
    /// What the walk takes over from the asking browser, taken on the main thread; the browser itself may be gone
    /// before the walk runs.
    struct TBrowserSettings {
        bool ShowErrorMessages = true;
        bool FileSystemOnly = false;
        std::wstring Filter;
        TItemIdListRef Folder;
    };
    /// The walk's own browser, bound on the worker.
    std::unique_ptr<TCairnview> MakeBrowser() const;
    void Walk(TCairnview& pBrowser);

    HWND fShellChangeNotifierHandle;
    TBrowserSettings fSettings;
    std::unique_ptr<TCairnview> fCairnview;
    int fPasses = 0;
};

/// Lets the browser hand its slow folders to TShellFolderEnumeratorWorkItem; start-up installs it, shutdown takes it.
void InstallSlowFolderEnumerator(bool pInstall);

} // namespace zub
