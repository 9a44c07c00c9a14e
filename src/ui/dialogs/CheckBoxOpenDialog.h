// The shell's open dialog with up to two extra check boxes and push buttons bound to actions, its file types given
// as TFileFilter values. On systems before Vista it runs the classic dialog in its place.
#pragma once

#include "foundation/dialogs/Dialog.h"
#include "foundation/files/PathList.h"
#include "ui/dialogs/OpenDialogFunctions.h"

#include <functional>
#include <map>
#include <shobjidl.h>

namespace zub {

class TAction;

/// The FOS_ options of the shell's file dialogs.
using TFileDialogOptions = FILEOPENDIALOGOPTIONS;

class TZUBCheckBoxOpenDialog : public TOpenDialogFunctions<TZUBCheckBoxOpenDialog> {
public:
    static constexpr DWORD cCheckBox1Id = 1000;
    static constexpr DWORD cCheckBox2Id = 1001;
    static constexpr DWORD cFirstButtonId = 2000;

    explicit TZUBCheckBoxOpenDialog(HWND pOwner = nullptr);
    virtual ~TZUBCheckBoxOpenDialog();
    TZUBCheckBoxOpenDialog(const TZUBCheckBoxOpenDialog&) = delete;
    TZUBCheckBoxOpenDialog& operator=(const TZUBCheckBoxOpenDialog&) = delete;

    const std::wstring& CheckBoxCaption1() const noexcept { return fCheckBox1Caption; }
    void SetCheckBoxCaption1(std::wstring pValue) { fCheckBox1Caption = std::move(pValue); }
    const std::wstring& CheckBoxCaption2() const noexcept { return fCheckBox2Caption; }
    void SetCheckBoxCaption2(std::wstring pValue) { fCheckBox2Caption = std::move(pValue); }
    bool Checked1() const noexcept { return fCheckBox1CheckState; }
    void SetChecked1(bool pValue) noexcept { fCheckBox1CheckState = pValue; }
    bool Checked2() const noexcept { return fCheckBox2CheckState; }
    void SetChecked2(bool pValue) noexcept { fCheckBox2CheckState = pValue; }
    TFileDialogOptions Options() const noexcept { return fOptions; }
    void SetOptions(TFileDialogOptions pValue) noexcept { fOptions = pValue; }
    /// Created empty on the first read; the actions belong to the caller.
    const IList<TAction*>& AdditionalActions();

    const GUID& ClientGuid() const noexcept { return fClientGuid; }
    void SetClientGuid(const GUID& pValue) noexcept { fClientGuid = pValue; }
    const std::wstring& DefaultExtension() const noexcept { return fDefaultExtension; }
    void SetDefaultExtension(std::wstring pValue) { fDefaultExtension = std::move(pValue); }
    const std::wstring& DefaultFolder() const noexcept { return fDefaultFolder; }
    void SetDefaultFolder(std::wstring pValue) { fDefaultFolder = std::move(pValue); }
    /// Folders offered among the places.
    std::vector<std::wstring>& FavoriteLinks() noexcept { return fFavoriteLinks; }
    const std::wstring& FileName() const noexcept { return fFileName; }
    void SetFileName(std::wstring pValue) { fFileName = std::move(pValue); }
    const std::wstring& FileNameLabel() const noexcept { return fFileNameLabel; }
    void SetFileNameLabel(std::wstring pValue) { fFileNameLabel = std::move(pValue); }
    TFileFilters FileFilters() const noexcept { return fZUBFileTypes; }
    /// A FileType outside the new set becomes ffUndefined.
    void SetFileFilters(TFileFilters pValue);
    TFileFilter FileType() const noexcept { return fFileType; }
    /// Also adds the type to FileFilters.
    void SetFileType(TFileFilter pValue);
    const std::wstring& OkButtonLabel() const noexcept { return fOkButtonLabel; }
    void SetOkButtonLabel(std::wstring pValue) { fOkButtonLabel = std::move(pValue); }
    const std::wstring& Title() const noexcept { return fTitle; }
    void SetTitle(std::wstring pValue) { fTitle = std::move(pValue); }
    bool IsSubComponent() const noexcept { return fIsSubComponent; }
    void SetSubComponent(bool pValue) noexcept { fIsSubComponent = pValue; }
    /// Raised when the dialog object exists, before it is shown.
    void SetOnExecute(std::function<void(TZUBCheckBoxOpenDialog&)> pHandler) { fOnExecute = std::move(pHandler); }
    /// Raised when the user confirms; clearing pCanClose keeps the dialog open.
    void SetOnFileOkClick(std::function<void(TZUBCheckBoxOpenDialog&, bool& pCanClose)> pHandler)
    {
        fOnFileOkClick = std::move(pHandler);
    }

