// The result list's save command: the program's save dialog, the question whether to append to an existing file,
// the file in the format of its extension, and the file opened afterwards on request.
#pragma once

#include "app/export/TreeActions.h"
#include "foundation/dialogs/FileFilters.h"

#include <functional>
#include <memory>
#include <string>

namespace zub {

class TZUBCheckBoxSaveDialog;

class TVirtualStringTreeSave : public TVirtualStringTreeExport {
public:
    using TOnFileNameSelected = std::function<void(TVirtualStringTreeSave& pSender, std::wstring& pFileName)>;
    /// Runs the dialog; tests put a scripted user in its place.
    using TDialogRunner = std::function<bool(TZUBCheckBoxSaveDialog& pDialog)>;
    /// Opens a written file with its default program.
    using TFileOpener = std::function<void(const std::wstring& pFileName)>;

    TVirtualStringTreeSave();
    ~TVirtualStringTreeSave() override;

    /// Made on the first read and owned.
    TZUBCheckBoxSaveDialog& Dialog();
    bool AppendToFile() const noexcept { return fAppendToFile; }
    void SetAppendToFile(bool pValue) noexcept { fAppendToFile = pValue; }
    bool OpenFileAfterSaving() const noexcept { return fOpenFileAfterSaving; }
    void SetOpenFileAfterSaving(bool pValue) noexcept { fOpenFileAfterSaving = pValue; }
    TFileFilters FileTypes() const noexcept { return fFileTypes; }
    void SetFileTypes(TFileFilters pValue) noexcept { fFileTypes = pValue; }
    const std::wstring& FileName() const noexcept { return fFilename; }
    /// Raised after the dialog; the owner may adjust the settings for the chosen file there.
    TOnFileNameSelected OnFileNameSelected;
    void SetDialogRunner(TDialogRunner pRunner) { fRunDialog = std::move(pRunner); }
    void SetFileOpener(TFileOpener pOpener) { fOpenFile = std::move(pOpener); }

protected:
    bool DialogStep(TVirtualStringTree& pTree) override;
    bool ExportStep(TVirtualStringTree& pTree) override;
    virtual void FileNameSelectedStep();
    virtual std::unique_ptr<TZUBCheckBoxSaveDialog> CreateDialogStep();

private:
    std::unique_ptr<TZUBCheckBoxSaveDialog> fSaveDialog;
    bool fAppendToFile = false;
    std::wstring fFilename;
    bool fOpenFileAfterSaving = false;
    TFileFilters fFileTypes{TFileFilter::ffAllFiles, TFileFilter::ffText, TFileFilter::ffHtml,
                            TFileFilter::ffCsv,      TFileFilter::ffRtf,  TFileFilter::ffExcelSave};
    TDialogRunner fRunDialog;
    TFileOpener fOpenFile;
};

} // namespace zub
