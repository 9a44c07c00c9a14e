#include "fileops/UndoScript.h"

#include "fileops/Texts.h"
#include "foundation/core/ApplicationInfo.h"
#include "foundation/files/FileStreams.h"
#include "foundation/files/Files.h"
#include "foundation/files/SpecialFolders.h"
#include "foundation/text/DateUtils.h"
#include "foundation/text/Path.h"
#include "platform/runtime/DateTime.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/TextCase.h"

#include <mutex>

namespace zub {

namespace {

constexpr wchar_t cLinkExtension[] = L".LNK";

/// The folder of a path for ROBOCOPY: without trailing backslash, a drive root as "C:\." (a bare "C:" names the
/// current folder of that drive).
std::wstring RobocopyFolder(std::wstring_view pPath)
{
    const std::wstring folder = TPath::ExtractDirectory(pPath);
    return folder.size() == 2 && folder[1] == L':' ? folder + L"\\." : folder;
}

std::wstring IfExists(std::wstring_view pGuard)
{
    return pGuard.empty() ? std::wstring() : L"if exist " + TUndoScript::Quote(pGuard) + L" ";
}

} // namespace

TUndoScript::TUndoScript(const std::wstring& pFileName) : fWriter(pFileName, true, GetUTF8EncodingNoBOM(), 4096)
{
    // TTextWriter has made the file by now; its size tells whether it was new.
    if (GetFileSizeLong(pFileName) == 0) {
        fWriter.WriteLine(L"@echo off");
        fWriter.WriteLine(L"chcp 65001");
        fWriter.WriteLine();
    }
}

TUndoScript::~TUndoScript()
{
    try {
        std::lock_guard lock(fLock);
        if (fFooterPending)
            WriteFooterLocked();
        fWriter.Close();
    } catch (...) {
        // A script that cannot be written any further loses its end; the operation's result stands.
    }
}

void TUndoScript::WriteHeader()
{
    std::lock_guard lock(fLock);
    fWriter.WriteLine(fileops_texts::cUndoRule);
    fWriter.WriteLine(L"REM " + ApplicationTitle());
    fWriter.WriteLine(L"REM " + Format(fileops_texts::cUndoTitle, TDateUtils::GetPrefixByDateTime(Now())));
    fWriter.WriteLine(fileops_texts::cUndoRule);
}

void TUndoScript::AddEntry(std::wstring_view pSource, std::wstring_view pDestination, TFileOperationType pOperationType,
                           TFileOperationFlags pFlags)
{
    if (pOperationType != TFileOperationType::foMove && pOperationType != TFileOperationType::foCopy)
        return;
    std::lock_guard lock(fLock);
    fFooterPending = true;
    const bool withLinks =
        pFlags.Contains(TFileOperationFlag::fofCreateShortCuts) || pFlags.Contains(TFileOperationFlag::fofCreateLinks);
    // The new file goes only while the old path holds the file (again).
    AddDeletion(pDestination, pSource);
    // A copy's source stayed where it was: copying the copy back would overwrite what was changed there since.
    if (pOperationType == TFileOperationType::foCopy)
        return;
    // The old folder may be gone (emptied folders removed), and a link may stand at the old path.
    WriteOldFolder(pSource);
    if (withLinks)
        fWriter.WriteLine(IfExists(pSource) + L"Del " + Quote(pSource) + L" /q");
    if (pSource.size() <= cFoMaxPath && pDestination.size() <= cFoMaxPath)
        fWriter.WriteLine(L"Copy " + Quote(pDestination) + L" " + Quote(pSource));
    else
        fWriter.WriteLine(L"ROBOCOPY " + Quote(RobocopyFolder(pDestination)) + L" " + Quote(RobocopyFolder(pSource)) +
                          L" " + Quote(TPath::ExtractFileName(pDestination)));
    if (pOperationType == TFileOperationType::foMove && withLinks)
        AddDeletion(TPath::EnsureFileExtension(pSource, cLinkExtension), {});
}

void TUndoScript::AddLinkEntry(std::wstring_view pSource, std::wstring_view pDestination)
{
    std::lock_guard lock(fLock);
    fFooterPending = true;
    WriteOldFolder(pSource);
    fWriter.WriteLine(L"if not exist " + Quote(pSource) + L" Move " + Quote(pDestination) + L" " + Quote(pSource));
}

void TUndoScript::WriteOldFolder(std::wstring_view pSource)
{
    const std::wstring oldFolder = TPath::ExtractDirectory(pSource);
    if (oldFolder.size() > 2)
        fWriter.WriteLine(L"if not exist " + Quote(oldFolder + L"\\") + L" md " + Quote(oldFolder));
}

void TUndoScript::AddDeletion(std::wstring_view pPath, std::wstring_view pGuard)
{
    fDeletions.insert_or_assign(LocaleUpperCase(pPath), TDeletion{std::wstring(pPath), std::wstring(pGuard)});
}

void TUndoScript::WriteFooter()
{
    std::lock_guard lock(fLock);
    WriteFooterLocked();
}

void TUndoScript::WriteFooterLocked()
{
    const std::wstring trash = GetMoveTrashFolder();
    for (const auto& [key, deletion] : fDeletions) {
        const std::wstring guard = IfExists(deletion.Guard);
        if (deletion.Path.size() <= cFoMaxPath) {
            fWriter.WriteLine(guard + L"Del " + Quote(deletion.Path) + L" /q");
            continue;
        }
        const std::wstring name = TPath::ExtractFileName(deletion.Path);
        fWriter.WriteLine(guard + L"ROBOCOPY " + Quote(RobocopyFolder(deletion.Path)) + L" " +
                          Quote(TPath::ExcludeTrailingPathDelimiter(trash)) + L" " + Quote(name) + L" /MOVE");
        fWriter.WriteLine(L"DEL " + Quote(TPath::IncludeTrailingPathDelimiter(trash) + name) + L" /q");
    }
    fDeletions.clear();
    fWriter.WriteLine();
    fWriter.Flush();
    fFooterPending = false;
}

std::wstring TUndoScript::GetMoveTrashFolder()
{
    return TPath::IncludeTrailingPathDelimiter(TProgramFolders::GetTempPath()) +
           Format(fileops_texts::cMoveTrash, ApplicationTitle());
}

std::wstring TUndoScript::Quote(std::wstring_view pPath)
{
    std::wstring quoted = L"\"";
    for (const wchar_t c : pPath) {
        quoted += c;
        if (c == L'%')
            quoted += L'%';
    }
    return quoted + L"\"";
}

} // namespace zub
