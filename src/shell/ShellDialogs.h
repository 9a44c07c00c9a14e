// The shell's own dialogs as components: choosing a folder (the item dialog where it can serve, the classic
// browse-for-folder dialog otherwise) and running one copy, move, delete or rename through the shell's file
// operation with its progress and confirmations. Main thread only.
#pragma once

#include "foundation/files/PathList.h"
#include "platform/runtime/EnumSet.h"
#include "shell/ItemIdList.h"
#include "shell/ShellLink.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace zub {

class TWidget;

enum class TZubBrowseFlag {
    bfNewDialogStyle,
    bfFileSystemOnly,
    bfBrowseIncludeFiles,
    bfEditBox,
    bfBrowseForComputer,
    bfReturnInvalidPath
};
ZUB_ENUM_INFO(TZubBrowseFlag, bfNewDialogStyle, bfFileSystemOnly, bfBrowseIncludeFiles, bfEditBox, bfBrowseForComputer,
              bfReturnInvalidPath)
using TZubBrowseFlags = TEnumSet<TZubBrowseFlag>;

/// The BIF_ flags of the classic dialog for a set of options.
UINT BrowseInfoFlags(TZubBrowseFlags pOptions) noexcept;
/// The FOS_ options of the item dialog: its defaults pDefaults adjusted for a set of options.
DWORD ItemDialogOptions(DWORD pDefaults, TZubBrowseFlags pOptions) noexcept;

/// The window that owns a dialog started for pOwner: the window of the form or frame found by following the owners
/// up from pOwner, else the main form's window, else the application's, else none.
HWND DialogOwnerWindow(TWidget* pOwner);

/// The control that a component belongs to without being owned by it; forgotten when the control is freed.
class TComponentOwner {
public:
    explicit TComponentOwner(TWidget* pOwner);
    ~TComponentOwner();
    TComponentOwner(const TComponentOwner&) = delete;
    TComponentOwner& operator=(const TComponentOwner&) = delete;
    TWidget* Get() const noexcept { return fOwner; }

private:
    TWidget* fOwner;
};

/// The base of the suite's dialog components: the owner control, the version text and the events around showing.
class TZubBaseDialog {
public:
    using TDialogEvent = std::function<void(TZubBaseDialog& pSender)>;

    explicit TZubBaseDialog(TWidget* pOwner = nullptr) : fOwner(pOwner) {}
    virtual ~TZubBaseDialog() = default;
    TZubBaseDialog(const TZubBaseDialog&) = delete;
    TZubBaseDialog& operator=(const TZubBaseDialog&) = delete;

    TWidget* Owner() const noexcept { return fOwner.Get(); }
    /// The class name, a blank and the version number.
    std::wstring Version() const;
    /// Raised before the dialog opens and after it closed.
    void SetOnShow(TDialogEvent pHandler) { fOnShow = std::move(pHandler); }
    void SetOnClose(TDialogEvent pHandler) { fOnClose = std::move(pHandler); }

    /// Shows the dialog owned by DialogOwnerWindow(Owner()); true when the user confirmed.
    bool Execute() { return Execute(DialogOwnerWindow(Owner())); }
    virtual bool Execute(HWND pParentWnd) = 0;

protected:
    virtual std::wstring_view ClassName() const noexcept = 0;
    void DoShow();
    void DoClose();

private:
    TComponentOwner fOwner;
    TDialogEvent fOnShow;
    TDialogEvent fOnClose;
};

/// The state and logic of the folder dialog. The folder last chosen in any of them (process-wide) is where the next
/// one starts.
class TZubBaseBrowseDialog : public TZubBaseDialog {
public:
    static constexpr std::wstring_view cClassName = L"TZubBaseBrowseDialog";
    using TChangeEvent = std::function<void(TZubBaseBrowseDialog& pSender)>;
    static inline const TZubBrowseFlags cDefaultOptions{TZubBrowseFlag::bfNewDialogStyle, TZubBrowseFlag::bfEditBox};

    explicit TZubBaseBrowseDialog(TWidget* pOwner = nullptr);

    using TZubBaseDialog::Execute;
    bool Execute(HWND pParentWnd) override;

