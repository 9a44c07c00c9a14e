// How the open dialogs run one request of their class functions.
#include "ui/dialogs/CheckBoxOpenDialog.h"
#include "ui/dialogs/CheckBoxOpenDialogOld.h"
#include "ui/dialogs/CheckBoxSaveDialog.h"

#include <type_traits>

namespace zub {

namespace {

/// The boxes in, the dialog run, the files and the boxes out.
template <class TDialogClass>
bool Run(TDialogClass& pDialog, const TOpenDialogRequest& pRequest, std::vector<std::wstring>& pFiles)
{
    pDialog.SetTitle(pRequest.Title);
    pDialog.InitCheckBoxes(pRequest.CheckBox1, pRequest.CheckState1 && *pRequest.CheckState1, pRequest.CheckBox2,
                           pRequest.CheckState2 && *pRequest.CheckState2);
    if (!pDialog.Execute())
        return false;
    pFiles = pDialog.Files();
    if (pRequest.CheckState1)
        *pRequest.CheckState1 = pDialog.Checked1();
    if (pRequest.CheckState2)
        *pRequest.CheckState2 = pDialog.Checked2();
    return true;
}

/// The shell's dialog of class TDialogClass for one request.
template <class TDialogClass>
bool RunShell(const TOpenDialogRequest& pRequest, std::vector<std::wstring>& pFiles)
{
    // The options of a request have no effect on the shell's dialog. A save asks before a file is replaced, as the
    // system's save dialog does by default.
    TDialogClass dialog;
    if constexpr (std::is_same_v<TDialogClass, TZUBCheckBoxSaveDialog>)
        dialog.SetOptions(dialog.Options() | FOS_OVERWRITEPROMPT);
    dialog.SetFileFilters(pRequest.Filters);
    if (!pRequest.InitialDir.empty())
        dialog.SetDefaultFolder(pRequest.InitialDir);
    return Run(dialog, pRequest, pFiles);
}

/// The classic dialog of class TDialogClass for one request.
template <class TDialogClass>
bool RunClassic(const TOpenDialogRequest& pRequest, std::vector<std::wstring>& pFiles)
{
    TDialogClass dialog;
    dialog.SetFilter(TFileFilterUtils::GetFilterString(pRequest.Filters, true));
    if (!pRequest.Filters.IsEmpty())
        dialog.SetDefaultExt(TFileFilterUtils::GetDefaultExt(pRequest.Filters));
    dialog.SetOptions(pRequest.Options);
    if (!pRequest.InitialDir.empty())
        dialog.SetInitialDir(pRequest.InitialDir);
    return Run(dialog, pRequest, pFiles);
}

} // namespace

bool TZUBCheckBoxOpenDialog::RunRequest(const TOpenDialogRequest& pRequest, std::vector<std::wstring>& pFiles)
{
    return RunShell<TZUBCheckBoxOpenDialog>(pRequest, pFiles);
}

bool TZUBCheckBoxSaveDialog::RunRequest(const TOpenDialogRequest& pRequest, std::vector<std::wstring>& pFiles)
{
    return RunShell<TZUBCheckBoxSaveDialog>(pRequest, pFiles);
}

bool TZUBCheckBoxOpenDialog_OLD::RunRequest(const TOpenDialogRequest& pRequest, std::vector<std::wstring>& pFiles)
{
    return RunClassic<TZUBCheckBoxOpenDialog_OLD>(pRequest, pFiles);
}

bool TZUBCheckBoxSaveDialog_OLD::RunRequest(const TOpenDialogRequest& pRequest, std::vector<std::wstring>& pFiles)
{
    return RunClassic<TZUBCheckBoxSaveDialog_OLD>(pRequest, pFiles);
}

} // namespace zub
