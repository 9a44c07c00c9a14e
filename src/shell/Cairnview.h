// The non-visual browser of the shell namespace: one current folder and, inside it, one current object, walked,
// named, asked for attributes and UI objects, and given the shell's context menus and verbs. The shell controls
// keep one each; path tests and the history make short-lived ones.
#pragma once

#include "foundation/files/PathList.h"
#include "platform/runtime/EnumSet.h"
#include "platform/runtime/Exception.h"
#include "shell/ItemIdList.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace zub {

class TMenuItem;
class TPopupMenu;
class TWidget;
class TCairnview;
class TZubShellChangeNotifier;
class TZubSystemImageList;

/// A shell failure of the browser or of the shell controls.
class ECairnviewError : public EException {
public:
    ZUB_EXCEPTION_CLASS(ECairnviewError)
    using EException::EException;
};

enum class TEnumResult { sbnNoMoreItems, sbnOK, sbnAsync };

enum class TZubShellShowOption {
    soShowNethood,
    soShowRecycleBin,
    soShowErrorMessages,
    soShowHidden,
    soShowFiles,
    soShowContextMenuOnTop,
    soColorCompressed,
    soColorEncrypted,
    soFileSystemOnly,
    soNoFillOnStartup,
    soShowShellNames
};
ZUB_ENUM_INFO(TZubShellShowOption, soShowNethood, soShowRecycleBin, soShowErrorMessages, soShowHidden, soShowFiles,
              soShowContextMenuOnTop, soColorCompressed, soColorEncrypted, soFileSystemOnly, soNoFillOnStartup,
              soShowShellNames)
using TZubShellShowOptions = TEnumSet<TZubShellShowOption>;

enum class THasSubFolders { hsfUnknown, hsfYes, hsfNo };

/// Called with the verb; clearing pExecute keeps it from running.
using TOnContextMenuSelectEvent = std::function<void(const std::wstring& pCommand, bool& pExecute)>;
/// Called with the verb and the full paths it would act on; clearing pAllowExecute keeps it from running.
using TOnBeforeShellCommand =
    std::function<void(TCairnview& pSender, const std::wstring& pCommand, TZubPathList& pPaths, bool& pAllowExecute)>;
using TNotifyHandler = std::function<void(TCairnview& pSender)>;

/// Shows a menu handle modally at a screen point for an owner window and returns the chosen command (0 for none);
/// the system's TrackPopupMenu unless a test has put another in its place.
using TMenuTracker = std::function<UINT(HMENU pMenu, POINT pPoint, HWND pOwner)>;
void SetMenuTracker(TMenuTracker pTracker);
/// Gives the browsers their objects' context menus in place of the shell (tests); an empty source restores it.
using TContextMenuSource = std::function<TComPtr<IContextMenu>(TCairnview& pBrowser)>;
void SetContextMenuSource(TContextMenuSource pSource);
/// Shows the system's dialog that connects a network drive (WNetConnectionDialog); replaced in tests, an empty
/// dialog restores the system's.
using TNetConnectionDialog = std::function<DWORD(HWND pOwner, DWORD pResourceType)>;
void SetNetConnectionDialog(TNetConnectionDialog pDialog);

/// The browser. Used by one thread at a time; it holds COM interfaces of the thread that bound them.
class TCairnview {
public:
    static constexpr std::wstring_view cClassName = L"TCairnview";
    /// Results of the menus: the shell menu could not be built.
    static constexpr std::wstring_view cMenuError = L"__ERROR__";

    /// No folder, no object; pOwner (optional) lends its window to the shell's dialogs.
    explicit TCairnview(TWidget* pOwner = nullptr);
    /// Options, filter, folder and events of pCopyFrom (null: a fresh browser); the current object is not copied.
    static std::unique_ptr<TCairnview> CopyFrom(const TCairnview* pCopyFrom);
    /// A fresh browser whose object is pObjectPath.
    static std::unique_ptr<TCairnview> ForObject(std::wstring_view pObjectPath);
    TCairnview(const TCairnview&) = delete;
    TCairnview& operator=(const TCairnview&) = delete;
    ~TCairnview();

    // Folder and object.
    std::wstring Folder();
    void SetFolder(std::wstring_view pValue);
    const TItemIdListRef& FolderIdList() const noexcept { return fFolderIdList; }
    void SetFolderIdList(const TItemIdListRef& pValue);
    const TItemIdListRef& ItemIdList() const noexcept { return fItemIdList; }
    void SetItemIdList(const TItemIdListRef& pValue);
    TItemIdListRef AbsoluteItemIdList();
    void SetAbsoluteItemIdList(const TItemIdListRef& pList);
    /// Bound on first use; may raise ECairnviewError.
    TComPtr<IShellFolder> ShellFolder();
    void SetShellFolder(TComPtr<IShellFolder> pValue);
    TZubShellFolder SpecialFolder();
    void SetSpecialFolder(TZubShellFolder pValue);
    TZubShellFolder SpecialObject() { return IsSpecialObject(); }
    void SetSpecialObject(TZubShellFolder pValue);
    std::wstring FullPath();
    void SetFullPath(std::wstring_view pValue) { SetObjectName(pValue); }
    std::wstring ObjectName();
    /// A name of the current folder, or a full path (which sets the folder too).
    void SetObjectName(std::wstring_view pValue);
    std::wstring Version() const;