    /// The path of ItemIdList; '' without one.
    std::wstring Path() const;
    /// '' means the Computer folder, "\\*" the network; a path the shell cannot parse gives an invalid list.
    void SetPath(std::wstring_view pValue);
    /// SF_INVALID without a list.
    TZubShellFolder SpecialFolder() const;
    void SetSpecialFolder(TZubShellFolder pValue);
    /// The current and finally chosen folder; after a cancel, the list of no object.
    const TItemIdListRef& ItemIdList() const noexcept { return fItemIdList; }
    void SetItemIdList(const TItemIdListRef& pValue);

    /// The text above the tree of the classic dialog.
    const std::wstring& Title() const noexcept { return fTitle; }
    void SetTitle(std::wstring pValue) { fTitle = std::move(pValue); }
    /// The caption of the dialog window; applied at once while the classic dialog is shown.
    const std::wstring& WindowTitle() const noexcept { return fWindowTitle; }
    void SetWindowTitle(std::wstring pValue);
    /// The caption of the OK button; '' keeps the dialog's own.
    const std::wstring& DialogButtonCaption() const noexcept { return fDialogButtonCaption; }
    void SetDialogButtonCaption(std::wstring pValue);
    bool OKButtonEnabled() const noexcept { return fOKButtonEnabled; }
    void SetOKButtonEnabled(bool pValue);
    /// While the classic dialog is shown the window's actual position; otherwise the stored value (-1: centred).
    int DialogLeft() const;
    int DialogTop() const;
    void SetDialogLeft(int pValue);
    void SetDialogTop(int pValue);
    /// The root of the classic dialog.
    TZubShellFolder RootedAt() const noexcept { return fRootedAt; }
    void SetRootedAt(TZubShellFolder pValue) noexcept { fRootedAt = pValue; }
    /// A folder used as root instead of RootedAt; setting any value switches RootedAt to SF_FILESYSTEMFOLDER.
    const std::wstring& RootedAtFileSystemFolder() const noexcept { return fRootedAtFileSystemFolder; }
    void SetRootedAtFileSystemFolder(std::wstring pValue);
    /// Normalised: the new style needs the edit box (taking the box away takes the style away, asking for the
    /// style alone adds the box), and browsing for computers drops the new style.
    TZubBrowseFlags Options() const noexcept { return fOptions; }
    void SetOptions(TZubBrowseFlags pValue);
    /// The user typed a path that the shell rejected (classic dialog).
    bool ReturnInvalidPathEnteredInDialog() const noexcept { return fReturnInvalidPathEnteredInDialog; }
    /// The selection in the classic dialog changed.
    void SetOnChange(TChangeEvent pHandler) { fOnChange = std::move(pHandler); }

    /// The item dialog serves: Vista or later, rooted at the desktop, new style, no files or computers, and no
    /// server core installation.
    bool UsesItemDialog() const;
    /// The classic dialog's window while it is shown, else null.
    HWND DialogHandle() const noexcept { return fDialogHandle; }

    /// The folder last chosen in any browse dialog; the list of no object at first.
    static TItemIdListRef LastChosenFolder();
    /// Forgets it (process shutdown).
    static void ResetLastChosenFolder() noexcept;

protected:
    std::wstring_view ClassName() const noexcept override { return cClassName; }

private:
    static int CALLBACK BrowseCallbackProc(HWND pWindow, UINT pMessage, LPARAM pParam, LPARAM pData);
    /// std::nullopt when the item dialog cannot be made, so that the classic one serves.
    std::optional<bool> ExecuteItemDialog(HWND pParentWnd);
    bool ExecuteClassicDialog(HWND pParentWnd);
    /// The classic dialog's messages; answers 0.
    int BrowseCallback(HWND pWindow, UINT pMessage, LPARAM pParam);
    static void Remember(const TItemIdListRef& pList);
    void PositionDialog();

    std::wstring fTitle;
    TZubShellFolder fRootedAt = TZubShellFolder::SF_DESKTOP;
    HWND fDialogHandle = nullptr;
    /// What the classic dialog selects when it opens: ItemIdList made anew below the dialog's root just before it is
    /// shown; null to select ItemIdList itself.
    TPidl fStartSelection;
    int fDialogTop = -1;
    int fDialogLeft = -1;
    bool fOKButtonEnabled = true;
    TChangeEvent fOnChange;
    std::wstring fWindowTitle;
    std::wstring fDialogButtonCaption;
    TZubBrowseFlags fOptions = cDefaultOptions;
    std::wstring fRootedAtFileSystemFolder;
    bool fReturnInvalidPathEnteredInDialog = false;
    TItemIdListRef fItemIdList;
};

