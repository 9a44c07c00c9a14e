// The program that the mail and certificate tests start as a second process. "findcert STORE HASH" ends with 0
// when the local computer's store holds the certificate of that SHA-1 hash (hexadecimal), else 1.
// "installswitch" handles the certificate switch of its command line and ends with 0 when the program was told to
// end. Any other command line is a mail handed over: it is received and sent through Simple MAPI, as a program
// without elevation would, and the exit code is 0 when a mail was found.
#include "foundation/core/Core.h"
#include "platform/widgets/Application.h"
#include "system/Certificate.h"
#include "system/MapiMessage.h"
#include "system/Process.h"

#include <wincrypt.h>

#include <string>
#include <vector>

namespace {

int FindCertificate(const std::wstring& pStore, const std::wstring& pHash)
{
    std::vector<BYTE> hash;
    for (size_t i = 0; i + 1 < pHash.size(); i += 2)
        hash.push_back(static_cast<BYTE>(std::stoi(pHash.substr(i, 2), nullptr, 16)));
    const HCERTSTORE store = CertOpenStore(CERT_STORE_PROV_SYSTEM_W, 0, 0,
                                           CERT_SYSTEM_STORE_LOCAL_MACHINE | CERT_STORE_READONLY_FLAG, pStore.c_str());
    if (!store)
        return 2;
    CRYPT_HASH_BLOB blob{static_cast<DWORD>(hash.size()), hash.data()};
    const PCCERT_CONTEXT found =
        CertFindCertificateInStore(store, X509_ASN_ENCODING, 0, CERT_FIND_SHA1_HASH, &blob, nullptr);
    if (found)
        CertFreeCertificateContext(found);
    CertCloseStore(store, 0);
    return found ? 0 : 1;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    using namespace zub;
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    InitializeCore();
    if (argc == 4 && std::wstring(argv[1]) == L"findcert")
        return FindCertificate(argv[2], argv[3]);
    if (argc >= 2 && std::wstring(argv[1]) == L"installswitch")
        return TCertificate::HandleInstallSwitch() && Application().Terminated() && !Application().ShowMainForm() ? 0
                                                                                                                  : 1;
    SetElevationTypeReader([](HANDLE) { return TElevationType::elLimited; });
    return TMapiMessage::ProcessCommandLineOptions() ? 0 : 3;
}
