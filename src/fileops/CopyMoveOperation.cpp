#include "fileops/FileOperation.h"
#include "fileops/OperationSteps.h"
#include "fileops/Texts.h"
#include "foundation/files/Files.h"
#include "foundation/files/FindEnumerator.h"
#include "foundation/text/Path.h"
#include "platform/runtime/Exception.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/TextCase.h"

#include <algorithm>
#include <vector>

namespace zub {

using enum TFileOperationFlag;
using enum TFileOperationType;
using enum TZubDialogButton;
using enum TZubDialogResult;

namespace {

TWorkerThreadPool* Pool()
{
    return &TFileOperation::FileOperationThreadPool();
}

/// A refusal of one object: counted, reported in the caller's map, logged with its text.
uint32_t Record(const TOperationCall& pCall, const std::wstring& pSource, const std::wstring& pDestination,
                uint32_t pCode, const std::wstring& pText)
{
    pCall.RecordFailure(pSource, pCode);
    LogObject(pCall, pSource, pDestination, pCall.OperationType);
    if (pCall.Log)
        pCall.Log->Error(pText);
    return pCode;
}

uint32_t RecordSamePath(TOperationCall& pCall, const std::wstring& pSource, const std::wstring& pDestination,
                        const wchar_t* pQuestion)
{
    if (!pCall.IgnoreSamePathErrors) {
        const TZubDialogResult answer = ShowOperationMessage(
            pCall, std::wstring(pQuestion) + L"\r\n\"" + pDestination + L"\"\r\n\r\n" + fileops_texts::cIgnoreFile,
            Pool(), TZubDialogType::dtConfirmation, {dbCancel, dbYes, dbYesToAll});
        if (answer == drCancel) {
            pCall.Cancel();
            return cFoCancelled;
        }
        if (answer == drYesToAll)
            pCall.IgnoreSamePathErrors = true;
    }
    return Record(pCall, pSource, pDestination, cFoSharingViolation, fileops_texts::cSamePath);
}

/// 0 to go on with a long destination, else the code of the refusal.
uint32_t CheckLongName(TOperationCall& pCall, const std::wstring& pSource, const std::wstring& pDestination)
{
    const std::wstring longer = Format(fileops_texts::cLongerThan, static_cast<int>(cFoMaxPath));
    const std::wstring recorded = std::wstring(fileops_texts::cNewFileName) + L" " + longer;
    if (pCall.SkipLongNamesForAll)
        return Record(pCall, pSource, pDestination, cFoFileNameTooLong, recorded);
    TZubDialogResult answer = drYesToAll;
    if (!pCall.Flags.Contains(fofNoConfirmations))
        answer = ShowOperationMessage(
            pCall,
            std::wstring(fileops_texts::cNewFileName) + L"\r\n \"" + pDestination + L"\" \r\n" + longer + L"\r\n" +
                Format(fileops_texts::cExplorerLimit, static_cast<int>(cFoMaxPath)) + L"\r\n\r\n" +
                Format(fileops_texts::cAnyway, pCall.OperationType == foCopy ? L"Copy" : L"Move"),
            Pool(), TZubDialogType::dtConfirmation, {dbYes, dbNo, dbYesToAll, dbNoToAll});
    if (answer == drNoToAll)
        pCall.SkipLongNamesForAll = true;
    if (answer == drNo || answer == drNoToAll)
        return Record(pCall, pSource, pDestination, cFoFileNameTooLong, recorded);
    if (answer == drYesToAll)
        pCall.Flags.Exclude(fofCheckLongPaths);
    return 0;
}

/// Whether the link pLink leads back into the walk: to, into or above one of the trees it has entered.
bool LeadsBackInto(const std::wstring& pLink, const std::vector<std::wstring>& pEntered)
{
    return LinkLeadsBackInto(GetReparsePointTarget(pLink, false), pEntered);
}

uint32_t WalkFolder(const TOperationCallRef& pCall, const std::wstring& pSource, const std::wstring& pDestination,
                    std::vector<std::wstring>& pEntered);

/// pEntered holds the walk's top folder and the targets of the links entered on the way down.
uint32_t OperateFolderIn(const TOperationCallRef& pCall, const std::wstring& pSource, const std::wstring& pDestination,
                         std::vector<std::wstring>& pEntered)
{
    TOperationCall& call = *pCall;
    if (call.OperationType == foCompress)
        return OperateFile(pCall, pSource, pDestination);
    const bool moveOrCopy = call.OperationType == foMove || call.OperationType == foCopy;
    if (moveOrCopy && (TPath::IsSubPathOf(pSource, pDestination, false) ||
                       OrdinalSameText(TPath::ExcludeTrailingPathDelimiter(pSource),
                                       TPath::ExcludeTrailingPathDelimiter(pDestination))))
        return RecordSamePath(call, pSource, pDestination, fileops_texts::cSubFolder);
    if (IsReparsePoint(pSource)) {
        // A moved link is renamed as a link; its target keeps its files.
        if (call.OperationType == foMove) {
            TSingleFileOutcome outcome;
            const uint32_t result = OperateSingleFile(pSource, pDestination, foMove, call.Flags, call.Collision,
                                                      call.Counters.get(), call.Progress.get(), &outcome);
            if (!outcome.Tried)
                return cFoCancelled;
            // Put back by renaming, never by copying: the link's target keeps its files either way.
            if (outcome.Arrived && call.Undo)
                call.Undo->AddLinkEntry(pSource, pDestination);
            LogObject(call, pSource, pDestination, foMove);
            if (result != 0) {
                call.RecordFailure(pSource, result);
                ShowOperationError(call, result, foMove, pSource, nullptr, call.Flags);
            } else if (call.Counters) {
                call.Counters->IncAffectedFiles();
            }
            return result;
        }
        if (LeadsBackInto(pSource, pEntered))
            return 0;
    }
    if (call.Flags.Contains(fofCreateDestination) && moveOrCopy)
        ForceDirectoriesLong(pDestination, call.Flags.Contains(fofPreservePermissions) ? pSource : std::wstring());
    const bool link = IsReparsePoint(pSource);
    if (link)
        pEntered.push_back(TPath::ExcludeTrailingPathDelimiter(GetReparsePointTarget(pSource, false)));
    const uint32_t result = WalkFolder(pCall, pSource, pDestination, pEntered);
    if (link)
        pEntered.pop_back();
    if (call.OperationType == foMove && !call.Cancelled())
        RemoveEmptyFolders(pSource, false);
    return result;
}

uint32_t WalkFolder(const TOperationCallRef& pCall, const std::wstring& pSource, const std::wstring& pDestination,
                    std::vector<std::wstring>& pEntered)
{
    TOperationCall& call = *pCall;
    uint32_t result = 0;
    try {
        TFindEnumerator entries(pSource);
        while (entries.Next()) {
            if (call.Cancelled())
                return cFoCancelled;
            const std::wstring path = entries.FullPath();
            const std::wstring destination =
                call.OperationType == foExec
                    ? call.Destination
                    : TPath::IncludeTrailingPathDelimiter(pDestination) + std::wstring(entries.Name());
            const uint32_t entryResult = entries.IsFolder() ? OperateFolderIn(pCall, path, destination, pEntered)
                                                            : OperateFile(pCall, path, destination);
            if (entryResult != 0)
                result = entryResult;
        }
    } catch (const EOSError& error) {
        // The folder could not be read to the end: what stays in it is a failure, counted and logged.
        call.RecordFailure(pSource, cFoPathNotFound);
        call.LogLine(Format(fileops_texts::cErrorForObject, pSource) + L" " + error.Message());
        return cFoPathNotFound;
    }
    return result;
}

} // namespace

std::wstring GetDestinationPath(const TOperationCall& pCall, const std::wstring& pItem)
{
    std::wstring result = TPath::IncludeTrailingPathDelimiter(pCall.Destination);
    if (pCall.Flags.Contains(fofPreserveDirStructure) && pCall.PreserveDirLevel != -1) {
        const std::wstring sourceFolder = TPath::ExtractDirectory(pItem);
        const std::wstring folder = TPath::IncludeTrailingPathDelimiter(sourceFolder);
        // The level counts the folders below the root; the path routine counts the root as one.
        if (pCall.Flags.Contains(fofIncludeDriveInDestPath) || pCall.PreserveDirLevel == 0)
            result += TPath::RemoveDriveIndicatorChar(folder);
        else
            result += TPath::RemoveLeadingParentDirectories(folder, pCall.PreserveDirLevel + 1);
        result = TPath::IncludeTrailingPathDelimiter(result);
        if (pCall.Flags.Contains(fofPreservePermissions)) {
            if (const DWORD code = ForceDirectoriesLong(result, sourceFolder)) {
                pCall.LogLine(Format(fileops_texts::cPreservePermissionsError, pItem) + L" " +
                              SystemErrorMessage(code));
                ForceDirectoriesLong(result);
            }
        } else if (pCall.OperationType == foMove || pCall.OperationType == foCopy) {
            ForceDirectoriesLong(result);
        }
    }
    return result + TPath::ExtractFileName(pItem);
}

uint32_t OperateFile(const TOperationCallRef& pCall, const std::wstring& pSource, const std::wstring& pDestination)
{
    TOperationCall& call = *pCall;
    const bool moveOrCopy = call.OperationType == foMove || call.OperationType == foCopy;
    if (moveOrCopy) {
        if (OrdinalSameText(pSource, pDestination))
            return RecordSamePath(call, pSource, pDestination, fileops_texts::cSamePath);
        if (call.Flags.Contains(fofCheckLongPaths) && pDestination.size() >= cFoMaxPath)
            if (const uint32_t refused = CheckLongName(call, pSource, pDestination))
                return refused;
    }
    if (call.Flags.Contains(fofMultiThreading)) {
        QueueSingleObject(pCall, pSource, pDestination, call.OperationType, moveOrCopy);
        return 0;
    }
    if (moveOrCopy) {
        std::wstring text;
        bool backupFailed = false;
        if (const uint32_t refused = ResolveCollision(call, pDestination, call.Collision, text, &backupFailed)) {
            Record(call, pSource, pDestination, refused, text);
            // A backup that could not be made is shown; the log has its line already.
            if (backupFailed)
                ShowOperationMessage(nullptr, call.Flags, text, nullptr, TZubDialogType::dtError, {dbOk});
            return refused;
        }
    }
    TSingleFileOutcome outcome;
    const uint32_t result = OperateSingleFile(pSource, pDestination, call.OperationType, call.Flags, call.Collision,
                                              call.Counters.get(), call.Progress.get(), &outcome);
    if (!outcome.Tried)
        return cFoCancelled;
    if (outcome.Arrived && moveOrCopy)
        call.NoteFilled(pDestination);
    if (outcome.Arrived && call.Undo)
        call.Undo->AddEntry(pSource, pDestination, call.OperationType, call.Flags);
    LogObject(call, pSource, pDestination, call.OperationType);
    if (result == 0) {
        if (call.Counters)
            call.Counters->IncAffectedFiles();
        return 0;
    }
    call.RecordFailure(pSource, result);
    ShowOperationError(call, result, call.OperationType, call.OperationType == foExec ? pDestination : pSource, nullptr,
                       call.Flags);
    return result;
}

uint32_t OperateFolder(const TOperationCallRef& pCall, const std::wstring& pSource, const std::wstring& pDestination)
{
    std::vector<std::wstring> entered{TPath::ExcludeTrailingPathDelimiter(pSource)};
    return OperateFolderIn(pCall, pSource, pDestination, entered);
}

bool LinkLeadsBackInto(std::wstring_view pTarget, const std::vector<std::wstring>& pEntered)
{
    const std::wstring target = TPath::ExcludeTrailingPathDelimiter(pTarget);
    // A link whose target cannot be read is never entered.
    if (target.empty())
        return true;
    return std::any_of(pEntered.begin(), pEntered.end(), [&](const std::wstring& tree) {
        return OrdinalSameText(target, tree) || TPath::IsSubPathOf(target, tree, false) ||
               TPath::IsSubPathOf(tree, target, false);
    });
}

} // namespace zub