    // Options.
    bool FileSystemOnly() const noexcept { return fFileSystemOnly; }
    void SetFileSystemOnly(bool pValue) noexcept { fFileSystemOnly = pValue; }
    bool ShowErrorMessages() const noexcept { return fShowErrorMessages; }
    void SetShowErrorMessages(bool pValue) noexcept { fShowErrorMessages = pValue; }
    bool ShowContextMenuOnTop() const noexcept { return fShowContextMenuOnTop; }
    void SetShowContextMenuOnTop(bool pValue) noexcept { fShowContextMenuOnTop = pValue; }
    /// Forbids "delete", "cut" and "paste" from the shown menu.
    bool ReadOnly() const noexcept { return fReadOnly; }
    void SetReadOnly(bool pValue) noexcept { fReadOnly = pValue; }
    bool AsyncContextMenuOperations() const noexcept { return fAsyncContextMenuOperations; }
    void SetAsyncContextMenuOperations(bool pValue) noexcept { fAsyncContextMenuOperations = pValue; }
    /// Names of the current folder or absolute paths; consumed by the menus and verbs.
    TStringList& MultiObjects() noexcept { return *fMultiObjects; }
    void SetMultiObjects(std::unique_ptr<TStringList> pValue);
    TWidget* Owner() const noexcept { return fOwner; }

    // Events.
    void SetOnRename(TNotifyHandler pHandler) { fOnRename = std::move(pHandler); }
    void SetOnContextMenuSelect(TOnContextMenuSelectEvent pHandler) { fOnContextMenuSelect = std::move(pHandler); }
    void SetOnBeforeShellCommand(TOnBeforeShellCommand pHandler) { fOnBeforeShellCommand = std::move(pHandler); }
    const TOnBeforeShellCommand& OnBeforeShellCommand() const noexcept { return fOnBeforeShellCommand; }

    // The current object.
    bool IsFolder();
    bool IsFileSystemFolder();
    bool HasSubFolders();
    bool IsHidden() { return GetAttributes(SFGAO_HIDDEN) != 0; }
    bool IsLink() { return GetAttributes(SFGAO_LINK) != 0; }
    bool IsDrive();
    bool CanRename();
    /// The requested SFGAO bits that the object has; 0 without an object or on failure.
    ULONG GetAttributes(ULONG pAttributes);
    std::wstring GetShellObjectName(bool pInFolderName);
    /// The target path of a link to an existing object; '' otherwise.
    std::wstring IsLinkToFolder();
    TZubShellFolder IsSpecialObject();
    bool SelectParent();
    bool BrowseObject();
    bool ShowNetConnectionDialog();
    bool CheckIfValid(bool pFolderOnly);
    /// Local time of the last write as the shell reports it; 0 when unknown.
    double GetLastChangeDate();
    /// -1 when the file is not found.
    int64_t GetFileSize();

    // Enumeration, filter and show options.
    /// Makes the next object that passes the filter current; false at the end of the folder.
    bool Next();
    /// Hands slow folders to a work item that reports to the notifier; otherwise one step.
    TEnumResult Next(TZubShellChangeNotifier* pChangeNotifier);
    bool FilterMatch();
    bool ShowObjectAccordingShowOptions(TZubShellShowOptions pShowOptions);
    std::wstring Filter() const;
    void SetFilter(std::wstring_view pValue);

    // Context menus and verbs.
    /// Shows the shell menu of the object(s) merged with pMenu (optional) at a screen point; the verb that ran,
    /// cMenuError when the shell menu cannot be built, or ''.
    std::wstring ShowContextMenu(POINT pPoint, TPopupMenu* pMenu, TMenuItem* pShellMenuAnchor = nullptr);
    /// The same with the items of the menu that holds pShellMenuAnchor.
    std::wstring ShowContextMenu(POINT pPoint, TMenuItem& pShellMenuAnchor);
    std::wstring ShowBackgroundMenu(POINT pPoint, TPopupMenu* pMenu);
    void QueryBackgroundMenu(POINT pPoint);
    /// False with the failure as the last error; CLIPBRD_E_CANT_OPEN when copy or cut found the clipboard held
    /// open by another program for as long as a copy waits.
    bool InvokeContextMenuCommand(std::wstring_view pVerb);
    bool InvokeDefaultContextMenuCommand(const TStringList& pPaths);
    /// Renames the object; pNewName becomes the name the shell shows afterwards.
    bool RenameObject(std::wstring& pNewName);
    /// The window procedure of the callback window; the shell controls pass their menu messages here too.
    std::optional<LRESULT> HandlePopupMessages(UINT pMessage, WPARAM pWParam, LPARAM pLParam);

