#include "fileops/LinkReplacement.h"

#include "fileops/FileOperationProperties.h"
#include "fileops/Texts.h"
#include "foundation/files/FileLinks.h"
#include "foundation/files/FileStreams.h"
#include "foundation/files/Files.h"
#include "foundation/files/ProgressControl.h"
#include "foundation/files/SpecialFolders.h"
#include "foundation/text/Path.h"
#include "platform/runtime/Exception.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/TextCase.h"
#include "system/ObjectSecurity.h"

namespace zub {

uint32_t ReplaceFileByHardLink(const std::wstring& pPath, const std::wstring& pTargetPath, bool pAllowDifferentRoots,
                               IZubProgressControl* pProgressDialog, TZubFileStream* pLogFile,
                               TZUBFileOperationProperties* pLogProperties)
{
    const auto log = [pLogFile](const std::wstring& pLine) {
        if (pLogFile)
            pLogFile->WriteWideStringLine(pLine, true);
    };
    if (OrdinalSameText(TPath::ExcludeTrailingPathDelimiter(pPath), TPath::ExcludeTrailingPathDelimiter(pTargetPath))) {
        log(Format(fileops_texts::cLinkFailed, pPath, fileops_texts::cSamePath));
        return 1;
    }
    if (!FileExistsLong(pTargetPath)) {
        log(Format(fileops_texts::cLinkFailed, pPath, SystemErrorMessage(ERROR_FILE_NOT_FOUND)));
        return 2;
    }
    if (!pAllowDifferentRoots && !TPath::ShareSameRoot(pPath, pTargetPath)) {
        log(Format(fileops_texts::cLinkFailed, pPath, fileops_texts::cRootsDiffer));
        return 2;
    }
    try {
        TFileSecurity::MergePermissions(pTargetPath, pPath);
    } catch (const EOSError& error) {
        log(Format(fileops_texts::cMergeFailed, pTargetPath, pPath, error.Message()));
        return 4;
    }
    // The link is made beside the file and then takes its name, so the file stays until its link exists.
    // Both the draft and the shortcut get names that nothing else has: a failure removes them, and only them.
    const std::wstring folder = TPath::IncludeTrailingPathDelimiter(TPath::ExtractDirectory(pPath));
    const std::wstring draft = TProgramFolders::GetUniqueFileName(TPath::ExtractFileName(pPath) + L".link~", folder);
    DWORD code = CreateHardLinkLong(draft, pTargetPath);
    if (code != 0)
        code = CreateSymbolicLinkLong(draft, pTargetPath, 0);
    if (code == 0)
        code = MoveFileExW(TPath::GetUnicodeAPICallPath(draft).c_str(), TPath::GetUnicodeAPICallPath(pPath).c_str(),
                           MOVEFILE_REPLACE_EXISTING)
                   ? 0
                   : GetLastError();
    if (code != 0) {
        DeleteFileLong(draft, false);
        const std::wstring shortcut = TProgramFolders::GetUniqueFileName(
            TPath::ExtractFileName(TPath::EnsureFileExtension(pPath, L".lnk")), folder);
        code = FAILED(CreateShortcutFile(shortcut, pTargetPath, {}, SW_SHOWNORMAL, {}, {})) ? 1 : 0;
        if (code == 0 && !FileExistsLong(shortcut))
            code = 1;
        if (code == 0) {
            code = DeleteFileLong(pPath, false);
            // The file stays: so does nothing beside it that claims to replace it.
            if (code != 0)
                DeleteFileLong(shortcut, false);
        }
    }
    if (code != 0) {
        log(Format(fileops_texts::cLinkFailed, pPath, SystemErrorMessage(code)));
        if (pLogProperties)
            pLogProperties->IncFailedFiles();
    } else {
        log(Format(fileops_texts::cObjectLine, pPath, pTargetPath));
        if (pLogProperties)
            pLogProperties->IncAffectedFiles();
    }
    if (pProgressDialog && !pProgressDialog->IsCancelled())
        pProgressDialog->StepIt();
    return code != 0 ? 1 : 0;
}

} // namespace zub
