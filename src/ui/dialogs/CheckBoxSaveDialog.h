// The shell's save dialog that keeps the chosen file type and the name's extension in step, and the record that
// carries a save dialog's settings through the program.
#pragma once

#include "ui/dialogs/CheckBoxOpenDialog.h"

namespace zub {

class TZUBCheckBoxSaveDialog;

/// A caller keeps one per output kind and hands it to a save dialog; the outcome flows back into it.
struct TZubSaveDialogProperties {
    std::wstring FileName;
    std::wstring CheckBoxCaption1;
    std::wstring CheckBoxCaption2;
    bool CheckState1 = false;
    bool CheckState2 = false;
    /// Carried along; the dialogs here do not read it.
    bool ShowFileTypeExtensions = false;
    TFileDialogOptions Options = 0;
    TFileFilters FileFilters{TFileFilter::ffAllFiles};
    TFileFilter FileFilterSelected = TFileFilter::ffAllFiles;
    /// Without dot; empty: that of FileFilterSelected.
    std::wstring DefaultExtension;
    std::wstring Title;
    bool IsSubComponent = false;
    std::wstring DefaultFolder;

    /// The file name is the application's title and " Export".
    static TZubSaveDialogProperties Create(std::wstring pTitle);
    /// Picture types, Bitmap proposed, and the box "O&pen file after saving".
    static TZubSaveDialogProperties GraphicExport(std::wstring pFileName, bool pOpenAfterSavingChecked);
    void AssignTo(TZUBCheckBoxOpenDialog& pDialog) const;
};

struct TZUBCheckBoxSaveDialogResult {
    std::wstring FileName;
    TFileFilter FileType = TFileFilter::ffUndefined;
    bool Checked1 = false;
    bool Checked2 = false;
};

class TZUBCheckBoxSaveDialog : public TZUBCheckBoxOpenDialog, public TOpenDialogFunctions<TZUBCheckBoxSaveDialog> {
public:
    explicit TZUBCheckBoxSaveDialog(HWND pOwner = nullptr);
    /// The record's settings, and pCustomAction (when given) as a push button.
    TZUBCheckBoxSaveDialog(HWND pOwner, const TZubSaveDialogProperties& pProperties, TAction* pCustomAction);

    /// On success FileType is the chosen entry's type and the name carries its extension.
    bool Execute() override;

    /// pResult's file name is emptied first; pShowFileTypeExtension is not used.
    static bool ShowCheckBoxDialog(HWND pOwner, TZUBCheckBoxSaveDialogResult& pResult, TFileFilters pFileFilters,
                                   TFileFilter pDefaultFilter, const std::wstring& pCaption1, bool pChecked1,
                                   const std::wstring& pCaption2, bool pChecked2, bool pShowFileTypeExtension,
                                   TFileDialogOptions pOptions, TAction* pCustomAction);
    static bool ShowCheckBoxDialog(HWND pOwner, TZubSaveDialogProperties& pProperties, TAction* pCustomAction);

    // The save dialog made, run and freed in one call; '' or false when cancelled.
    using TOpenDialogFunctions<TZUBCheckBoxSaveDialog>::ShowDialog;
    static bool RunRequest(const TOpenDialogRequest& pRequest, std::vector<std::wstring>& pFiles);

protected:
    bool IsSaveDialog() const noexcept override { return true; }
    /// Asks about the final name while the dialog is open: No lets the user choose another.
    bool AcceptName(const std::wstring& pPath, int pFileTypeIndex) override;

private:
    /// The type of a name chosen under "All Files", or from the classic dialog.
    void TakeTypeOfName();
    /// pPath with the extension of the 1-based type entry when its masks do not fit the name; '' when they fit or
    /// the entry takes all files.
    std::wstring NameForEntry(const std::wstring& pPath, int pFileTypeIndex);

    /// The final name the user agreed to replace while the dialog was open.
    std::wstring fConfirmedName;
};

} // namespace zub
