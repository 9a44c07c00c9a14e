#include "fileops/FileDeletion.h"
#include "fileops/FileOperation.h"
#include "fileops/OperationSteps.h"
#include "fileops/Texts.h"
#include "foundation/core/OsFlags.h"
#include "foundation/dialogs/Dialog.h"
#include "foundation/files/Files.h"
#include "foundation/files/FindEnumerator.h"
#include "foundation/files/PathChecks.h"
#include "foundation/files/SpecialFolders.h"
#include "foundation/text/Path.h"
#include "platform/runtime/Exception.h"
#include "platform/runtime/Format.h"
#include "shell/ShellDialogs.h"

#include <map>
#include <vector>

namespace zub {

using enum TFileOperationFlag;
using enum TZubDialogButton;

namespace {

constexpr wchar_t cDeleteRootTitle[] = L"Confirm Delete Operation";
constexpr wchar_t cDeleteRootText[] = L"You are trying to delete all content on drive \"%s\"!";
constexpr wchar_t cProceed[] = L"Are you sure you want to proceed?";

/// The shell's delete to the recycle bin; 0 or its error code, pAborted when the user said No.
uint32_t ShellRecycle(const TZubFileOperationPathList& pList, TFileOperationFlags pFlags, HWND pHandle, bool& pAborted)
{
    using enum TZubShowOption;
    TZubFileOperation operation;
    operation.SetOperation(TZubOperationType::otDelete);
    TZubShowOptions options{soAllowUndo};
    if (pFlags.Contains(fofNoErrors))
        options.Include(soNoErrorUI);
    if (pFlags.Contains(fofNoConfirmations))
        options.Include(soNoConfirmation);
    if (pFlags.Contains(fofSilent))
        options.Include(soSilent);
    operation.SetOptions(options);
    for (int i = 0; i < pList.Count(); ++i)
        operation.SourceFiles().Add(pList[i]);
    operation.Execute(pHandle);
    pAborted = operation.OperationAborted();
    return operation.LastErrorCode();
}

/// The code that a path left in place is reported with: in use, else the shell's error, else access denied.
uint32_t RemainingCode(const std::wstring& pPath, uint32_t pShellCode)
{
    if (const DWORD code = TryOpenFileExclusive(pPath))
        return code;
    return pShellCode != 0 ? pShellCode : ERROR_ACCESS_DENIED;
}

} // namespace

uint32_t PrepareLongPathsAndDrives(const TOperationCall& pCall, TZubFileOperationPathList& pList,
                                   std::vector<std::pair<std::wstring, std::wstring>>& pParked)
{
    std::unique_ptr<TZubFileOperationPathList> longPaths, drives;
    pList.SeperateLongPathsAndDrives(longPaths, drives);
    uint32_t result = 0;
    if (longPaths) {
        pCall.LogLine(fileops_texts::cStartParking);
        const std::wstring folder = TPath::IncludeTrailingPathDelimiter(TProgramFolders::GetTempPath());
        for (int i = 0; i < longPaths->Count(); ++i) {
            const std::wstring path = (*longPaths)[i];
            const std::wstring target = TProgramFolders::GetUniqueFileName(TPath::ExtractFileName(path), folder);
            if (OperateSingleFile(path, target, TFileOperationType::foMove, {fofCreateDestination},
                                  TFileCollisionBehavior::fcbReplaceExisting, nullptr, nullptr) != 0)
                continue; // Left in its place; the caller finds it there and reports it.
            pList.Add(target);
            pParked.emplace_back(target, path);
            LogObject(pCall, path, target, TFileOperationType::foMove);
        }
        pCall.LogLine(fileops_texts::cEndParking);
    }
    if (drives)
        for (int i = 0; i < drives->Count(); ++i)
            if (!DeleteFileOrFolder((*drives)[i], true, false))
                result = cFoCannotDeleteRoot;
    return result;
}

uint32_t MoveToRecycleBin(const TOperationCallRef& pCall, const TZubFileOperationPathList& pSource)
{
    TOperationCall& call = *pCall;
    auto copy = pSource.Clone();
    if (!IsVistaOrHigher()) {
        copy->RemoveFilesInUse(nullptr);
        if (copy->Count() == 0)
            copy = pSource.Clone();
    }
    std::vector<std::pair<std::wstring, std::wstring>> parked;
    uint32_t result = PrepareLongPathsAndDrives(call, *copy, parked);
    uint32_t shellCode = 0;
    bool aborted = false;
    if (copy->Count() > 0) {
        shellCode = ShellRecycle(*copy, call.Flags, call.Handle, aborted);
        if (shellCode != 0) {
            // A drive root that could not be cleared keeps its 1127.
            if (result == 0)
                result = shellCode;
            call.LogLine(Format(fileops_texts::cRecycleTerminated, SystemErrorMessage(shellCode)));
        }
    }
    // What the shell did not take goes back from the parking place to where it was.
    struct TStranded {
        std::wstring ParkedPath;
        uint32_t Code;
    };
    std::map<std::wstring, TStranded> stranded;
    for (const auto& [parkedPath, original] : parked) {
        if (!PathExists(parkedPath))
            continue;
        if (const uint32_t code = OperateSingleFile(parkedPath, original, TFileOperationType::foMove, {},
                                                    TFileCollisionBehavior::fcbKeepExisting, nullptr, nullptr))
            stranded.emplace(original, TStranded{parkedPath, code});
    }
    // A parked path that could not go back is reported where it now is, also after No.
    const auto reportStranded = [&](const std::wstring& pOriginal, const TStranded& pStranded) {
        call.RecordFailure(pOriginal, pStranded.Code);
        call.LogLine(fileops_texts::cErrorPrefix +
                     Format(fileops_texts::cErrorWhile, L"deleting", pStranded.ParkedPath) + L" " +
                     SystemErrorMessage(pStranded.Code));
    };
    if (aborted) {
        for (const auto& [original, where] : stranded)
            reportStranded(original, where);
        call.Cancel();
        return cFoCancelled;
    }
    if (call.Flags.Contains(fofForce))
        copy->Clear();
    for (int i = 0; i < pSource.Count(); ++i) {
        const std::wstring& entry = pSource[i];
        call.LogLine(L"\"" + entry + L"\"");
        const auto strandedAt = stranded.find(entry);
        if (strandedAt == stranded.end() && (TPath::IsDriveRoot(entry) || !PathExists(entry))) {
            if (call.Counters)
                call.Counters->IncAffectedFiles();
            if (call.Flags.Contains(fofDeleteEmptyFolders) && call.Counters)
                call.Counters->IncDeletedFolders(
                    static_cast<uint32_t>(RemoveEmptyFolders(TPath::ExtractDirectory(entry), true)));
            continue;
        }
        if (strandedAt != stranded.end()) {
            // Still in the parking place, under its new name.
            reportStranded(entry, strandedAt->second);
            if (result == 0)
                result = strandedAt->second.Code;
            if (call.Flags.Contains(fofForce))
                copy->Add(strandedAt->second.ParkedPath);
            continue;
        }
        const uint32_t code = RemainingCode(entry, shellCode);
        call.RecordFailure(entry, code);
        if (result == 0)
            result = code;
        if (call.Flags.Contains(fofForce))
            copy->Add(entry);
        call.LogLine(fileops_texts::cErrorPrefix + Format(fileops_texts::cErrorWhile, L"deleting", entry));
    }
    if (copy->Count() == 0 || !call.Flags.Contains(fofForce))
        return result;
    if (!call.Flags.Contains(fofNoConfirmations) &&
        TDialog::Show(fileops_texts::cConfirmTitle,
                      std::wstring(fileops_texts::cNotRecycled) + L"\r\n" + fileops_texts::cRemoveFromDisk,
                      TZubDialogType::dtConfirmation, {dbYes, dbNo}, TZubDialogResult::drNo) != TZubDialogResult::drYes)
        return result;
    if (call.Errors)
        call.Errors->clear();
    TFileOperationFlags flags{fofForce, fofSilent};
    if (call.Flags.Contains(fofDeleteEmptyFolders))
        flags.Include(fofDeleteEmptyFolders);
    // The follow-up writes to this operation's log, which is closed for that time.
    std::wstring logName;
    if (call.Log) {
        logName = call.Log->FileName();
        call.Log->Suspend();
    }
    result = TFileOperation::Execute(copy.get(), {}, TFileOperationType::foDelete, flags,
                                     TFileCollisionBehavior::fcbKeepExisting, {}, logName, call.Handle, 0, call.Errors,
                                     {}, 0);
    if (call.Log)
        call.Log->Resume();
    return result;
}

bool DeleteFileOrFolder(std::wstring_view pPath, bool pToRecycleBin, bool pDeletePermanentlyIfLeft)
{
    const std::wstring path(pPath);
    if (TPath::IsDriveRoot(path) || (path.starts_with(L"\\\\") && TPath::ExtractFileName(path).empty()) ||
        (path.starts_with(L"\\\\") && TPath::ExcludeTrailingPathDelimiter(path) == TPath::ExtractDrivePart(path))) {
        if (TDialog::Show(cDeleteRootTitle, Format(cDeleteRootText, path) + L"\r\n\r\n" + cProceed,
                          TZubDialogType::dtConfirmation, {dbYes, dbNo},
                          TZubDialogResult::drNo) != TZubDialogResult::drYes)
            return false;
        std::vector<std::wstring> entries;
        TFindEnumerator enumerator(path);
        while (enumerator.Next())
            entries.push_back(enumerator.FullPath());
        bool result = true;
        for (const std::wstring& entry : entries)
            if (!DeleteFileOrFolder(entry, pToRecycleBin, pDeletePermanentlyIfLeft))
                result = false;
        return result;
    }
    TFileOperationFlags flags{fofSilent};
    if (pToRecycleBin)
        flags.Include(fofDeleteToRecycleBin);
    bool result = TFileOperation::Execute(path, {}, TFileOperationType::foDelete, flags,
                                          TFileCollisionBehavior::fcbKeepExisting, {}, {}, nullptr) == 0;
    if (pDeletePermanentlyIfLeft) {
        if (FileExistsLong(path))
            result = DeleteFileLong(path, true) == 0;
        else if (LongPathDirectoryExists(path))
            result = DeleteDirectoryTree(path, true) == 0;
    }
    return result;
}

} // namespace zub
