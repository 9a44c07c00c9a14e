#include "foundation/messages/FileMessageHandler.h"

#include "foundation/files/Files.h"
#include "foundation/files/SpecialFolders.h"
#include "foundation/text/Path.h"

#include <mutex>

namespace zub {

namespace {

std::wstring FullPath(std::wstring_view pPath)
{
    const std::wstring path(pPath);
    std::wstring full(32768, L'\0');
    const DWORD length = GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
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
    if (path == fFilePath)
        return;
    fFileClosed = true;
    fFilePath = std::move(path);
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
        WriteTextFile(fFilePath, GetMessageFormat() + L"\r\n", true);
}

void TFileMessageHandler::WriteMessage(const std::wstring& pMessage, const std::wstring& pExceptionText,
                                       TMessageLevel pMessageLevel, const std::wstring& pCategory)
{
    {
        std::lock_guard lock(fFileLock);
        if (fFileClosed)
            OpenLogFile();
        // No encoding: a new file gets UTF-8 with its mark, an existing one keeps its own.
        WriteTextFile(fFilePath, FormatMessageLine(pMessage, pExceptionText, pMessageLevel, pCategory) + L"\r\n", true);
    }
    CheckFileSize();
}

void TFileMessageHandler::CheckFileSize()
{
    std::lock_guard lock(fFileLock);
    if (GetFileSizeLong(fFilePath) < int64_t(fMaxFileSize) * 1048576)
        return;
    fFileClosed = true;
    if (fMaxBakFileCount > 0)
        RotateBackupFiles(fFilePath, fMaxBakFileCount);
    DeleteFileLong(fFilePath, false);
}

} // namespace zub
