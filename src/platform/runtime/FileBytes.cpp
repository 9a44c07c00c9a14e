#include "platform/runtime/FileBytes.h"

#include "platform/runtime/Exception.h"
#include "platform/runtime/Handle.h"
#include "platform/runtime/ScopeGuard.h"
#include "platform/runtime/Stream.h"

namespace zub {

namespace {

[[noreturn]] void RaiseFileError(const wchar_t* pWhat, const std::wstring& pPath, DWORD pCode)
{
    throw EFCreateError(std::wstring(pWhat) + L" \"" + pPath + L"\". " + SystemErrorMessage(pCode), pCode);
}

} // namespace

std::vector<std::byte> ReadFileBytes(const std::wstring& pPath)
{
    TFileStream file(pPath, fmOpenRead | fmShareDenyNone);
    return file.ReadToEnd();
}

void ReplaceFileBytes(const std::wstring& pPath, std::span<const std::byte> pBytes, TReplaceMode pMode)
{
    const std::wstring target = ExtendedLengthPath(pPath);
    // Windows refuses to replace a read-only file; Wine replaces it. Refuse it here, on both.
    const DWORD attributes = GetFileAttributesW(target.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
        RaiseFileError(L"Cannot create file", pPath, ERROR_ACCESS_DENIED);
    const std::wstring draft =
        target + L".~" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(GetTickCount64()) + L".tmp";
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
        if (attributes != INVALID_FILE_ATTRIBUTES && pMode == TReplaceMode::rmKeepIdentity) {
            if (!ReplaceFileW(target.c_str(), draft.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr,
                              nullptr) &&
                !MoveFileExW(draft.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
                RaiseFileError(L"Cannot create file", pPath, GetLastError());
        } else if (!MoveFileExW(draft.c_str(), target.c_str(),
                                MOVEFILE_WRITE_THROUGH |
                                    (attributes != INVALID_FILE_ATTRIBUTES ? MOVEFILE_REPLACE_EXISTING : 0))) {
            RaiseFileError(L"Cannot create file", pPath, GetLastError());
        }
        removeDraft.Dismiss();
    }
}

} // namespace zub