/// Lets the user pick a folder.
class TZubBrowseForFolder final : public TZubBaseBrowseDialog {
public:
    static constexpr std::wstring_view cClassName = L"TZubBrowseForFolder";
    using TZubBaseBrowseDialog::TZubBaseBrowseDialog;

protected:
    std::wstring_view ClassName() const noexcept override { return cClassName; }
};

enum class TZubOperationType { otCopy, otDelete, otMove, otRename };
ZUB_ENUM_INFO(TZubOperationType, otCopy, otDelete, otMove, otRename)

enum class TZubShowOption {
    soAllowUndo,
    soFilesOnly,
    soNoConfirmation,
    soNoConfirmMkDir,
    soNoErrorUI,
    soRenameCollision,
    soSilent,
    soSimpleProgress
};
ZUB_ENUM_INFO(TZubShowOption, soAllowUndo, soFilesOnly, soNoConfirmation, soNoConfirmMkDir, soNoErrorUI,
              soRenameCollision, soSilent, soSimpleProgress)
using TZubShowOptions = TEnumSet<TZubShowOption>;

/// The FO_ code of an operation and the FOF_ flags of a set of options.
UINT ShellOperationCode(TZubOperationType pOperation) noexcept;
FILEOP_FLAGS ShellOperationFlags(TZubShowOptions pOptions) noexcept;

/// Runs the shell's file operation (SHFileOperationW); replaced in tests to see the record the shell gets.
using TShellFileOperationRunner = std::function<int(SHFILEOPSTRUCTW& pOperation)>;
/// An empty runner restores the shell's own.
void SetShellFileOperationRunner(TShellFileOperationRunner pRunner);

/// One copy, move, delete or rename of a list of paths with the shell's own progress and confirmations.
class TZubFileOperation final : public TZubBaseComponent {
public:
    static constexpr std::wstring_view cClassName = L"TZubFileOperation";

    explicit TZubFileOperation(TWidget* pOwner = nullptr);
    ~TZubFileOperation() override;
    TZubFileOperation(const TZubFileOperation&) = delete;
    TZubFileOperation& operator=(const TZubFileOperation&) = delete;

    /// The target folder, or the new name of a rename.
    const std::wstring& Destination() const noexcept { return fDestination; }
    void SetDestination(std::wstring pValue) { fDestination = std::move(pValue); }
    TZubPathList& SourceFiles() noexcept { return fSourceFiles; }
    /// Replaces the paths with those of pValue.
    void SetSourceFiles(const TStringList& pValue);
    TZubOperationType Operation() const noexcept { return fOperation; }
    void SetOperation(TZubOperationType pValue) noexcept { fOperation = pValue; }
    TZubShowOptions Options() const noexcept { return fOptions; }
    void SetOptions(TZubShowOptions pValue) noexcept { fOptions = pValue; }
    /// The title of the simple progress dialog.
    const std::wstring& Title() const noexcept { return fTitle; }
    void SetTitle(std::wstring pValue) { fTitle = std::move(pValue); }
    /// The user cancelled part of the operation.
    bool OperationAborted() const noexcept { return fOperationAborted; }
    void SetOperationAborted(bool pValue) noexcept { fOperationAborted = pValue; }
    /// The shell's result code of the last run; errors are not raised.
    DWORD LastErrorCode() const noexcept { return fLastErrorCode; }

    /// True exactly when the shell answers 0, also when the user aborted part of it (see OperationAborted).
    bool Execute() { return Execute(DialogOwnerWindow(fOwner.Get())); }
    bool Execute(HWND pParentWnd);

protected:
    std::wstring_view ClassName() const noexcept override { return cClassName; }

private:
    TComponentOwner fOwner;
    std::wstring fDestination;
    TZubPathList fSourceFiles;
    TZubOperationType fOperation = TZubOperationType::otCopy;
    TZubShowOptions fOptions;
    bool fOperationAborted = false;
    DWORD fLastErrorCode = 0;
    std::wstring fTitle;
};

} // namespace zub