    // UI objects.
    /// The shell UI object of the object or of the selection; null on failure (HRESULT as the last error).
    TComPtr<IUnknown> GetUIObject(REFIID pInterface);
    template <class T>
    TComPtr<T> GetUIObjectAs()
    {
        TComPtr<IUnknown> object = GetUIObject(__uuidof(T));
        return object ? object.TryAs<T>() : TComPtr<T>();
    }
    std::wstring GetInfoTip(bool pUseSlowInfoTip);
    bool NeedsMultiRootMenu();
    /// The combined menu of objects on different roots; null when the shell cannot build it or when it would not
    /// act on exactly pPaths.
    TComPtr<IContextMenu> CreateMultiRootContextMenu(TStringList& pPaths, HWND pOwner);

    // Internal operations, open to the controls of the suite.
    HWND GetUIOwnerWindow(bool pAlways);
    bool FetchFindData();
    void ResetObjectCache() noexcept;
    std::wstring GetNetworkObjectName();
    std::unique_ptr<TZubPathList> GetObjectPaths();
    bool DoContextMenuSelect(const std::wstring& pVerb);
    bool DoBeforeShellCommand(const std::wstring& pVerb);
    HRESULT InvokeShellCommand(IContextMenu* pMenu, const std::wstring& pVerb, int pCommand);

private:
    bool HasObject() const noexcept { return fItemIdList && !fItemIdList->IsInvalid(); }
    /// Gives pAbsolute, the list of the current object, the path that the bound folder knows for it.
    void TellPathOfObject(IItemIdList& pAbsolute);
    void ClearObject();
    void DropEnumeration() noexcept { fObjects.Reset(); }
    /// Finds pName among the folder's objects from its first one; pRealNamesOnly ignores display names.
    bool SelectByEnumeration(std::wstring_view pName, bool pRealNamesOnly);
    void SetChildName(std::wstring_view pValue, bool pRealNamesOnly);
    bool NextStep();
    bool PassesFileSystemOnly();
    TComPtr<IContextMenu> ObjectsContextMenu();
    bool InvokeVerb(std::wstring_view pVerb, HRESULT& pFailure);
    /// Runs the shell's copy or cut until it reached the clipboard, or the clipboard stayed busy too long.
    HRESULT InvokeClipboardVerb(IContextMenu* pMenu, const std::wstring& pVerb);
    std::wstring TrackShellContextMenu(POINT pPoint, TPopupMenu& pPopup, TMenuItem* pAnchor);
    /// Tracks pMenu owned by a callback window that passes the menu messages to HandlePopupMessages.
    UINT TrackWithCallbackWindow(HMENU pMenu, POINT pPoint);
    TComPtr<IContextMenu> BackgroundContextMenu();
    std::vector<TPidl> SelectionItemLists(std::wstring& pMultiLevelPaths);

    TWidget* fOwner;
    TItemIdListRef fFolderIdList;
    TComPtr<IShellFolder> fShellFolder;
    TItemIdListRef fItemIdList;
    TItemIdListRef fAbsoluteIdList;
    TComPtr<IEnumIDList> fObjects;
    bool fFileSystemOnly = false;
    std::unique_ptr<TStringList> fMultiObjects;
    TStringList fFilter;
    TComPtr<IContextMenu2> fActiveContextMenu;
    TPopupMenu* fActivePopupMenu = nullptr;
    WIN32_FIND_DATAW fFindData{};
    TNotifyHandler fOnRename;
    TOnContextMenuSelectEvent fOnContextMenuSelect;
    TOnBeforeShellCommand fOnBeforeShellCommand;
    bool fReadOnly = false;
    THasSubFolders fHasSubFolders = THasSubFolders::hsfUnknown;
    bool fShowErrorMessages = true;
    bool fShowContextMenuOnTop = false;
    HWND fContextMenuCallbackWnd = nullptr;
    bool fAsyncContextMenuOperations = true;
};

/// The unit's shared state: the desktop folder and the drive root of the Windows folder. Main
/// thread, once, after InitializeShellApi; raises ECairnviewError when the shell cannot be opened.
void InitializeCairnview();
void FinalizeCairnview() noexcept;
/// "C:\" for a Windows folder on C:; '' before InitializeCairnview.
const std::wstring& WindowsDriveRoot() noexcept;

} // namespace zub
