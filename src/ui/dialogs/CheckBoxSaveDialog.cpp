/*
 * Runs a save dialog whose result has a file type and a name extension that agree. Settings go
 * from a property record or from plain arguments into the dialog, Execute runs either the shell
 * dialog or, before Vista, the classic one, and the outcome is copied back after a confirmed run.
 * NameForEntry works out the corrected name both while the dialog is open, through AcceptName, and
 * again after it has closed. fConfirmedName links the two moments, so that one corrected name is
 * not asked about twice.
 */
#include "ui/dialogs/CheckBoxSaveDialog.h"

#include "foundation/core/ApplicationInfo.h"
#include "foundation/core/OsFlags.h"
#include "foundation/dialogs/DialogTexts.h"
#include "foundation/files/Patterns.h"
#include "foundation/text/Path.h"
#include "ui/dialogs/CheckBoxOpenDialogOld.h"

namespace zub {

TZubSaveDialogProperties TZubSaveDialogProperties::Create(std::wstring pTitle)
{
    TZubSaveDialogProperties properties;
    properties.Title = std::move(pTitle);
    properties.FileName = ApplicationTitle() + L" " + std::wstring(dialogs_text::cExport);
    return properties;
}

TZubSaveDialogProperties TZubSaveDialogProperties::GraphicExport(std::wstring pFileName, bool pOpenAfterSavingChecked)
{
    TZubSaveDialogProperties properties =
        Create(ApplicationTitle() + std::wstring(dialogs_text::cGraphic) + std::wstring(dialogs_text::cExport));
    using enum TFileFilter;
    // Replaces the name that Create proposed; the title it built stays.
    properties.FileName = std::move(pFileName);
    properties.FileFilters = {ffAllFiles, ffPng, ffJpeg, ffBmp, ffGif};
    properties.FileFilterSelected = ffBmp;
    properties.CheckBoxCaption1 = std::wstring(dialogs_text::cOpenAfterSaving);
    properties.CheckState1 = pOpenAfterSavingChecked;
    properties.ShowFileTypeExtensions = true;
    return properties;
}

void TZubSaveDialogProperties::AssignTo(TZUBCheckBoxOpenDialog& pDialog) const
{
    pDialog.SetCheckBoxCaption1(CheckBoxCaption1);
    pDialog.SetCheckBoxCaption2(CheckBoxCaption2);
    pDialog.SetChecked1(CheckState1);
    pDialog.SetChecked2(CheckState2);
    // Added to the options the dialog already has, so a record can switch options on but cannot
    // switch one off.
    pDialog.SetOptions(pDialog.Options() | Options);
    pDialog.SetFileFilters(FileFilters);
    pDialog.SetFileType(FileFilterSelected);
    pDialog.SetTitle(Title);
    // "All Files" and "Supported Files" have no extension to add: a wildcard would end the name in ".*".
    const std::wstring extension =
        DefaultExtension.empty() ? FileFilterExtension(FileFilterSelected) : DefaultExtension;
    pDialog.SetDefaultExtension(IsRealFileExtension(extension) ? extension : std::wstring());
    // The name goes in as the record holds it; the extension set above is handed over separately
    // and is not joined to it here.
    pDialog.SetFileName(FileName);
    pDialog.SetSubComponent(IsSubComponent);
    pDialog.SetDefaultFolder(DefaultFolder);
}

TZUBCheckBoxSaveDialog::TZUBCheckBoxSaveDialog(HWND pOwner) : TZUBCheckBoxOpenDialog(pOwner) {}

TZUBCheckBoxSaveDialog::TZUBCheckBoxSaveDialog(HWND pOwner, const TZubSaveDialogProperties& pProperties,
                                               TAction* pCustomAction)
    : TZUBCheckBoxOpenDialog(pOwner)
{
    pProperties.AssignTo(*this);
    if (pCustomAction)
        AdditionalActions()->Add(pCustomAction);
}

// Derives the type from the current name. A type that is not among the offered filters falls back
// to that of the first entry, and with no entries at all to ffUndefined, so FileType does not end
// up as something the caller did not offer through its filters or entries.
void TZUBCheckBoxSaveDialog::TakeTypeOfName()
{
    const TFileFilter type = TFileFilterUtils::GetFileType(FileName());
    if (FileFilters().Contains(type))
        SetFileType(type);
    else
        SetFileType(FileTypes().empty() ? TFileFilter::ffUndefined
                                        : TFileFilterUtils::GetFileType(FileTypes().front().FileMask));
}

bool TZUBCheckBoxSaveDialog::Execute()
{
    if (!IsVistaOrHigher()) {
        PrepareFileTypes();
        TZUBCheckBoxSaveDialog_OLD classic(Owner());
        const bool chosen = classic.ExecuteFor(*this);
        // The classic dialog's name is taken over even after a cancel; the return value alone
        // tells whether the user chose it. ConfirmFinalName runs only for a chosen name, because
        // && stops at a false left side.
        SetFiles({classic.FileName()});
        SetFileName(classic.FileName());
        TakeTypeOfName();
        // The classic dialog was run without its overwrite question: the final name is asked about here.
        return chosen && ConfirmFinalName(FileName(), false);
    }
    // An agreement from an earlier run of the same object must not silence the question in this
    // one.
    fConfirmedName.clear();
    if (!TZUBCheckBoxOpenDialog::Execute())
        return false;
    // The entry index is 1-based: 3 gives position 2, and 0 or less is treated as the first entry.
    // A position past the end falls back to "*.*", which leaves the name as typed.
    const size_t index = static_cast<size_t>(std::max(FileTypeIndex(), 1)) - 1;
    const std::wstring mask = index < FileTypes().size() ? FileTypes()[index].FileMask : std::wstring(L"*.*");
    if (mask == L"*.*") {
        TakeTypeOfName();
        return true;
    }
    SetFileType(TFileFilterUtils::GetFileType(mask));
    // Worked out again from the closed dialog's name and entry, since an entry changed late may
    // call for another extension. An empty result means that the name already fits and stays.
    const std::wstring named = NameForEntry(FileName(), FileTypeIndex());
    if (named.empty())
        return true;
    // Asked already while the dialog was open, where the shell lets it stay open; else only now.
    if (named != fConfirmedName && !ConfirmFinalName(named, false))
        return false;
    // Reached only once the corrected name needs no further question, so a refusal above leaves
    // FileName and Files as the dialog set them. Both are updated here to keep the first file
    // equal to FileName.
    SetFileName(named);
    std::vector<std::wstring> files = Files();
    if (files.empty())
        files.push_back(named);
    else
        files.front() = named;
    SetFiles(std::move(files));
    return true;
}

std::wstring TZUBCheckBoxSaveDialog::NameForEntry(const std::wstring& pPath, int pFileTypeIndex)
{
    const size_t index = static_cast<size_t>(std::max(pFileTypeIndex, 1)) - 1;
    const std::wstring mask = index < FileTypes().size() ? FileTypes()[index].FileMask : std::wstring(L"*.*");
    // Only the file name is matched, not the folder. With the mask "*.png", "C:\out\plan.png" fits
    // and gives an empty result, while "C:\out\plan.txt" goes on to get the extension of the PNG
    // type.
    if (mask == L"*.*" || MatchesPatternText(TPath::ExtractFileName(pPath), mask))
        return {};
    return TPath::EnsureFileExtension(pPath, FileFilterExtension(TFileFilterUtils::GetFileType(mask)));
}

bool TZUBCheckBoxSaveDialog::AcceptName(const std::wstring& pPath, int pFileTypeIndex)
{
    // Cleared before anything else, so that after a refusal or a switch to another name no older
    // agreement is left for Execute to find.
    fConfirmedName.clear();
    const std::wstring named = NameForEntry(pPath, pFileTypeIndex);
    if (named.empty())
        return true;
    if (!ConfirmFinalName(named, false))
        return false;
    // Stores the corrected name, not the typed one, because Execute compares it with its own
    // result from NameForEntry.
    fConfirmedName = named;
    return true;
}

bool TZUBCheckBoxSaveDialog::ShowCheckBoxDialog(HWND pOwner, TZUBCheckBoxSaveDialogResult& pResult,
                                                TFileFilters pFileFilters, TFileFilter pDefaultFilter,
                                                const std::wstring& pCaption1, bool pChecked1,
                                                const std::wstring& pCaption2, bool pChecked2, bool,
                                                TFileDialogOptions pOptions, TAction* pCustomAction)
{
    // After a cancel only the name is sure to be empty; the other fields of pResult keep what the
    // caller had in them.
    pResult.FileName.clear();
    TZUBCheckBoxSaveDialog dialog(pOwner);
    dialog.SetOptions(dialog.Options() | pOptions);
    dialog.SetFileFilters(pFileFilters);
    dialog.SetFileType(pDefaultFilter);
    dialog.InitCheckBoxes(pCaption1, pChecked1, pCaption2, pChecked2);
    if (pCustomAction)
        dialog.AdditionalActions()->Add(pCustomAction);
    if (!dialog.Execute())
        return false;
    pResult = {dialog.FileName(), dialog.FileType(), dialog.Checked1(), dialog.Checked2()};
    return true;
}

bool TZUBCheckBoxSaveDialog::ShowCheckBoxDialog(HWND pOwner, TZubSaveDialogProperties& pProperties,
                                                TAction* pCustomAction)
{
    TZUBCheckBoxSaveDialog dialog(pOwner, pProperties, pCustomAction);
    if (!dialog.Execute())
        return false;
    // Written back only on success, so a cancel leaves the record untouched. A caller that keeps
    // the record starts its next dialog with the last name, type and check states.
    pProperties.FileName = dialog.FileName();
    pProperties.FileFilterSelected = dialog.FileType();
    pProperties.CheckState1 = dialog.Checked1();
    pProperties.CheckState2 = dialog.Checked2();
    return true;
}

} // namespace zub
