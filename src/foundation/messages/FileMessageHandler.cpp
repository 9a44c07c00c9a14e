/*
 * Turns accepted messages into lines at the end of a text file and starts a new file once the size
 * limit is reached. WriteMessage prepares the file if fFileClosed is set, appends the line and
 * then lets CheckFileSize decide on a rollover. fFileClosed means that OpenLogFile must run before
 * the next line; a changed path and a rollover set it.
 */
#include "foundation/messages/FileMessageHandler.h"

#include "foundation/files/Files.h"
#include "foundation/files/SpecialFolders.h"
#include "foundation/text/Path.h"

#include <mutex>

namespace zub {

namespace {

std::wstring FullPath(std::wstring_view pPath)
{
    std::wstring path(pPath);
    std::wstring full(32768, L'\0');
    const DWORD length = GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    // On success the length excludes the terminating null; a buffer that is too small yields the
    // needed size including it. Either failure returns the path as given.
    if (length == 0 || length >= full.size())
        return path;
    full.resize(length);
    return full;
}

} // namespace

TFileMessageHandler::TFileMessageHandler()
    : fFilePath(FullPath(TPath::Combine(TProgramFolders::GetDocumentsFolder(), cDefaultFileName)))
{
}

void TFileMessageHandler::SetFilePath(std::wstring_view pFilePath)
{
    std::wstring path = FullPath(pFilePath);
    std::lock_guard lock(fFileLock);
    // Leaving an unchanged path alone matters in overwrite mode, where reopening would delete the
    // lines written so far.
    if (path == fFilePath)
        return;
    fFileClosed = true;
    fFilePath = std::move(path);
}

void TFileMessageHandler::AppendToLog(const std::wstring& pText) const
{
    // A log that already holds text keeps its own encoding; an empty one is begun in UTF-8 with its mark.
    const bool empty = GetFileSizeLong(fFilePath, false) <= 0;
    WriteTextFile(fFilePath, pText, true, empty ? std::optional(TTextFileEncoding::Utf8) : std::nullopt);
}

void TFileMessageHandler::OpenLogFile()
{
    const bool existed = FileExistsLong(fFilePath);
    if (fAppend == TFileMessageHandlerModes::fmhmOverwrite && existed)
        DeleteFileLong(fFilePath, true);
    if (!existed)
        WriteTextFile(fFilePath, L"", false);
    fFileClosed = false;
    if (fPrintHeader && (!existed || fAppend == TFileMessageHandlerModes::fmhmOverwrite))
        AppendToLog(GetMessageFormat() + L"\r\n");
}

void TFileMessageHandler::WriteMessage(const std::wstring& pMessage, const std::wstring& pExceptionText,
                                       TMessageLevel pMessageLevel, const std::wstring& pCategory)
{
    {
        std::lock_guard lock(fFileLock);
        if (fFileClosed)
            OpenLogFile();
        AppendToLog(FormatMessageLine(pMessage, pExceptionText, pMessageLevel, pCategory) + L"\r\n");
    }
    CheckFileSize();
}

void TFileMessageHandler::CheckFileSize()
{
    std::lock_guard lock(fFileLock);
    // Checked after the append, so the last line may pass the limit; at 50 MB that is 52428800
    // bytes.
    if (GetFileSizeLong(fFilePath) < int64_t(fMaxFileSize) * 1048576)
        return;
    fFileClosed = true;
    if (fMaxBakFileCount > 0)
        RotateBackupFiles(fFilePath, fMaxBakFileCount);
    DeleteFileLong(fFilePath, false);
}

} // namespace zub
