// Installs X.509 certificates into the local computer's certificate stores, from a file or from the program's own
// resources; a set-up program starts the program with "INSTALLCERTIFICATE" to install the signing chain it carries.
#pragma once

#include "platform/runtime/EnumInfo.h"
#include "platform/runtime/Exception.h"

#include <cstddef>
#include <span>
#include <string_view>

namespace zub {

/// The system stores "Root", "CA" and "TrustedPublisher".
enum class TCertStore : uint8_t {
    csTrustedRootCertificationAuthorities,
    csIntermediateCertificationAuthorities,
    csTrustedPublisher
};
ZUB_ENUM_INFO(TCertStore, csTrustedRootCertificationAuthorities, csIntermediateCertificationAuthorities,
              csTrustedPublisher)
std::wstring_view CertStoreName(TCertStore pStore) noexcept;

/// A resource of the program that it does not carry.
class EResNotFound : public EException {
public:
    ZUB_EXCEPTION_CLASS(EResNotFound)
    using EException::EException;
};

/// Class functions only. The stores of the local computer take certificates only from an administrator: for
/// anybody else every installation answers False. Runs on the calling thread.
class TCertificate {
public:
    TCertificate() = delete;

    static constexpr std::wstring_view cSwitch = L"INSTALLCERTIFICATE";
    /// The resource names of the signing chain, RCDATA holding one DER-encoded certificate each.
    static constexpr std::wstring_view cRootResource = L"CERT_CA_ROOT";
    static constexpr std::wstring_view cIntermediateResource = L"CERT_CA_INERMEDIATE";
    static constexpr std::wstring_view cPublisherResource = L"CERT_PUBLISHER";

    /// A relative name lies below the current folder. False when the file does not exist. With
    /// pDeleteFileAfterInstallation the file goes afterwards, whether or not it was installed. Raises the file
    /// system's error for a file that exists but cannot be read.
    static bool InstallCertFromFile(std::wstring_view pCertificateFileName, TCertStore pCertStoreName,
                                    bool pDeleteFileAfterInstallation);
    /// The RCDATA resource of the program's own module; EResNotFound when it is missing.
    static bool InstallCertFromRessource(std::wstring_view pResourceId, TCertStore pCertStoreName);
    /// The root, the intermediate and the publisher's certificate into their stores, as far as the program carries
    /// them; True when at least one was added.
    static bool InstallDefaultCertificates();
    /// False for a store that cannot be opened and for bytes that are no certificate, silently; a certificate that
    /// the store already holds is not replaced, and that refusal is written to the message channel as an error.
    static bool AddCertificateToStore(std::span<const std::byte> pCertificate, TCertStore pCertStoreName);

    /// With the switch on the command line ("/" or "-", any case): installs the signing chain and tells the
    /// application to end without showing a window. True when the switch was given.
    static bool HandleInstallSwitch();
};

} // namespace zub
