// The plain file-name prompts of TDialog.
#include "foundation/dialogs/DialogTexts.h"
#include "foundation/files/Files.h"
#include "foundation/text/Path.h"
#include "platform/runtime/MainThread.h"
#include "ui/dialogs/ClassicFileDialog.h"
#include "ui/dialogs/DialogService.h"
#include "ui/dialogs/TaskDialogRunner.h"

namespace zub {

namespace {

/// The name with the type's extension when it has none.
std::wstring WithExtension(const std::wstring& pName, const std::wstring& pExtension)
{
    // A name that already has an extension keeps it, even a different one: with csv as the type,
    // report becomes report.csv, while report.txt stays as it is.
    if (!IsRealFileExtension(pExtension) || !TPath::ExtractFileExt(pName).empty())
        return pName;
    return pName + L"." + pExtension;
}

/// The system's dialog asked about the name it returned; a name the extension changed is asked about here.
bool ConfirmReplace(const std::wstring& pChosen, const std::wstring& pFinal)
{
    // For example, report was chosen and became report.csv: the question comes only if report.csv
    // exists.
    if (pChosen == pFinal || !FileExistsLong(pFinal))
        return true;
    std::wstring question(dialogs_text::cReplaceQuestion);
    // The text must contain %s, since replace throws std::out_of_range when find returns npos.
    question.replace(question.find(L"%s"), 2, pFinal);
    return TDialog::Show(question, TZubDialogType::dtConfirmation, {TZubDialogButton::dbYes, TZubDialogButton::dbNo},
                         TZubDialogResult::drNo) == TZubDialogResult::drYes;
}

} // namespace

std::wstring TDialogService::PromptForFileName(TFileFilters pExtensions, TFileFilter pDefaultExt,
                                               const std::wstring& pCaption, TOpenOptions pAdditionalOptions,
                                               bool pSaveFileDialog, const std::wstring* pInitialDir, bool pMultiple)
{
    // On another thread the call repeats itself on the main thread. The lambda refers to locals of
    // this frame, so answer is complete only once Synchronize has returned.
    if (!TMainThread::IsCurrent()) {
        std::wstring answer;
        TMainThread::Synchronize([&] {
            answer = PromptForFileName(pExtensions, pDefaultExt, pCaption, pAdditionalOptions, pSaveFileDialog,
                                       pInitialDir, pMultiple);
        });
        return answer;
    }
    // The caller's options can only add to the defaults, not take one away.
    const TOpenOptions options = DefaultOpenOptions() + pAdditionalOptions;
    const std::wstring extension = FileFilterExtension(pDefaultExt);
    TClassicFileRequest request;
    request.Owner = DialogOwner();
    request.Save = pSaveFileDialog;
    request.Title = pCaption;
    // The default type comes first, so that it is preselected.
    request.Filter = TFileFilterUtils::GetFilterString(pExtensions, pDefaultExt);
    if (IsRealFileExtension(extension))
        request.DefaultExt = extension;
    request.Flags = OpenOptionsToFlags(options);
    if (pInitialDir && !pInitialDir->empty())
        request.InitialDir = *pInitialDir;
    const std::optional<TClassicFileAnswer> answer = RunClassicFileDialog(request);
    // An empty string tells the caller that nothing was chosen, be it by cancelling or by an empty
    // answer.
    if (!answer || answer->Files.empty() || answer->Files.front().empty())
        return {};
    const bool askBeforeReplacing = pSaveFileDialog && options.Contains(TOpenOption::ofOverwritePrompt);
    // Without pMultiple only the first name counts. The added extension and the replace question
    // belong to this single-name path.
    if (!pMultiple || answer->Files.size() == 1) {
        const std::wstring chosen = answer->Files.front();
        std::wstring final = WithExtension(chosen, extension);
        if (askBeforeReplacing && !ConfirmReplace(chosen, final))
            return {};
        return final;
    }
    // Several names are joined as they came, without an added extension, for example a.txt;b.txt.
    std::wstring joined;
    for (const std::wstring& file : answer->Files)
        joined += (joined.empty() ? L"" : L";") + file;
    return joined;
}

} // namespace zub
