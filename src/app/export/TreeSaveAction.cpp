/*
 * Runs a save as two steps on one tree. DialogStep shows the save dialog, settles whether to
 * append and stores the answers in this object, and ExportStep writes the file from those stored
 * settings. DialogStep has to return true before ExportStep, since that is where the file name
 * comes from. Both steps share the one lazily made dialog, whose second check box ExportStep reads
 * again after writing.
 */
#include "app/export/TreeSaveAction.h"

#include "app/export/ExportRows.h"
#include "app/export/ExportTexts.h"
#include "app/export/TreeFileExport.h"
#include "app/results/VirtualStringTreeEx.h"
#include "foundation/dialogs/Dialog.h"
#include "foundation/files/Files.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/ScopeGuard.h"
#include "system/Process.h"
#include "ui/dialogs/CheckBoxSaveDialog.h"
#include "ui/progress/ProgressPanel.h"

namespace zub {

TVirtualStringTreeSave::TVirtualStringTreeSave()
{
    SetShowDialog(true);
    SetSeparator(L";");
    SetHint(std::wstring(export_texts::cSaveHint));
    SetCaption(std::wstring(export_texts::cSaveCaption));
}

TVirtualStringTreeSave::~TVirtualStringTreeSave() = default;

TZUBCheckBoxSaveDialog& TVirtualStringTreeSave::Dialog()
{
    // Made here and not in the constructor, where a virtual call would not reach an override of
    // CreateDialogStep.
    if (!fSaveDialog)
        fSaveDialog = CreateDialogStep();
    return *fSaveDialog;
}

std::unique_ptr<TZUBCheckBoxSaveDialog> TVirtualStringTreeSave::CreateDialogStep()
{
    auto dialog = std::make_unique<TZUBCheckBoxSaveDialog>();
    dialog->SetSubComponent(true);
    dialog->SetTitle(std::wstring(export_texts::cSaveDialogTitle));
    dialog->SetFileType(TFileFilter::ffText);
    dialog->SetFileFilters(fFileTypes);
    dialog->SetDefaultExtension(FileFilterExtension(TFileFilter::ffText));
    // DialogStep reads this flag as the wish to be asked about existing files; without it no
    // question is shown.
    dialog->SetOptions(dialog->Options() | FOS_OVERWRITEPROMPT);
    dialog->SetCheckBoxCaption2(std::wstring(export_texts::cOpenAfterSaving));
    return dialog;
}

bool TVirtualStringTreeSave::DialogStep(TVirtualStringTree& pTree)
{
    TZUBCheckBoxSaveDialog& dialog = Dialog();
    // Only the result list's tree knows of collapsed parents; a plain tree offers the selection instead.
    const auto* extended = dynamic_cast<const TVirtualStringTreeEx*>(&pTree);
    const bool collapsedParents = extended && extended->HasNonExpandedItems();
    if (collapsedParents) {
        dialog.SetCheckBoxCaption1(std::wstring(export_texts::cExportNonExpanded));
        // The box offers the opposite of the setting: ExpandedOnly true shows it unchecked, and
        // line for line the answer is turned round again when it is stored.
        dialog.SetChecked1(!ExpandedOnly());
    } else {
        dialog.SetCheckBoxCaption1(std::wstring(export_texts::cExportSelectedOnly));
        dialog.SetChecked1(SelectedOnly());
    }
    dialog.SetChecked2(fOpenFileAfterSaving);
    dialog.SetFileFilters(fFileTypes);
    // The program asks its own question, which also offers to append.
    const bool overwritePrompt = (dialog.Options() & FOS_OVERWRITEPROMPT) != 0;
    bool chosen = false;
    {
        // The flag is off only while the dialog runs. The guard puts it back even on an exception;
        // otherwise the next run would find it missing and skip the question.
        dialog.SetOptions(dialog.Options() & ~FOS_OVERWRITEPROMPT);
        const TScopeGuard restore([&]() noexcept {
            if (overwritePrompt)
                dialog.SetOptions(dialog.Options() | FOS_OVERWRITEPROMPT);
        });
        chosen = fRunDialog ? fRunDialog(dialog) : dialog.Execute();
    }
    if (!chosen)
        return false;
    fFilename = dialog.FileName();
    if (overwritePrompt && FileExistsLong(fFilename) && !IsExcelFileName(fFilename)) {
        fAppendToFile = false;
        TTaskDialogProperties question;
        question.MessageTitle = Format(export_texts::cFileExists, fFilename);
        question.MessageText = std::wstring(export_texts::cAppendQuestion);
        question.IconType = TZubDialogIcon::diWarning;
        question.CommonButtons = {TZubDialogButton::dbYes, TZubDialogButton::dbNo, TZubDialogButton::dbCancel};
        question.DefaultButton = mrCancel;
        const TModalResult answer = TDialog::ShowTaskDialog(question);
        // Cancel leaves before the check boxes are stored, so those settings stay as they were.
        // Yes appends and No overwrites.
        if (answer == mrCancel)
            return false;
        fAppendToFile = answer == mrYes;
    }
    if (collapsedParents) {
        SetExpandedOnly(!dialog.Checked1());
        // This dialog did not offer the selection, so an earlier choice of it must not limit the
        // export unseen.
        SetSelectedOnly(false);
    } else {
        SetSelectedOnly(dialog.Checked1());
    }
    fOpenFileAfterSaving = dialog.Checked2();
    FileNameSelectedStep();
    return true;
}

void TVirtualStringTreeSave::FileNameSelectedStep()
{
    // The handler gets the stored name by reference, so a name it changes is the one ExportStep
    // writes and opens.
    if (OnFileNameSelected)
        OnFileNameSelected(*this, fFilename);
}

bool TVirtualStringTreeSave::ExportStep(TVirtualStringTree& pTree)
{
    ProgressForm().SetCaptionFrame(export_texts::cSaveFrame);
    const uint32_t result =
        ExportTreeToFile(pTree, fFilename, fAppendToFile, true, Separator(), L"", SelectionApplies(pTree),
                         ExpandedOnly(), &ProgressForm(), L" ", pTree.Text(), false);
    if (result == ERROR_SUCCESS && Dialog().Checked2()) {
        if (fOpenFile)
            fOpenFile(fFilename);
        else
            TProcess::Start(fFilename, L"", false, L"", false, L"open");
    }
    return result == ERROR_SUCCESS;
}

} // namespace zub
