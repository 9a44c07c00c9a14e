#include "fileops/OperationSteps.h"
#include "fileops/Texts.h"
#include "foundation/core/Exceptions.h"
#include "foundation/files/Files.h"
#include "foundation/files/SpecialFolders.h"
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

/// Whether two paths name one file (a hard link left at the old place names the moved file).
bool SameFile(const std::wstring& pPath, const std::wstring& pOther)
{
    TZUBByHandleFileInformation path, other;
    return GetFileInformationLong(pPath, path, false) && GetFileInformationLong(pOther, other, false) &&
           path.VolumeSerialNumber() == other.VolumeSerialNumber() && path.GetFileIndex() == other.GetFileIndex();
}

/// A move across volumes is a copy: the file it is to replace steps aside under a name of its own first, so that a
/// move that fails half-way can give it back whole. '' when it stays in place: on one volume the move is a rename,
/// and a read-only file or a link in the way keeps the move's own answer.
std::wstring SetAside(const std::wstring& pSource, const std::wstring& pDestination)
{
    if (TPath::ShareSameRoot(pSource, pDestination) || !FileExistsLong(pDestination))
        return {};
    const DWORD attributes = GetFileAttributesW(TPath::GetUnicodeAPICallPath(pDestination).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES ||
        (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0)
        return {};
    std::wstring aside =
        TProgramFolders::GetUniqueFileName(TPath::ExtractFileName(pDestination) + L".move~",
                                           TPath::IncludeTrailingPathDelimiter(TPath::ExtractDirectory(pDestination)));
    if (!MoveFileExW(TPath::GetUnicodeAPICallPath(pDestination).c_str(), TPath::GetUnicodeAPICallPath(aside).c_str(),
                     0))
        return {};
    return aside;
}

uint32_t MoveOne(const std::wstring& pSource, const std::wstring& pDestination, TFileOperationFlags pFlags,
                 int& pRemovedFolders, bool& pArrived)
{
    const bool folder = LongPathDirectoryExists(pSource);
    if (folder && IsReparsePoint(pSource)) {
        const uint32_t result = MoveFolderLink(pSource, pDestination);
        pArrived = result == 0;
        return result;
    }
    const bool existed = FileExistsLong(pDestination);
    const std::wstring aside = folder ? std::wstring() : SetAside(pSource, pDestination);
    // The replaced file goes once the moved one is in its place; else it comes back.
    const auto settleAside = [&] {
        if (aside.empty())
            return;
        if (pArrived)
            DeleteFileLong(aside, false);
        else
            MoveFileExW(TPath::GetUnicodeAPICallPath(aside).c_str(), TPath::GetUnicodeAPICallPath(pDestination).c_str(),
                        MOVEFILE_REPLACE_EXISTING);
    };
    try {
        MoveFileLong(pSource, pDestination, MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED, true,
                     pFlags.Contains(fofPreservePermissions), LinkTypeOf(pFlags),
                     pFlags.Contains(fofDeleteEmptyFolders), pRemovedFolders, false, true);
        pArrived = true;
        settleAside();
        return 0;
    } catch (const EOSError& error) {
        if (folder) {
            pArrived = !LongPathDirectoryExists(pSource) && LongPathDirectoryExists(pDestination);
        } else if (!FileExistsLong(pSource) || IsReparsePoint(pSource) || SameFile(pSource, pDestination)) {
            // The file went and a later step failed: the destination holds its only copy, and it stays.
            pArrived = FileExistsLong(pDestination);
        } else if ((!existed || !aside.empty()) && FileExistsLong(pDestination) && !IsReparsePoint(pDestination)) {
            // A move across volumes that failed half-way leaves its partial copy behind; the source is still whole.
            DeleteFileLong(pDestination, false);
        }
        settleAside();
        return error.Code();
    }
}

/// A copy that failed half-way leaves no partial file where there was none, and a file that it was to replace
/// stays as it was: the copy is made beside that file and takes its place only once it is whole.
uint32_t CopyOne(const std::wstring& pSource, const std::wstring& pDestination, TFileOperationFlags pFlags)
{
    const bool preserve = pFlags.Contains(fofPreservePermissions);
    // The times and the security of the source are read before the copy and set after it: a source that went
    // meanwhile, or an access list that cannot be set, is this object's failure, not the operation's end.
    const auto copy = [&](const std::wstring& pTarget, bool pFailIfExists) -> uint32_t {
        try {
            return CopyFileLong(pSource, pTarget, pFailIfExists, preserve, true);
        } catch (const EOSError& error) {
            return error.Code();
        }
    };
    if (!FileExistsLong(pDestination)) {
        const uint32_t result = copy(pDestination, false);
        if (result != 0 && FileExistsLong(pSource))
            DeleteFileLong(pDestination, false);
        return result;
    }
    const std::wstring draft =
        TProgramFolders::GetUniqueFileName(TPath::ExtractFileName(pDestination) + L".copy~",
                                           TPath::IncludeTrailingPathDelimiter(TPath::ExtractDirectory(pDestination)));
    uint32_t result = copy(draft, true);
    if (result == 0 && !MoveFileExW(TPath::GetUnicodeAPICallPath(draft).c_str(),
                                    TPath::GetUnicodeAPICallPath(pDestination).c_str(), MOVEFILE_REPLACE_EXISTING))
        result = GetLastError();
    if (result != 0 && result != ERROR_FILE_EXISTS)
        DeleteFileLong(draft, false);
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
                           IZubProgressControl* pProgress, TSingleFileOutcome* pOutcome)
{
    TSingleFileOutcome outcome;
    if (!pOutcome)
        pOutcome = &outcome;
    *pOutcome = {};
    if (pCounters && pCounters->OperationCanceledByUser())
        return 0;
    pOutcome->Tried = true;
    int removedFolders = 0;
    uint32_t result = 0;
    switch (pOperationType) {
    case foMove:
        result = MoveOne(pSource, pDestination, pFlags, removedFolders, pOutcome->Arrived);
        break;
    case foCopy:
        result = CopyOne(pSource, pDestination, pFlags);
        pOutcome->Arrived = result == 0;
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

uint32_t ResolveCollision(const TOperationCall& pCall, const std::wstring& pDestination,
                          TFileCollisionBehavior pBehavior, std::wstring& pText, bool* pBackupFailed)
{
    if (!FileExistsLong(pDestination))
        return 0;
    // Replacing what an earlier source of this call brought there would lose that source.
    if (pBehavior == TFileCollisionBehavior::fcbKeepExisting ||
        (pBehavior == TFileCollisionBehavior::fcbReplaceExisting && pCall.FilledEarlier(pDestination))) {
        pText = Format(fileops_texts::cFileExists, pDestination);
        return cFoFileExists;
    }
    if (pBehavior == TFileCollisionBehavior::fcbReplaceExisting)
        return 0;
    // Without its backup the existing file is not replaced.
    if (const DWORD code = RotateBackupFiles(pDestination, 2147483647)) {
        pText = Format(fileops_texts::cBackupError, pDestination) + L"\r\n" + SystemErrorMessage(code);
        if (pBackupFailed)
            *pBackupFailed = true;
        return code;
    }
    return 0;
}

} // namespace zub
