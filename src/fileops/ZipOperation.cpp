/*
 * Moves the files of a source list into a zip archive. ZipFiles gathers the paths with the
 * collector, adds each under its stored name, closes the archive, then opens it again for reading
 * and deletes a source only where the stored entry matches it in size and CRC. A failure on a
 * single file is recorded and logged while the run goes on, and the last such code becomes the
 * result. The order is vital: no source may be deleted before Close has succeeded and the entry
 * has been checked.
 */
#include "fileops/OperationSteps.h"
#include "fileops/Texts.h"
#include "foundation/files/Files.h"
#include "foundation/files/FindEnumerator.h"
#include "foundation/text/DateUtils.h"
#include "foundation/text/Path.h"
#include "platform/runtime/DateTime.h"
#include "platform/runtime/Exception.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/TextCase.h"
#include "platform/runtime/ZipFile.h"

#include <algorithm>
#include <set>
#include <vector>

namespace zub {

using enum TFileOperationFlag;
using enum TZubDialogButton;

namespace {

/// The files of a zip in list order; folders are walked, links to folders are neither entered nor added.
class TZipCollector {
public:
    TZipCollector(const TOperationCall& pCall, std::wstring pArchive) : fCall(pCall), fArchive(std::move(pArchive))
    {
        // When this query fails, as for an archive still to be created, Take has only the name
        // comparison to go by.
        fArchiveKnown = GetFileInformationLong(fArchive, fArchiveInfo, false);
    }

    // Expects folders to end in "\*", as AddWildCardToDirectories leaves them; any other entry is
    // taken as a file without a look at the disk.
    void Collect(const TZubFileOperationPathList& pList)
    {
        for (int i = 0; i < pList.Count(); ++i) {
            const std::wstring& entry = pList[i];
            if (!entry.ends_with(L"\\*")) {
                Take(entry);
                continue;
            }
            // Cuts the two characters of the mask: "C:\Data\*" is walked as "C:\Data".
            const std::wstring folder = entry.substr(0, entry.size() - 2);
            // A link to a folder is not walked: its target's files would be zipped and then deleted.
            if (IsReparsePoint(folder))
                Refuse(folder, ERROR_NOT_SUPPORTED, SystemErrorMessage(ERROR_NOT_SUPPORTED));
            else
                Walk(folder);
        }
    }
    const std::vector<std::wstring>& Files() const noexcept { return fFiles; }
    /// The code of the last source that could not be collected; 0 when all could.
    uint32_t LastError() const noexcept { return fLastError; }

private:
    void Take(const std::wstring& pPath)
    {
        // The archive being written is never one of its own sources, however its name is spelled.
        if (OrdinalSameText(pPath, fArchive))
            return;
        TZUBByHandleFileInformation info;
        // Volume serial number and file index together identify a file, so a short name or a hard
        // link of the archive is left out too. If either query fails, the path stays a source.
        if (fArchiveKnown && GetFileInformationLong(pPath, info, false) &&
            info.VolumeSerialNumber() == fArchiveInfo.VolumeSerialNumber() &&
            info.GetFileIndex() == fArchiveInfo.GetFileIndex())
            return;
        fFiles.push_back(pPath);
    }
    // Notes the failure and lets collecting go on. A later refusal overwrites fLastError, so only
    // the last code reaches ZipFiles, while the call's own record has every path.
    void Refuse(const std::wstring& pPath, uint32_t pCode, const std::wstring& pText)
    {
        fCall.RecordFailure(pPath, pCode);
        fCall.LogLine(Format(fileops_texts::cErrorForObject, pPath) + L" " + pText);
        fLastError = pCode;
    }
    void Walk(const std::wstring& pFolder)
    {
        // The path to blame in the handler: the folder itself while the enumerator opens, then the
        // entry looked at last.
        std::wstring current = pFolder;
        try {
            TFindEnumerator entries(pFolder);
            while (entries.Next()) {
                current = entries.FullPath();
                // Passed over without a failure, unlike a folder link named in the source list,
                // which Collect refuses.
                if (entries.IsReparsePoint() && entries.IsFolder())
                    continue;
                if (entries.IsFolder())
                    Walk(current);
                else
                    Take(current);
            }
        } catch (const EOSError& error) {
            // Ends the listing of this folder only. Files taken before stay in the list, and as
            // each nested Walk handles its own EOSError, the parent goes on with its next entry.
            Refuse(current, error.Code(), error.Message());
        }
    }

