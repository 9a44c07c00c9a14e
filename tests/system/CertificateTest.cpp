// Certificates into the local computer's stores of the test prefix: a throw-away certificate made here, found
// again by a second process.
#include "system/Certificate.h"

#include "foundation/core/OsFlags.h"
#include "foundation/core/System.h"
#include "foundation/files/Files.h"
#include "foundation/files/SpecialFolders.h"
#include "platform/runtime/Handle.h"
#include "support/CapturedMessages.h"

#include <gtest/gtest.h>

#include <wincrypt.h>

#include <filesystem>
#include <fstream>
#include <vector>

namespace zub {

namespace {

constexpr TCertStore cStores[] = {TCertStore::csTrustedRootCertificationAuthorities,
                                  TCertStore::csIntermediateCertificationAuthorities, TCertStore::csTrustedPublisher};

/// A self-signed certificate with a name of its own, DER-encoded, and its SHA-1 hash in hexadecimal.
struct TThrowAwayCertificate {
    std::vector<std::byte> Bytes;
    std::wstring Hash;

    TThrowAwayCertificate()
    {
        const std::wstring name =
            L"CN=Brisklocate Test " + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(GetTickCount64());
        DWORD size = 0;
        CertStrToNameW(X509_ASN_ENCODING, name.c_str(), CERT_X500_NAME_STR, nullptr, nullptr, &size, nullptr);
        std::vector<BYTE> encoded(size);
        CertStrToNameW(X509_ASN_ENCODING, name.c_str(), CERT_X500_NAME_STR, nullptr, encoded.data(), &size, nullptr);
        CERT_NAME_BLOB subject{size, encoded.data()};
        const PCCERT_CONTEXT context =
            CertCreateSelfSignCertificate(0, &subject, 0, nullptr, nullptr, nullptr, nullptr, nullptr);
        if (!context)
            return;
        const auto* first = reinterpret_cast<const std::byte*>(context->pbCertEncoded);
        Bytes.assign(first, first + context->cbCertEncoded);
        BYTE hash[20] = {};
        DWORD hashSize = sizeof hash;
        CertGetCertificateContextProperty(context, CERT_SHA1_HASH_PROP_ID, hash, &hashSize);
        for (const BYTE byte : hash) {
            wchar_t hex[3];
            swprintf(hex, 3, L"%02X", byte);
            Hash += hex;
        }
        CertFreeCertificateContext(context);
    }
};

std::wstring WriteCertificateFile(std::span<const std::byte> pBytes)
{
    std::wstring path =
        TProgramFolders::GetTempPath() + L"zub certificate " + std::to_wstring(GetCurrentProcessId()) + L".cer";
    std::ofstream(std::filesystem::path(path), std::ios::binary)
        .write(reinterpret_cast<const char*>(pBytes.data()), static_cast<std::streamsize>(pBytes.size()));
    return path;
}

std::wstring ChildProgram()
{
    return TSystem::GetExecutableDir() + L"\\mail_child.exe";
}

DWORD RunChild(const std::wstring& pArguments, const std::wstring& pProgram = ChildProgram())
{
    std::wstring commandLine = L"\"" + pProgram + L"\" " + pArguments;
    STARTUPINFOW startup{sizeof startup};
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return 99;
    const TKernelHandle thread(process.hThread), child(process.hProcess);
    WaitForSingleObject(child.Get(), 30000);
    DWORD exitCode = 98;
    GetExitCodeProcess(child.Get(), &exitCode);
    return exitCode;
}

void RemoveFromStore(TCertStore pStore, const std::vector<std::byte>& pBytes)
{
    const std::wstring name(CertStoreName(pStore));
    const HCERTSTORE store =
        CertOpenStore(CERT_STORE_PROV_SYSTEM_W, 0, 0, CERT_SYSTEM_STORE_LOCAL_MACHINE, name.c_str());
    const PCCERT_CONTEXT wanted = CertCreateCertificateContext(
        X509_ASN_ENCODING, reinterpret_cast<const BYTE*>(pBytes.data()), static_cast<DWORD>(pBytes.size()));
    if (const PCCERT_CONTEXT found =
            CertFindCertificateInStore(store, X509_ASN_ENCODING, 0, CERT_FIND_EXISTING, wanted, nullptr))
        CertDeleteCertificateFromStore(found);
    CertFreeCertificateContext(wanted);
    CertCloseStore(store, 0);
}

} // namespace

TEST(CertificateTest, AThrowAwayCertificateLandsInTheThreeStoresOnce)
{
    const TThrowAwayCertificate certificate;
    ASSERT_FALSE(certificate.Bytes.empty());
    for (const TCertStore store : cStores) {
        const std::wstring file = WriteCertificateFile(certificate.Bytes);
        EXPECT_TRUE(TCertificate::InstallCertFromFile(file, store, true)) << std::wstring(CertStoreName(store));
        EXPECT_FALSE(FileExistsLong(file));
        EXPECT_EQ(RunChild(L"findcert " + std::wstring(CertStoreName(store)) + L" " + certificate.Hash), 0u)
            << std::wstring(CertStoreName(store));
    }
    // A certificate that is already there is not replaced: that counts as a failure and is reported.
    const TCapture capture;
    const std::wstring file = WriteCertificateFile(certificate.Bytes);
    EXPECT_FALSE(TCertificate::InstallCertFromFile(file, TCertStore::csTrustedPublisher, false));
    EXPECT_TRUE(FileExistsLong(file));
    ASSERT_EQ(capture.fHandler->fLines.size(), 1u);
    EXPECT_EQ(capture.fHandler->fLines[0].first, TMessageLevel::mlError);
    EXPECT_EQ(capture.fHandler->fLines[0].second,
              L"AddCertificateFile: " + GetSystemErrorText(static_cast<unsigned long>(CRYPT_E_EXISTS)));
    // The file goes also after a failure when asked.
    EXPECT_FALSE(TCertificate::InstallCertFromFile(file, TCertStore::csTrustedPublisher, true));
    EXPECT_FALSE(FileExistsLong(file));
    for (const TCertStore store : cStores)
        RemoveFromStore(store, certificate.Bytes);
}

TEST(CertificateTest, NoCertificateGivesFalseWithoutAWord)
{
    const TCapture capture;
    const std::string garbage = "this is no certificate";
    EXPECT_FALSE(
        TCertificate::AddCertificateToStore(std::as_bytes(std::span(garbage)), TCertStore::csTrustedPublisher));
    EXPECT_FALSE(TCertificate::AddCertificateToStore({}, TCertStore::csTrustedPublisher));
    EXPECT_FALSE(TCertificate::InstallCertFromFile(L"C:\\no such folder\\x.cer", TCertStore::csTrustedPublisher, true));
    EXPECT_TRUE(capture.fHandler->fLines.empty());
    // This program carries no signing chain: a named resource is missing, and the set installs nothing.
    EXPECT_THROW(TCertificate::InstallCertFromRessource(TCertificate::cRootResource,
                                                        TCertStore::csTrustedRootCertificationAuthorities),
                 EResNotFound);
    EXPECT_FALSE(TCertificate::InstallDefaultCertificates());
}

TEST(CertificateTest, TheChainAProgramCarriesLandsEachInItsStore)
{
    // A copy of the child program carrying three throw-away certificates under the chain's resource names, as a
    // build given its signing chain does.
    const TThrowAwayCertificate chain[3];
    const std::wstring program =
        TSystem::GetExecutableDir() + L"\\chain_child " + std::to_wstring(GetCurrentProcessId()) + L".exe";
    ASSERT_TRUE(CopyFileW(ChildProgram().c_str(), program.c_str(), FALSE));
    const std::wstring_view names[] = {TCertificate::cRootResource, TCertificate::cIntermediateResource,
                                       TCertificate::cPublisherResource};
    HANDLE update = BeginUpdateResourceW(program.c_str(), FALSE);
    ASSERT_TRUE(update);
    for (size_t i = 0; i < 3; ++i) {
        ASSERT_FALSE(chain[i].Bytes.empty());
        const std::wstring name(names[i]);
        EXPECT_TRUE(UpdateResourceW(update, RT_RCDATA, name.c_str(), MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN),
                                    const_cast<std::byte*>(chain[i].Bytes.data()),
                                    static_cast<DWORD>(chain[i].Bytes.size())));
    }
    ASSERT_TRUE(EndUpdateResourceW(update, FALSE));

    EXPECT_EQ(RunChild(L"installswitch /INSTALLCERTIFICATE", program), 0u);
    for (size_t i = 0; i < 3; ++i)
        for (size_t store = 0; store < 3; ++store)
            EXPECT_EQ(RunChild(L"findcert " + std::wstring(CertStoreName(cStores[store])) + L" " + chain[i].Hash),
                      i == store ? 0u : 1u)
                << std::wstring(names[i]) << " in " << std::wstring(CertStoreName(cStores[store]));
    for (size_t i = 0; i < 3; ++i)
        RemoveFromStore(cStores[i], chain[i].Bytes);
    DeleteFileW(program.c_str());
}

TEST(CertificateTest, TheSwitchEndsTheProgramInAnySpelling)
{
    EXPECT_EQ(RunChild(L"installswitch -installcertificate"), 0u);
    EXPECT_EQ(RunChild(L"installswitch /INSTALLCERTIFICATE"), 0u);
    EXPECT_EQ(RunChild(L"installswitch"), 1u);
}

} // namespace zub
