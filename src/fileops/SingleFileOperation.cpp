#include "fileops/OperationSteps.h"
#include "fileops/Texts.h"
#include "foundation/core/Exceptions.h"
#include "foundation/files/Files.h"
#include "foundation/text/Path.h"
#include "platform/runtime/Exception.h"
#include "platform/runtime/Format.h"
#include "system/Process.h"

#include <shlobj.h>

namespace zub {

using enum TFileOperationFlag;
using enum TFileOperationType;

namespace {

TLinkType LinkTypeOf(TFileOperationFlags pFlags)
{
    if (pFlags.Contains(fofCreateShortCuts))
        return TLinkType::ltShortCut;
    return pFlags.Contains(fofCreateLinks) ? TLinkType::ltAuto : TLinkType::ltNone;
}

/// A link to a folder is renamed as a link, never entered. Some systems move the link's target instead (Wine does,
/// and cannot tell the target of such a link): a link whose target is unknown is refused, and a target that moved
/// is put back.
uint32_t MoveFolderLink(const std::wstring& pSource, const std::wstring& pDestination)
{
    const std::wstring target = GetReparsePointTarget(pSource, false);
    if (target.empty())
        return ERROR_NOT_A_REPARSE_POINT;
    if (!MoveFileExW(TPath::GetUnicodeAPICallPath(pSource).c_str(), TPath::GetUnicodeAPICallPath(pDestination).c_str(),
                     0))
        return GetLastError();
    if (IsReparsePoint(pDestination))
        return 0;
    if (!LongPathDirectoryExists(target))
        MoveFileExW(TPath::GetUnicodeAPICallPath(pDestination).c_str(), TPath::GetUnicodeAPICallPath(target).c_str(),
                    0);
    return ERROR_NOT_A_REPARSE_POINT;
}

uint32_t MoveOne(const std::wstring& pSource, const std::wstring& pDestination, TFileOperationFlags pFlags,
                 int& pRemovedFolders)
{
    if (LongPathDirectoryExists(pSource))
        return MoveFolderLink(pSource, pDestination);
    const bool existed = FileExistsLong(pDestination);
    try {
        MoveFileLong(pSource, pDestination, MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED, true,
                     pFlags.Contains(fofPreservePermissions), LinkTypeOf(pFlags),
                     pFlags.Contains(fofDeleteEmptyFolders), pRemovedFolders, false, true);
        return 0;
    } catch (const EOSError& error) {
        // A move across volumes that failed half-way leaves its partial copy behind; the source is still whole.
        if (!existed && FileExistsLong(pSource) && FileExistsLong(pDestination))
            DeleteFileLong(pDestination, false);
        return error.Code();
    }
}

/// A copy that failed half-way leaves no partial file where there was none.
uint32_t CopyOne(const std::wstring& pSource, const std::wstring& pDestination, TFileOperationFlags pFlags)
{
    const bool existed = FileExistsLong(pDestination);
    const uint32_t result = CopyFileLong(pSource, pDestination, false, pFlags.Contains(fofPreservePermissions), true);
    if (result != 0 && !existed && FileExistsLong(pSource))
        DeleteFileLong(pDestination, false);
    return result;
}

uint32_t DeleteOne(const std::wstring& pSource, const std::wstring& pDestination, TFileOperationFlags pFlags,
                   IZubProgressControl* pProgress, int& pRemovedFolders)
{
    uint32_t result;
    LONG event;
    // A link to a folder is removed as a link: DeleteDirectoryTreeEx never enters it.
    if (FileExistsLong(pSource)) {
        result =
            DeleteFileLong(pSource, pFlags.Contains(fofForce), pFlags.Contains(fofDeleteEmptyFolders), pRemovedFolders);
        event = SHCNE_DELETE;
    } else if (LongPathDirectoryExists(pSource) || IsReparsePoint(pSource)) {
        if (pProgress && !IsReparsePoint(pSource)) {
            try {
                pProgress->SetMax(pProgress->GetMax() + static_cast<int>(CountFolderItems(pSource, false)));
            } catch (const EOSError&) {
                // The count only widens the progress bar; the deletion reports what it cannot read.
            }
        }
        try {
            result = DeleteDirectoryTreeEx(pSource, pFlags.Contains(fofForce), pFlags.Contains(fofDeleteEmptyFolders),
                                           pRemovedFolders, pProgress);
        } catch (const EOSError& error) {
            result = error.Code();
        }
        event = SHCNE_RMDIR;
    } else {
        return cFoNotFound;
    }
    if (!IsDeletionSuccess(result))
        return result;
    SHChangeNotify(event, SHCNF_PATHW, pSource.c_str(), nullptr);
    if (LinkTypeOf(pFlags) != TLinkType::ltNone && !pDestination.empty())
        result = CreateFileLink(pSource, pDestination, TLinkType::ltAuto, true);
    return result;
}

} // namespace

uint32_t OperateSingleFile(const std::wstring& pSource, const std::wstring& pDestination,
                           TFileOperationType pOperationType, TFileOperationFlags pFlags,
                           TFileCollisionBehavior /*pFileCollisionBehavior*/, TZUBFileOperationProperties* pCounters,
                           IZubProgressControl* pProgress)
{
    if (pCounters && pCounters->OperationCanceledByUser())
        return 0;
    int removedFolders = 0;
    uint32_t result = 0;
    switch (pOperationType) {
    case foMove:
        result = MoveOne(pSource, pDestination, pFlags, removedFolders);
        break;
    case foCopy:
        result = CopyOne(pSource, pDestination, pFlags);
        break;
    case foDelete:
        result = DeleteOne(pSource, pDestination, pFlags, pProgress, removedFolders);
        break;
    case foExec:
        try {
            result = TProcess::Start(pDestination, L"\"" + pSource + L"\"", true, {}, pFlags.Contains(fofSilent), {})
                         ? 0
                         : 1;
        } catch (const EException&) {
            result = 1;
        }
        if (pFlags.Contains(fofDeleteEmptyFolders))
            removedFolders = RemoveEmptyFolders(TPath::ExtractDirectory(pSource), true);
        break;
    case foCompress:
        result = SetFileCompression(pSource, false);
        break;
    default:
        throw EUnknownEnumException::CreateWithText(fileops_texts::cUnexpectedOperation +
                                                    std::to_wstring(static_cast<int>(pOperationType)));
    }
    if (pFlags.Contains(fofDeleteEmptyFolders) && pCounters && removedFolders > 0)
        pCounters->IncDeletedFolders(static_cast<uint32_t>(removedFolders));
    return result;
}

uint32_t ResolveCollision(const std::wstring& pDestination, TFileCollisionBehavior pBehavior, std::wstring& pText)
{
    if (pBehavior == TFileCollisionBehavior::fcbReplaceExisting || !FileExistsLong(pDestination))
        return 0;
    if (pBehavior == TFileCollisionBehavior::fcbKeepExisting) {
        pText = Format(fileops_texts::cFileExists, pDestination);
        return cFoFileExists;
    }
    // Without its backup the existing file is not replaced.
    if (const DWORD code = RotateBackupFiles(pDestination, 2147483647)) {
        pText = Format(fileops_texts::cBackupError, pDestination) + L"\r\n" + SystemErrorMessage(code);
        return code;
    }
    return 0;
}

} // namespace zub
