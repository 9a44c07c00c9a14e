#include "system/Certificate.h"

#include "foundation/core/OsFlags.h"
#include "foundation/messages/CommonMessageManager.h"
#include "foundation/text/Path.h"
#include "options/GlobalOptions.h"
#include "options/OptionsEnvironment.h"
#include "platform/runtime/CommandLine.h"
#include "platform/runtime/FileBytes.h"
#include "platform/runtime/Handle.h"
#include "platform/widgets/Application.h"

#include <wincrypt.h>

namespace zub {

namespace {

constexpr DWORD cEncoding = X509_ASN_ENCODING | PKCS_7_ASN_ENCODING;

struct TStoreTraits {
    using TValue = HCERTSTORE;
    static TValue Invalid() noexcept { return nullptr; }
    static void Close(TValue pValue) noexcept { ::CertCloseStore(pValue, 0); }
};
struct TContextTraits {
    using TValue = PCCERT_CONTEXT;
    static TValue Invalid() noexcept { return nullptr; }
    static void Close(TValue pValue) noexcept { ::CertFreeCertificateContext(pValue); }
};

struct TDefaultCertificate {
    std::wstring_view fResource;
    TCertStore fStore;
};

constexpr TDefaultCertificate cDefaultCertificates[] = {
    {TCertificate::cRootResource, TCertStore::csTrustedRootCertificationAuthorities},
    {TCertificate::cIntermediateResource, TCertStore::csIntermediateCertificationAuthorities},
    {TCertificate::cPublisherResource, TCertStore::csTrustedPublisher},
};

HRSRC FindCertificateResource(std::wstring_view pResourceId)
{
    const std::wstring name(pResourceId);
    return FindResourceW(GetModuleHandleW(nullptr), name.c_str(), MAKEINTRESOURCEW(10) /* RT_RCDATA */);
}

} // namespace

std::wstring_view CertStoreName(TCertStore pStore) noexcept
{
    switch (pStore) {
    case TCertStore::csTrustedRootCertificationAuthorities:
        return L"Root";
    case TCertStore::csIntermediateCertificationAuthorities:
        return L"CA";
    case TCertStore::csTrustedPublisher:
        return L"TrustedPublisher";
    }
    return L"";
}

bool TCertificate::AddCertificateToStore(std::span<const std::byte> pCertificate, TCertStore pCertStoreName)
{
    const std::wstring storeName(CertStoreName(pCertStoreName));
    const TUniqueHandle<TStoreTraits> store(
        CertOpenStore(CERT_STORE_PROV_SYSTEM_W, cEncoding, 0, CERT_SYSTEM_STORE_LOCAL_MACHINE, storeName.c_str()));
    if (!store)
        return false;
    const TUniqueHandle<TContextTraits> context(CertCreateCertificateContext(
        cEncoding, reinterpret_cast<const BYTE*>(pCertificate.data()), static_cast<DWORD>(pCertificate.size())));
    if (!context)
        return false;
    if (!CertAddCertificateContextToStore(store.Get(), context.Get(), CERT_STORE_ADD_NEW, nullptr)) {
        TCommonMessageManager::WriteError(L"AddCertificateFile: " + GetSystemErrorText(GetLastError()));
        return false;
    }
    return true;
}

bool TCertificate::InstallCertFromFile(std::wstring_view pCertificateFileName, TCertStore pCertStoreName,
                                       bool pDeleteFileAfterInstallation)
{
    const std::wstring path = TPath::MakeCanonic(pCertificateFileName);
    if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES)
        return false;
    bool installed = false;
    try {
        installed = AddCertificateToStore(ReadFileBytes(path), pCertStoreName);
    } catch (...) {
        if (pDeleteFileAfterInstallation)
            DeleteFileW(path.c_str());
        throw;
    }
    if (pDeleteFileAfterInstallation)
        DeleteFileW(path.c_str());
    return installed;
}

bool TCertificate::InstallCertFromRessource(std::wstring_view pResourceId, TCertStore pCertStoreName)
{
    const HRSRC resource = FindCertificateResource(pResourceId);
    const HGLOBAL loaded = resource ? LoadResource(GetModuleHandleW(nullptr), resource) : nullptr;
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    if (!bytes)
        throw EResNotFound(L"Resource " + std::wstring(pResourceId) + L" not found");
    return AddCertificateToStore(
        std::span(static_cast<const std::byte*>(bytes), SizeofResource(GetModuleHandleW(nullptr), resource)),
        pCertStoreName);
}

bool TCertificate::InstallDefaultCertificates()
{
    bool installed = false;
    // A build without a signing chain carries none of them and installs nothing.
    for (const auto& [resource, store] : cDefaultCertificates)
        if (FindCertificateResource(resource) && InstallCertFromRessource(resource, store))
            installed = true;
    return installed;
}

bool TCertificate::HandleInstallSwitch()
{
    if (!FindCmdLineSwitch(OptionsCommandLine(), cSwitch))
        return false;
    InstallDefaultCertificates();
    Application().SetShowMainForm(false);
    Application().Terminate();
    return true;
}

} // namespace zub
