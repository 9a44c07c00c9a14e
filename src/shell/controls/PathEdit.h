// A compound control for entering one file or folder path: an edit with the shell's auto-completion and, at its
// right end, a square button that opens the file-open dialog (file mode) or the folder dialog (folder mode). It tells
// whether the text names an existing file or folder, and shows a path that does not fit as its hint. Main thread.
#pragma once

#include "platform/widgets/Containers.h"
#include "platform/widgets/ImageList.h"
#include "platform/widgets/StdControls.h"

#include <oleidl.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace zub {

class TPopupMenu;

/// Where a drag over the path edit stands.
enum class TDragState : uint8_t { dsDragEnter, dsDragLeave, dsDragMove };

/// A drag over the edit or the button: what it carries, where it is in the panel's client coordinates, and whether
/// the panel takes it (false until a handler says so).
struct TPathEditDrag {
    IDataObject* Data = nullptr;
    POINT Point{};
    TDragState State = TDragState::dsDragMove;
    bool Accept = false;
};

/// The inner controls' events reach the handlers of this panel, with the panel as sender; only OnChange keeps the
/// edit as sender. Focus entering or leaving the control raises the panel's own OnEnter and OnExit once.
class TZubPathEdit : public TPanel {
public:
    static constexpr std::wstring_view cClassName = L"TZubPathEdit";
    /// The panel is never lower than this, nor than the edit was when made.
    static constexpr int cMinimumHeight = 20;

    TZubPathEdit();
    ~TZubPathEdit() override;
    std::wstring_view ClassName() const noexcept override { return cClassName; }
    /// The class name, a blank and the version number.
    std::wstring Version() const;

    /// The edit's text.
    std::wstring Path() const { return fEdit->Text(); }
    /// Nothing for the same text in other letter case. A path wider than the edit becomes the hint, in place of the
    /// hint of the caller, which comes back once a path fits.
    void SetPath(std::wstring_view pValue);
    /// Folder mode: an existing folder or a drive or share root; file mode: an existing file.
    bool IsValidPath() const;

    bool FolderMode() const noexcept { return fFolderMode; }
    void SetFolderMode(bool pValue) noexcept { fFolderMode = pValue; }
    const std::wstring& DialogTitle() const noexcept { return fDialogTitle; }
    void SetDialogTitle(std::wstring pValue) { fDialogTitle = std::move(pValue); }
    /// The filter of the file dialog: "Name|mask;mask|Name|mask".
    const std::wstring& FileFilter() const noexcept { return fFileFilter; }
    void SetFileFilter(std::wstring pValue) { fFileFilter = std::move(pValue); }
    const std::wstring& DefaultExt() const noexcept { return fDefaultExt; }
    void SetDefaultExt(std::wstring pValue) { fDefaultExt = std::move(pValue); }
    /// The caption of the dialogs' OK button; '' keeps the dialog's own.
    const std::wstring& DialogButtonCaption() const noexcept { return fDialogButtonCaption; }
    void SetDialogButtonCaption(std::wstring pValue) { fDialogButtonCaption = std::move(pValue); }
    /// Where the dialogs start while the edit is empty.
    const std::wstring& InitialDialogPath() const noexcept { return fInitialDialogPath; }
    void SetInitialDialogPath(std::wstring pValue) { fInitialDialogPath = std::move(pValue); }
    /// Also enables or disables the browse button.
    bool OpenDialogButtonEnabled() const noexcept { return fOpenDialogButtonEnabled; }
    void SetOpenDialogButtonEnabled(bool pValue);
    /// The screen's icon font in place of the parent's.
    bool UseSystemFont() const noexcept { return fUseSystemFont; }
    void SetUseSystemFont(bool pValue);
    /// Setting it switches UseSystemFont off.
    void SetParentFont(bool pValue);
    /// The button shows the system's folder icon; without it, "...".
    bool ShowImage() const noexcept { return fButton->Text().empty() && fFolderImage != nullptr; }
    void SetShowImage(bool pValue);
    /// The edit's menu; setting it also gives it to the button while that has none.
    TPopupMenu* PopupMenu() const noexcept { return fEdit->PopupMenu(); }
    void SetPopupMenu(TPopupMenu* pMenu);
    TPopupMenu* PopupMenuButton() const noexcept { return fButton->PopupMenu(); }
    void SetPopupMenuButton(TPopupMenu* pMenu) { fButton->SetPopupMenu(pMenu); }

    void SetEnabled(bool pEnabled) override;
    /// Focuses the edit.
    void SetFocus();
    /// Places the edit and the square button in the client area.
    virtual void ArrangeControls();
    /// Opens the dialog of the mode, as a click on the button does.
    void Browse();

    TEdit& Edit() noexcept { return *fEdit; }
    TButton& Button() noexcept { return *fButton; }
    /// What the edit and the button answer to a drag over them: they pass it on as the panel's events.
    IDropTarget& DropTarget() noexcept { return fDropTarget; }

    /// Asked while a drag is over the edit or the button; the sender is the panel.
    std::function<void(TWidget& pSender, TPathEditDrag& pDrag)> OnDragOver;
    /// A drag that OnDragOver accepted was dropped.
    std::function<void(TWidget& pSender, const TPathEditDrag& pDrag)> OnDragDrop;

protected:
    void WindowCreated() override;
    void WindowDestroying() override;
    /// The panel is the edit and its button: a further control is refused with EListError.
    void ChildAdded(TWidget& pChild) override;
    void Resize() override;
    void FontChanged() override;
    void ColorChanged() override;

private:
    /// Passes drags over the inner controls on to the panel's events; it lives as long as the panel.
    class TDropForwarder final : public IDropTarget {
    public:
        explicit TDropForwarder(TZubPathEdit& pOwner) noexcept : fOwner(pOwner) {}
        HRESULT STDMETHODCALLTYPE QueryInterface(REFIID pInterface, void** pObject) override;
        ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
        ULONG STDMETHODCALLTYPE Release() override { return 1; }
        HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* pDataObject, DWORD pKeyState, POINTL pPoint,
                                            DWORD* pEffect) override;
        HRESULT STDMETHODCALLTYPE DragOver(DWORD pKeyState, POINTL pPoint, DWORD* pEffect) override;
        HRESULT STDMETHODCALLTYPE DragLeave() override;
        HRESULT STDMETHODCALLTYPE Drop(IDataObject* pDataObject, DWORD pKeyState, POINTL pPoint,
                                       DWORD* pEffect) override;

    private:
        /// Asks OnDragOver and turns its answer into an effect.
        DWORD Ask(TDragState pState, POINTL pPoint, DWORD pOffered);

        TZubPathEdit& fOwner;
        IDataObject* fData = nullptr;
        bool fAccepted = false;
    };

    void RegisterDropTargets();
    void ConnectForwarders(TWidget& pInner);
    void BrowseForFile();
    void BrowseForFolder();

    TEdit* fEdit;
    TButton* fButton;
    bool fFolderMode = false;
    std::wstring fDialogTitle;
    std::wstring fFileFilter;
    bool fUseSystemFont = false;
    std::wstring fDefaultExt;
    std::wstring fDialogButtonCaption;
    bool fOpenDialogButtonEnabled = true;
    std::wstring fInitialDialogPath;
    int fMinHeight;
    /// The caller's hint while a long path is shown in its place.
    std::wstring fHint;
    bool fHintKept = false;
    std::unique_ptr<TImageList> fFolderImage;
    TDropForwarder fDropTarget{*this};
    /// Only the constructor places controls on the panel.
    bool fAcceptsChildren = true;
};

} // namespace zub
