#include "platform/runtime/FileBytes.h"

#include "platform/runtime/Exception.h"
#include "platform/runtime/Handle.h"
#include "platform/runtime/ScopeGuard.h"

namespace zub {

namespace {

[[noreturn]] void RaiseFileError(const wchar_t* pWhat, const std::wstring& pPath, DWORD pCode)
{
    throw EFileStreamError(std::wstring(pWhat) + L" \"" + pPath + L"\". " + SystemErrorMessage(pCode));
}

} // namespace

std::vector<std::byte> ReadFileBytes(const std::wstring& pPath)
{
    TFileHandle file(CreateFileW(pPath.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!file)
        RaiseFileError(L"Cannot open file", pPath, GetLastError());
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.Get(), &size))
        RaiseFileError(L"Cannot open file", pPath, GetLastError());
    std::vector<std::byte> bytes;
    bytes.reserve(static_cast<size_t>(size.QuadPart));
    // Read until the end rather than trusting the size: the file may grow or shrink meanwhile.
    std::byte buffer[65536];
    for (;;) {
        DWORD read = 0;
        if (!ReadFile(file.Get(), buffer, sizeof(buffer), &read, nullptr))
            RaiseFileError(L"Cannot read file", pPath, GetLastError());
        if (read == 0)
            break;
        bytes.insert(bytes.end(), buffer, buffer + read);
    }
    return bytes;
}

void ReplaceFileBytes(const std::wstring& pPath, std::span<const std::byte> pBytes)
{
    const std::wstring draft =
        pPath + L".~" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(GetTickCount64()) + L".tmp";
    {
        TFileHandle file(
            CreateFileW(draft.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_TEMPORARY, nullptr));
        if (!file)
            RaiseFileError(L"Cannot create file", pPath, GetLastError());
        TScopeGuard removeDraft([&] {
            file.Reset();
            DeleteFileW(draft.c_str());
        });
        size_t written = 0;
        while (written < pBytes.size()) {
            const DWORD chunk = static_cast<DWORD>(std::min<size_t>(pBytes.size() - written, 1 << 24));
            DWORD done = 0;
            if (!WriteFile(file.Get(), pBytes.data() + written, chunk, &done, nullptr))
                RaiseFileError(L"Cannot write file", pPath, GetLastError());
            written += done;
        }
        if (!FlushFileBuffers(file.Get()))
            RaiseFileError(L"Cannot write file", pPath, GetLastError());
        file.Reset();
        SetFileAttributesW(draft.c_str(), FILE_ATTRIBUTE_NORMAL);
        // ReplaceFileW keeps the old file's attributes, security and identity; a new file is simply moved.
        if (GetFileAttributesW(pPath.c_str()) != INVALID_FILE_ATTRIBUTES) {
            if (!ReplaceFileW(pPath.c_str(), draft.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr,
                              nullptr) &&
                !MoveFileExW(draft.c_str(), pPath.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
                RaiseFileError(L"Cannot create file", pPath, GetLastError());
        } else if (!MoveFileExW(draft.c_str(), pPath.c_str(), MOVEFILE_WRITE_THROUGH)) {
            RaiseFileError(L"Cannot create file", pPath, GetLastError());
        }
        removeDraft.Dismiss();
    }
}

} // namespace zub