    // Held by reference, so the collector must not outlive the call.
    const TOperationCall& fCall;
    std::wstring fArchive;
    TZUBByHandleFileInformation fArchiveInfo;
    bool fArchiveKnown = false;
    std::vector<std::wstring> fFiles;
    uint32_t fLastError = 0;
};

// Without fofPreserveDirStructure this is the bare file name, so files from different folders can
// end up with the same name; ZipFiles refuses the second. fofIncludeDriveInDestPath has an effect
// only together with fofPreserveDirStructure.
std::wstring StoredName(const TOperationCall& pCall, const std::wstring& pPath)
{
    std::wstring name;
    if (!pCall.Flags.Contains(fofPreserveDirStructure))
        name = TPath::ExtractFileName(pPath);
    else if (pCall.Flags.Contains(fofIncludeDriveInDestPath))
        name = TPath::RemoveDriveIndicatorChar(pPath);
    else
        name = TPath::ExtractFullPathWithoutDrive(pPath);
    // Zip entry names use forward slashes and are relative: "\docs\a.txt" becomes "/docs/a.txt"
    // and then "docs/a.txt".
    std::replace(name.begin(), name.end(), L'\\', L'/');
    while (name.starts_with(L'/'))
        name.erase(0, 1);
    return name;
}

/// The old entry of pName gets the time infix, numbered when that name is taken too.
void RenameExistingEntry(TZipFile& pZip, size_t pIndex, const std::wstring& pName)
{
    // Built once, so that all tries share one time and differ only in the number: " (time)", "
    // (time) 2", " (time) 3". Each try starts from pName again, so the infixes do not pile up.
    const std::wstring infix = L" (" + TDateUtils::GetPrefixByDateTime(Now()) + L")";
    std::wstring renamed = TPath::AddFileNameInFix(pName, infix);
    for (int number = 2; pZip.IndexOf(renamed, true); ++number)
        renamed = TPath::AddFileNameInFix(pName, infix + L" " + std::to_wstring(number));
    pZip.Rename(pIndex, renamed);
}

// True lets the run go on. Under fofNoConfirmations the long name is accepted without a question.
bool AskLongArchiveName(const TOperationCall& pCall, const std::wstring& pArchive)
{
    const std::wstring longer = Format(fileops_texts::cLongerThan, static_cast<int>(cFoMaxPath));
    if (pCall.Flags.Contains(fofNoConfirmations))
        return true;
    const TZubDialogResult answer =
        ShowOperationMessage(pCall,
                             std::wstring(fileops_texts::cNewFileName) + L"\r\n \"" + pArchive + L"\" \r\n" + longer +
                                 L"\r\n" + Format(fileops_texts::cExplorerLimit, static_cast<int>(cFoMaxPath)) +
                                 L"\r\n\r\n" + Format(fileops_texts::cAnyway, L"Create"),
                             nullptr, TZubDialogType::dtConfirmation, {dbYes, dbNo});
    // Only an explicit No stops the run; any other result counts as consent.
    if (answer != TZubDialogResult::drNo)
        return true;
    if (pCall.Log)
        pCall.Log->Error(std::wstring(fileops_texts::cNewFileName) + L"\r\n \"" + pArchive + L"\" \r\n" + longer);
    return false;
}

/// Whether the written archive holds pName with pPath's own bytes (size and CRC): only then may the source go.
bool IsSafelyStored(const TZipFile& pWritten, const std::wstring& pName, const std::wstring& pPath)
{
    const auto index = pWritten.IndexOf(pName, false);
    if (!index)
        return false;
    const TZipEntry entry = pWritten.Entry(*index);
    // The size is compared first, so that a file whose length has changed since it was added is
    // turned down without being read for its CRC.
    if (entry.Size != static_cast<uint64_t>(GetFileSizeLong(pPath)))
        return false;
    try {
        return entry.Crc == FileCrc32(pPath);
    } catch (const EException&) {
        // A source that cannot be read cannot be compared, so it counts as not stored and is kept.
        return false;
    }
}

} // namespace

// Gives 0 when nothing failed. Failures of single files leave the last code as the result; a
// refused name, an unusable archive, a cancel or a failed Close ends the run at once.
uint32_t ZipFiles(const TOperationCallRef& pCall, const TZubFileOperationPathList& pSource)
{
    TOperationCall& call = *pCall;
    OutputDebugStringW(L"Start Zipping");
    const ULONGLONG started = GetTickCount64();
    const std::wstring archive = TPath::EnsureFileExtension(call.Destination, L"zip");
    // A name of exactly cFoMaxPath characters already counts as too long.
    if (call.Flags.Contains(fofCheckLongPaths) && archive.size() >= cFoMaxPath && !AskLongArchiveName(call, archive))
        return cFoFileNameTooLong;

    // The wildcards go into a clone, so the caller's list keeps its entries as they were.
    auto copy = pSource.Clone();
    copy->AddWildCardToDirectories();
    TZipCollector collector(call, archive);
    collector.Collect(*copy);

    std::unique_ptr<TZipFile> zip;
    try {
        zip = std::make_unique<TZipFile>(archive, TZipOpenMode::zmReadWrite);
    } catch (const EZipException& error) {
        ShowOperationMessage(call, Format(fileops_texts::cZipError, call.Destination) + L"\r\n" + error.Message(),
                             nullptr, TZubDialogType::dtError, {dbOk});
        // Only a file that is no archive is of an unknown type; one that cannot be opened cannot be written.
        return error.Error() == TZipError::zeNotAnArchive ? cFoUnknownArchive : ERROR_ACCESS_DENIED;
    }
    // Read before the loop adds anything. An archive that began empty needs no search for old
    // entries to rename.
    const bool hadEntries = zip->Count() > 0;
    const bool replace = call.Collision == TFileCollisionBehavior::fcbReplaceExisting;
    // Starts with the collector's code, so a folder that could not be read is still reported when
    // all files succeed.
    uint32_t result = collector.LastError();
    std::vector<std::pair<std::wstring, std::wstring>> added; // path, stored name
    // Names are compared in ASCII upper case: "C:\a\Read.txt" and "C:\b\READ.TXT", stored as bare
    // names, both give "READ.TXT", and the second is refused. A name stays claimed even when its
    // AddFile fails.
    std::set<std::wstring> namesOfThisRun;
    for (const std::wstring& path : collector.Files()) {
        const std::wstring name = StoredName(call, path);
        if (!namesOfThisRun.insert(AsciiUpperCase(name)).second) {
            // A second source of the same name would take the place of the first, which is then deleted.
            call.RecordFailure(path, cFoFileExists);
            call.LogLine(Format(fileops_texts::cErrorForObject, path) + L" " +
                         Format(fileops_texts::cFileExists, name));
            result = cFoFileExists;
            continue;
        }
        try {
            // The old entry makes room and the new file gets the plain name. The new name for the
            // old entry is built from its own spelling.
            if (call.Collision == TFileCollisionBehavior::fcbRenameExisting && hadEntries)
                if (const auto existing = zip->IndexOf(name, true))
                    RenameExistingEntry(*zip, *existing, zip->Entry(*existing).Name);
            zip->AddFile(path, name, replace);
            added.emplace_back(path, name);
            if (call.Log) {
                std::lock_guard lock(call.Log->Lock());
                if (call.Log->Stream())
                    call.Log->Stream()->LogZippedFileEvent(path);
            }
        } catch (const EZipException& error) {
            // A name clash is told apart from all other zip errors. The path is not put into
            // added, so its source is not deleted below.
            const uint32_t code = error.Error() == TZipError::zeExists ? cFoFileExists : ERROR_OPEN_FAILED;
            call.RecordFailure(path, code);
            call.LogLine(Format(fileops_texts::cErrorForObject, path) + L" " + error.Message());
            result = code;
        }
    }

    int lastPercent = 0;
    // Both callbacks refer to locals of this function, so they must be set before Close and the
    // zip object must not outlive them.
    zip->SetOnProgress([&](double pPart) {
        // StepIt gets the difference, not the total: after 30, a part of 0.374 gives 37 and sends
        // a step of 7. A call that reaches no new whole percent sends nothing.
        const int percent = static_cast<int>(pPart * 100);
        if (call.Progress && percent > lastPercent) {
            call.Progress->StepIt(percent - lastPercent, {}, {});
            lastPercent = percent;
        }
    });
    zip->SetOnCancel([&] {
        if (!call.Progress || !call.Progress->IsCancelled())
            return false;
        call.LogLine(fileops_texts::cZipCanceled);
        return true;
    });
    try {
        zip->Close();
    } catch (const EZipException& error) {
        zip.reset();
        if (error.Error() == TZipError::zeCancelled) {
            // A new archive is not written at all; an existing one stays as it was.
            call.Cancel();
            return cFoCancelled;
        }
        ShowOperationMessage(call, Format(fileops_texts::cZipError, call.Destination) + L"\r\n" + error.Message(),
                             nullptr, TZubDialogType::dtError, {dbOk});
        // Nothing was stored: every source stays and counts as failed.
        for (const auto& [path, name] : added)
            call.RecordFailure(path, ERROR_ACCESS_DENIED);
        return ERROR_ACCESS_DENIED;
    }
    // The writing object must let go of the archive before the same file is opened for reading.
    zip.reset();

    // A file counts as affected only once it is in the archive and gone from its place; else it counts as failed.
    uint32_t affected = 0;
    if (!added.empty()) {
        // Opened anew, so that the check judges the written archive and not what the writer still
        // held in memory.
        const TZipFile written(archive, TZipOpenMode::zmRead);
        for (const auto& [path, name] : added) {
            uint32_t code = IsSafelyStored(written, name, path) ? 0 : ERROR_FILE_CORRUPT;
            // Reached only after the stored entry has matched; a mismatch keeps ERROR_FILE_CORRUPT
            // and the source stays.
            if (code == 0)
                code = OperateSingleFile(path, {}, TFileOperationType::foDelete, call.Flags,
                                         TFileCollisionBehavior::fcbKeepExisting, call.Counters.get(), nullptr);
            if (code != 0) {
                call.RecordFailure(path, code);
                call.LogLine(Format(fileops_texts::cErrorForObject, path) + L" " + SystemErrorMessage(code));
                result = code;
            } else {
                ++affected;
            }
        }
    }
    if (call.Counters && affected > 0)
        call.Counters->IncAffectedFiles(affected);
    OutputDebugStringW((L"Zipping Time: " + std::to_wstring(GetTickCount64() - started)).c_str());
    return result;
}

} // namespace zub