    /// The entries the dialog offers, and the chosen one (1-based; 0 puts the first first).
    TFileTypeItems& FileTypes() noexcept { return fFileTypes; }
    int FileTypeIndex() const noexcept { return fFileTypeIndex; }
    void SetFileTypeIndex(int pValue) noexcept { fFileTypeIndex = pValue; }
    /// The chosen files after Execute.
    const std::vector<std::wstring>& Files() const noexcept { return fFiles; }
    void SetFiles(std::vector<std::wstring> pFiles) { fFiles = std::move(pFiles); }
    HWND Owner() const noexcept { return fOwner; }

    /// The type of the chosen entry; FileType for All Files and unknown masks.
    TFileFilter GetSeletedFileType() const;
    /// A new default extension clears the file name.
    void Initialize(const std::wstring& pDefaultExt, TFileFilters pFilters, const std::wstring& pCheckBoxCaption1,
                    bool pCheckState1, const std::wstring& pCheckBoxCaption2, bool pCheckState2);
    void InitCheckBoxes(const std::wstring& pCheckBoxCaption1, bool pCheckState1, const std::wstring& pCheckBoxCaption2,
                        bool pCheckState2);
    /// One entry per member, in enumeration order.
    void initFileTypes(TFileFilters pFilters);
    /// True when the user chose a file; then FileName, Files, FileTypeIndex and the check states hold the choice.
    virtual bool Execute();

    // The dialog made, run and freed in one call; '' or false when cancelled.
    using TOpenDialogFunctions::ShowDialog;
    /// One run for the class functions: the title, types, folder and boxes of pRequest.
    static bool RunRequest(const TOpenDialogRequest& pRequest, std::vector<std::wstring>& pFiles);

    // The notifications of the shell's dialog.
    HRESULT CheckButtonToggled(DWORD pControlId, bool pChecked);
    HRESULT ButtonClicked(DWORD pControlId);

protected:
    virtual bool IsSaveDialog() const noexcept { return false; }
    /// Step 1 and 2 of Execute: the file-type entries and the default extension.
    void PrepareFileTypes();
    /// The shell's dialog; false when cancelled. Tests stand in for the shell's own handling of a name here.
    virtual bool ExecuteShellDialog();
    /// The classic dialog of older systems in its place.
    virtual bool ExecuteClassic();
    /// The shell dialog's OK, while it is still open, with the name it would return and its 1-based type entry:
    /// false keeps the dialog open for another choice.
    virtual bool AcceptName(const std::wstring& pPath, int pFileTypeIndex)
    {
        (void)pPath;
        (void)pFileTypeIndex;
        return true;
    }
    /// After the extension changed the name: asks before replacing an existing file when the caller wanted that.
    bool ConfirmFinalName(const std::wstring& pFinalName, bool pDialogAsked) const;

private:
    class TEvents;
    void AddControls(IFileDialog& pDialog);
    bool AcceptChoice(IFileDialog& pDialog);

    std::wstring fCheckBox1Caption;
    std::wstring fCheckBox2Caption;
    bool fCheckBox1CheckState = false;
    bool fCheckBox2CheckState = false;
    TFileFilter fFileType = TFileFilter::ffUndefined;
    TFileFilters fZUBFileTypes;
    std::map<DWORD, TAction*> fAdditionalActions;
    IList<TAction*> fAdditionalActionsList;

    HWND fOwner = nullptr;
    TFileDialogOptions fOptions = 0;
    GUID fClientGuid{};
    std::wstring fDefaultExtension;
    std::wstring fDefaultFolder;
    std::vector<std::wstring> fFavoriteLinks;
    std::wstring fFileName;
    std::wstring fFileNameLabel;
    std::wstring fOkButtonLabel;
    std::wstring fTitle;
    bool fIsSubComponent = false;
    TFileTypeItems fFileTypes;
    int fFileTypeIndex = 1;
    std::vector<std::wstring> fFiles;
    std::function<void(TZUBCheckBoxOpenDialog&)> fOnExecute;
    std::function<void(TZUBCheckBoxOpenDialog&, bool&)> fOnFileOkClick;
};

} // namespace zub
