// File security descriptors for tests, kept per path as SDDL texts (owner, group and DACL apart), with a count of
// the writes, so tests see what a routine wrote and that it wrote nothing.
#pragma once

#include "platform/runtime/TextCase.h"
#include "system/FileSecurityApi.h"

#include <sddl.h>

#include <map>
#include <string>

namespace zub {

/// Installs itself for its lifetime. A path it does not hold answers ERROR_FILE_NOT_FOUND.
class TFakeFileSecurity final : public IFileSecurityApi {
public:
    struct TParts {
        std::wstring Owner; ///< "O:..." or empty
        std::wstring Group; ///< "G:..." or empty
        std::wstring Dacl;  ///< "D:..."; empty for no DACL
    };

    TFakeFileSecurity() : fPrevious(SetFileSecurityApi(this)) {}
    ~TFakeFileSecurity() override { SetFileSecurityApi(fPrevious); }
    TFakeFileSecurity(const TFakeFileSecurity&) = delete;
    TFakeFileSecurity& operator=(const TFakeFileSecurity&) = delete;

    void SetFile(const std::wstring& pPath, TParts pParts) { fFiles[Key(pPath)] = std::move(pParts); }
    const TParts& File(const std::wstring& pPath) { return fFiles.at(Key(pPath)); }
    int Writes() const noexcept { return fWrites; }
    void SetWriteFailure(DWORD pError) noexcept { fWriteFailure = pError; }

    DWORD Read(const std::wstring& pPath, SECURITY_INFORMATION pKind, TLocalMemory& pDescriptor) override
    {
        const auto found = fFiles.find(Key(pPath));
        if (found == fFiles.end())
            return ERROR_FILE_NOT_FOUND;
        std::wstring text;
        if (pKind & OWNER_SECURITY_INFORMATION)
            text += found->second.Owner;
        if (pKind & GROUP_SECURITY_INFORMATION)
            text += found->second.Group;
        if (pKind & DACL_SECURITY_INFORMATION)
            text += found->second.Dacl;
        PSECURITY_DESCRIPTOR descriptor = nullptr;
        if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(text.c_str(), SDDL_REVISION_1, &descriptor, nullptr))
            return GetLastError();
        pDescriptor.Reset(descriptor);
        return ERROR_SUCCESS;
    }

    DWORD Write(const std::wstring& pPath, SECURITY_INFORMATION pKind, PSECURITY_DESCRIPTOR pDescriptor) override
    {
        const auto found = fFiles.find(Key(pPath));
        if (found == fFiles.end())
            return ERROR_FILE_NOT_FOUND;
        if (fWriteFailure)
            return fWriteFailure;
        ++fWrites;
        if (pKind & OWNER_SECURITY_INFORMATION)
            found->second.Owner = Text(pDescriptor, OWNER_SECURITY_INFORMATION);
        if (pKind & GROUP_SECURITY_INFORMATION)
            found->second.Group = Text(pDescriptor, GROUP_SECURITY_INFORMATION);
        if (pKind & DACL_SECURITY_INFORMATION)
            found->second.Dacl = DaclText(pDescriptor);
        return ERROR_SUCCESS;
    }

    DWORD WriteDaclPropagated(const std::wstring& pPath, PACL pAcl) override
    {
        SECURITY_DESCRIPTOR descriptor{};
        InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION);
        SetSecurityDescriptorDacl(&descriptor, TRUE, pAcl, FALSE);
        return Write(pPath, DACL_SECURITY_INFORMATION, &descriptor);
    }

    /// The SDDL text of the parts pKind of a descriptor, by the system's converter.
    static std::wstring Text(PSECURITY_DESCRIPTOR pDescriptor, SECURITY_INFORMATION pKind)
    {
        LPWSTR text = nullptr;
        if (!ConvertSecurityDescriptorToStringSecurityDescriptorW(pDescriptor, SDDL_REVISION_1, pKind, &text, nullptr))
            return L"<" + std::to_wstring(GetLastError()) + L">";
        std::wstring result(text);
        LocalFree(text);
        return result;
    }

    static std::wstring DaclText(PSECURITY_DESCRIPTOR pDescriptor)
    {
        BOOL present = FALSE, defaulted = FALSE;
        PACL acl = nullptr;
        GetSecurityDescriptorDacl(pDescriptor, &present, &acl, &defaulted);
        // No DACL is written as no text: the converter reads "NO_ACCESS_CONTROL" back as an empty DACL.
        if (!present || !acl)
            return {};
        const std::wstring text = Text(pDescriptor, DACL_SECURITY_INFORMATION);
        return text.empty() ? L"D:" : text;
    }

private:
    /// A path with or without the long-path prefix, in any case.
    static std::wstring Key(const std::wstring& pPath)
    {
        const std::wstring_view prefix = L"\\\\?\\";
        return AsciiLowerCase(pPath.starts_with(prefix) ? pPath.substr(prefix.size()) : pPath);
    }

    std::map<std::wstring, TParts> fFiles;
    int fWrites = 0;
    DWORD fWriteFailure = 0;
    IFileSecurityApi* fPrevious;
};

} // namespace zub
