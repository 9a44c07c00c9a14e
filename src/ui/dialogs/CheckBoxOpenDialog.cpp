#include "ui/dialogs/CheckBoxOpenDialog.h"

#include "foundation/core/OsFlags.h"
#include "foundation/dialogs/DialogTexts.h"
#include "foundation/files/Files.h"
#include "platform/runtime/ComPtr.h"
#include "platform/runtime/Exception.h"
#include "platform/runtime/ExceptionHandler.h"
#include "platform/runtime/Handle.h"
#include "platform/widgets/Action.h"
#include "platform/widgets/Application.h"
#include "ui/dialogs/CheckBoxOpenDialogOld.h"
#include "ui/dialogs/TaskDialogRunner.h"

namespace zub {

/// The dialog's event sink; it lives as long as the dialog object and counts no references.
class TZUBCheckBoxOpenDialog::TEvents final : public IFileDialogEvents, public IFileDialogControlEvents {
public:
    explicit TEvents(TZUBCheckBoxOpenDialog& pOwner) : fOwner(pOwner) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID pId, void** pObject) override
    {
        if (pId == IID_IUnknown || pId == IID_IFileDialogEvents)
            *pObject = static_cast<IFileDialogEvents*>(this);
        else if (pId == IID_IFileDialogControlEvents)
            *pObject = static_cast<IFileDialogControlEvents*>(this);
        else {
            *pObject = nullptr;
            return E_NOINTERFACE;
        }
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }

    HRESULT STDMETHODCALLTYPE OnFileOk(IFileDialog* pDialog) override
    {
        try {
            bool canClose = true;
            if (fOwner.fOnFileOkClick)
                fOwner.fOnFileOkClick(fOwner, canClose);
            if (canClose && fOwner.IsSaveDialog() && pDialog)
                canClose = fOwner.AcceptChoice(*pDialog);
            return canClose ? E_NOTIMPL : S_FALSE;
        } catch (...) {
            HandleApplicationException(std::current_exception());
            return E_NOTIMPL;
        }
    }
    HRESULT STDMETHODCALLTYPE OnFolderChanging(IFileDialog*, IShellItem*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE OnFolderChange(IFileDialog*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE OnSelectionChange(IFileDialog*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE OnShareViolation(IFileDialog*, IShellItem*, FDE_SHAREVIOLATION_RESPONSE*) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE OnTypeChange(IFileDialog*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE OnOverwrite(IFileDialog*, IShellItem*, FDE_OVERWRITE_RESPONSE*) override
    {
        return E_NOTIMPL;
    }

    HRESULT STDMETHODCALLTYPE OnItemSelected(IFileDialogCustomize*, DWORD, DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE OnButtonClicked(IFileDialogCustomize*, DWORD pControlId) override
    {
        try {
            return fOwner.ButtonClicked(pControlId);
        } catch (...) {
            HandleApplicationException(std::current_exception());
            return S_FALSE;
        }
    }
    HRESULT STDMETHODCALLTYPE OnCheckButtonToggled(IFileDialogCustomize*, DWORD pControlId, BOOL pChecked) override
    {
        return fOwner.CheckButtonToggled(pControlId, pChecked != FALSE);
    }
    HRESULT STDMETHODCALLTYPE OnControlActivating(IFileDialogCustomize*, DWORD) override { return E_NOTIMPL; }

private:
    TZUBCheckBoxOpenDialog& fOwner;
};

namespace {

std::wstring PathOf(IShellItem& pItem)
{
    wchar_t* path = nullptr;
    if (FAILED(pItem.GetDisplayName(SIGDN_FILESYSPATH, &path)))
        return {};
    const TCoTaskMemory owner(path);
    return path;
}

} // namespace

bool TZUBCheckBoxOpenDialog::AcceptChoice(IFileDialog& pDialog)
{
    TComPtr<IShellItem> item;
    UINT index = 1;
    if (FAILED(pDialog.GetResult(item.Put())) || FAILED(pDialog.GetFileTypeIndex(&index)))
        return true;
    return AcceptName(PathOf(*item.Get()), static_cast<int>(index));
}

TZUBCheckBoxOpenDialog::TZUBCheckBoxOpenDialog(HWND pOwner) : fOwner(pOwner)
{
    SetFileType(TFileFilter::ffUndefined);
}

TZUBCheckBoxOpenDialog::~TZUBCheckBoxOpenDialog() = default;

const IList<TAction*>& TZUBCheckBoxOpenDialog::AdditionalActions()
{
    if (!fAdditionalActionsList)
        fAdditionalActionsList = TListIntf<TAction*>::Create();
    return fAdditionalActionsList;
}

void TZUBCheckBoxOpenDialog::SetFileFilters(TFileFilters pValue)
{
    fZUBFileTypes = pValue;
    if (!fZUBFileTypes.Contains(fFileType))
        fFileType = TFileFilter::ffUndefined;
}

void TZUBCheckBoxOpenDialog::SetFileType(TFileFilter pValue)
{
    fFileType = pValue;
    fZUBFileTypes.Include(pValue);
}

TFileFilter TZUBCheckBoxOpenDialog::GetSeletedFileType() const
{
    const size_t index = static_cast<size_t>(std::max(fFileTypeIndex, 1)) - 1;
    if (index >= fFileTypes.size())
        return fFileType;
    const TFileFilter type = TFileFilterUtils::GetFileType(fFileTypes[index].FileMask);
    return type == TFileFilter::ffAllFiles || type == TFileFilter::ffUndefined ? fFileType : type;
}

void TZUBCheckBoxOpenDialog::Initialize(const std::wstring& pDefaultExt, TFileFilters pFilters,
                                        const std::wstring& pCheckBoxCaption1, bool pCheckState1,
                                        const std::wstring& pCheckBoxCaption2, bool pCheckState2)
{
    if (pDefaultExt != fDefaultExtension) {
        fDefaultExtension = pDefaultExt;
        fFileName.clear();
    }
    SetFileFilters(pFilters);
    InitCheckBoxes(pCheckBoxCaption1, pCheckState1, pCheckBoxCaption2, pCheckState2);
}

void TZUBCheckBoxOpenDialog::InitCheckBoxes(const std::wstring& pCheckBoxCaption1, bool pCheckState1,
                                            const std::wstring& pCheckBoxCaption2, bool pCheckState2)
{
    fCheckBox1Caption = pCheckBoxCaption1;
    fCheckBox1CheckState = pCheckState1;
    fCheckBox2Caption = pCheckBoxCaption2;
    fCheckBox2CheckState = pCheckState2;
}

void TZUBCheckBoxOpenDialog::initFileTypes(TFileFilters pFilters)
{
    fFileTypes.clear();
    for (const TFileFilter filter : pFilters.Members())
        if (filter != TFileFilter::ffUndefined)
            fFileTypes.push_back({FileFilterCaption(filter), FileFilterMasks(filter)});
}

void TZUBCheckBoxOpenDialog::PrepareFileTypes()
{
    // ffUndefined names no type: it makes no entry and leaves the set empty for the fallback below.
    TFileFilters filters = fZUBFileTypes;
    filters.Exclude(TFileFilter::ffUndefined);
    if (!filters.IsEmpty()) {
        if (fFileType == TFileFilter::ffUndefined) {
            FileFiltersToFileTypeItems(filters, fFileTypes);
        } else {
            TFileFilters others = filters;
            others.Exclude(fFileType);
            FileFiltersToFileTypeItems(others, fFileTypes);
            const std::wstring masks = fFileType == TFileFilter::ffAllFiles ? L"*.*" : FileFilterMasks(fFileType);
            fFileTypes.insert(fFileTypes.begin(), {FileFilterCaption(fFileType), masks});
            fFileTypeIndex = 0;
        }
    } else if (fFileTypes.empty()) {
        fZUBFileTypes = {TFileFilter::ffAllFiles};
        FileFiltersToFileTypeItems(fZUBFileTypes, fFileTypes);
    }
    if (fDefaultExtension.empty() && IsRealFileExtension(FileFilterExtension(fFileType)))
        fDefaultExtension = FileFilterExtension(fFileType);
}

bool TZUBCheckBoxOpenDialog::Execute()
{
    PrepareFileTypes();
    if (IsVistaOrHigher())
        return ExecuteShellDialog();
    return ExecuteClassic();
}

void TZUBCheckBoxOpenDialog::AddControls(IFileDialog& pDialog)
{
    TComPtr<IFileDialogCustomize> customize;
    if (FAILED(pDialog.QueryInterface(IID_PPV_ARGS(customize.Put()))))
        return;
    if (!fCheckBox1Caption.empty())
        customize->AddCheckButton(cCheckBox1Id, fCheckBox1Caption.c_str(), fCheckBox1CheckState);
    if (!fCheckBox2Caption.empty())
        customize->AddCheckButton(cCheckBox2Id, fCheckBox2Caption.c_str(), fCheckBox2CheckState);
    if (fAdditionalActionsList && !fAdditionalActionsList->IsEmpty()) {
        fAdditionalActions.clear();
        for (int i = 0; i < fAdditionalActionsList->Count(); ++i)
            fAdditionalActions[cFirstButtonId + i] = fAdditionalActionsList->Item(i);
        for (const auto& [id, action] : fAdditionalActions) {
            customize->AddPushButton(id, action->Caption().c_str());
            customize->MakeProminent(id);
        }
    }
}

bool TZUBCheckBoxOpenDialog::ExecuteShellDialog()
{
    TComPtr<IFileDialog> dialog;
    EComError::Check(CoCreateInstance(IsSaveDialog() ? CLSID_FileSaveDialog : CLSID_FileOpenDialog, nullptr,
                                      CLSCTX_INPROC_SERVER, IID_PPV_ARGS(dialog.Put())),
                     L"Creating the file dialog");
    // The caller's options come on top of the dialog's own defaults (must exist, keep the current folder, ...); only
    // the question before a file is replaced is the caller's alone, who may ask a question of its own instead.
    FILEOPENDIALOGOPTIONS defaults = 0;
    dialog->GetOptions(&defaults);
    dialog->SetOptions((defaults & ~FOS_OVERWRITEPROMPT) | fOptions | FOS_FORCEFILESYSTEM);
    if (!fTitle.empty())
        dialog->SetTitle(fTitle.c_str());
    if (!fOkButtonLabel.empty())
        dialog->SetOkButtonLabel(fOkButtonLabel.c_str());
    if (!fFileNameLabel.empty())
        dialog->SetFileNameLabel(fFileNameLabel.c_str());
    if (fClientGuid != GUID{})
        dialog->SetClientGuid(fClientGuid);
    std::vector<COMDLG_FILTERSPEC> specs;
    for (const TFileTypeItem& item : fFileTypes)
        specs.push_back({item.DisplayName.c_str(), item.FileMask.c_str()});
    if (!specs.empty()) {
        dialog->SetFileTypes(static_cast<UINT>(specs.size()), specs.data());
        dialog->SetFileTypeIndex(static_cast<UINT>(std::max(fFileTypeIndex, 1)));
    }
    if (IsRealFileExtension(fDefaultExtension))
        dialog->SetDefaultExtension(fDefaultExtension.c_str());
    if (!fFileName.empty())
        dialog->SetFileName(fFileName.c_str());
    const auto itemOf = [](const std::wstring& pPath) {
        TComPtr<IShellItem> item;
        SHCreateItemFromParsingName(pPath.c_str(), nullptr, IID_PPV_ARGS(item.Put()));
        return item;
    };
    if (!fDefaultFolder.empty())
        if (TComPtr<IShellItem> folder = itemOf(fDefaultFolder))
            dialog->SetFolder(folder.Get());
    for (const std::wstring& link : fFavoriteLinks)
        if (TComPtr<IShellItem> place = itemOf(link))
            dialog->AddPlace(place.Get(), FDAP_BOTTOM);

    if (fOnExecute)
        fOnExecute(*this);
    AddControls(*dialog.Get());
    TEvents events(*this);
    DWORD cookie = 0;
    const bool advised = SUCCEEDED(dialog->Advise(static_cast<IFileDialogEvents*>(&events), &cookie));
    Application().ModalStarted();
    const HRESULT shown = dialog->Show(fOwner ? fOwner : DialogOwner());
    Application().ModalFinished();
    if (advised)
        dialog->Unadvise(cookie);
    if (shown == HRESULT_FROM_WIN32(ERROR_CANCELLED))
        return false;
    EComError::Check(shown, L"Showing the file dialog");

    std::vector<std::wstring> files;
    TComPtr<IFileOpenDialog> open;
    TComPtr<IShellItemArray> results;
    if (!IsSaveDialog() && SUCCEEDED(dialog->QueryInterface(IID_PPV_ARGS(open.Put()))) &&
        SUCCEEDED(open->GetResults(results.Put()))) {
        DWORD count = 0;
        results->GetCount(&count);
        for (DWORD i = 0; i < count; ++i) {
            TComPtr<IShellItem> item;
            if (SUCCEEDED(results->GetItemAt(i, item.Put())))
                files.push_back(PathOf(*item.Get()));
        }
    } else {
        TComPtr<IShellItem> item;
        EComError::Check(dialog->GetResult(item.Put()), L"Reading the file dialog's choice");
        files.push_back(PathOf(*item.Get()));
    }
    UINT index = 1;
    if (SUCCEEDED(dialog->GetFileTypeIndex(&index)))
        fFileTypeIndex = static_cast<int>(index);
    fFiles = std::move(files);
    fFileName = fFiles.empty() ? std::wstring() : fFiles.front();
    return true;
}

bool TZUBCheckBoxOpenDialog::ExecuteClassic()
{
    TZUBCheckBoxOpenDialog_OLD classic(fOwner);
    return classic.ExecuteFor(*this);
}

bool TZUBCheckBoxOpenDialog::ConfirmFinalName(const std::wstring& pFinalName, bool pDialogAsked) const
{
    if (!(fOptions & FOS_OVERWRITEPROMPT) || pDialogAsked || !FileExistsLong(pFinalName))
        return true;
    std::wstring question(dialogs_text::cReplaceQuestion);
    question.replace(question.find(L"%s"), 2, pFinalName);
    return TDialog::Show(question, TZubDialogType::dtConfirmation, {TZubDialogButton::dbYes, TZubDialogButton::dbNo},
                         TZubDialogResult::drNo) == TZubDialogResult::drYes;
}

HRESULT TZUBCheckBoxOpenDialog::CheckButtonToggled(DWORD pControlId, bool pChecked)
{
    if (pControlId == cCheckBox1Id)
        fCheckBox1CheckState = pChecked;
    else if (pControlId == cCheckBox2Id)
        fCheckBox2CheckState = pChecked;
    else
        return S_FALSE;
    return S_OK;
}

HRESULT TZUBCheckBoxOpenDialog::ButtonClicked(DWORD pControlId)
{
    const auto action = fAdditionalActions.find(pControlId);
    if (action == fAdditionalActions.end())
        return E_NOTIMPL;
    return action->second->Execute() ? S_OK : S_FALSE;
}

} // namespace zub
