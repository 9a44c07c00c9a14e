#include "system/MailTransportSettings.h"

#include "foundation/core/Exceptions.h"
#include "foundation/text/IpAddress.h"
#include "platform/runtime/Format.h"

namespace zub {

namespace {

constexpr std::wstring_view cNoServer = L"No SMTP mail server address has been set.";
constexpr std::wstring_view cInvalidServer = L"\"%s\" is not a valid server address.";
constexpr std::wstring_view cInvalidPort = L"%d is not a valid port.";
constexpr std::wstring_view cInvalidCredentials = L"Username and/or password not valid.";
constexpr std::wstring_view cInvalidSenderPort = L"Invalid sender port: ";

bool IsIPv4Address(std::wstring_view pText) noexcept
{
    int parts = 0;
    size_t start = 0;
    while (start <= pText.size()) {
        size_t end = pText.find(L'.', start);
        if (end == std::wstring_view::npos)
            end = pText.size();
        const std::wstring_view part = pText.substr(start, end - start);
        if (part.empty() || part.size() > 3)
            return false;
        int value = 0;
        for (const wchar_t c : part) {
            if (c < L'0' || c > L'9')
                return false;
            value = value * 10 + (c - L'0');
        }
        if (value > 255)
            return false;
        ++parts;
        start = end + 1;
    }
    return parts == 4;
}

bool IsLabel(std::wstring_view pLabel) noexcept
{
    if (pLabel.empty() || pLabel.size() > 63 || pLabel.front() == L'-' || pLabel.back() == L'-')
        return false;
    for (const wchar_t c : pLabel)
        if (!((c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') || c == L'-'))
            return false;
    return true;
}

} // namespace

bool IsValidHostName(std::wstring_view pHostName) noexcept
{
    if (pHostName.empty() || pHostName.size() > 253)
        return false;
    if (IsIPv4Address(pHostName) || IsValidIPv6Address(pHostName))
        return true;
    // A name of digits and dots only that is no IPv4 address ("1.2.3.999") is no host name either.
    if (pHostName.find_first_not_of(L"0123456789.") == std::wstring_view::npos)
        return false;
    size_t start = 0;
    while (true) {
        const size_t end = pHostName.find(L'.', start);
        if (!IsLabel(pHostName.substr(start, end == std::wstring_view::npos ? end : end - start)))
            return false;
        if (end == std::wstring_view::npos)
            return true;
        start = end + 1;
    }
}

bool IsValidPort(int32_t pPort) noexcept
{
    return pPort >= 0 && pPort <= 65535;
}

const TPropertyTable& TSmtpTransportSettings::Properties()
{
    using T = TSmtpTransportSettings;
    static const TPropertyTable table{
        Property<&T::Username, &T::SetUsername>(L"Username"),
        Property<&T::Password, &T::SetPassword>(L"Password"),
        Property<&T::ServerAddress, &T::SetServerAddress>(L"ServerAddress"),
        Property<&T::ServerPort, &T::SetServerPort>(L"ServerPort"),
        Property<&T::UseSSL, &T::SetUseSSL>(L"UseSSL"),
    };
    return table;
}

void TSmtpTransportSettings::SetUsername(std::wstring_view pValue)
{
    if (pValue != fUsername)
        fUsername = pValue;
}

void TSmtpTransportSettings::SetPassword(std::wstring_view pValue)
{
    if (pValue != fPassword)
        fPassword = pValue;
}

void TSmtpTransportSettings::SetServerAddress(std::wstring_view pValue)
{
    if (pValue != fServerAddress)
        fServerAddress = pValue;
}

void TSmtpTransportSettings::Assign(const TSmtpTransportSettings& pValue)
{
    if (&pValue == this)
        return;
    fServerAddress = pValue.fServerAddress;
    fUsername = pValue.fUsername;
    fPassword = pValue.fPassword;
    fServerPort = pValue.fServerPort;
    fUseSSL = pValue.fUseSSL;
}

void TSmtpTransportSettings::Assign(const TPersistent& pSource)
{
    if (const auto* source = dynamic_cast<const TSmtpTransportSettings*>(&pSource))
        Assign(*source);
    else
        TPersistent::Assign(pSource);
}

bool TSmtpTransportSettings::IsValid(std::wstring& pErrorMessage)
{
    pErrorMessage.clear();
    if (fServerAddress.empty())
        pErrorMessage = cNoServer;
    else if (!IsValidHostName(fServerAddress))
        pErrorMessage = Format(cInvalidServer, fServerAddress);
    else if (!IsValidPort(fServerPort))
        pErrorMessage = Format(cInvalidPort, fServerPort);
    return pErrorMessage.empty();
}

bool TSmtpTransportSettings::TryValidate(std::wstring& pErrorMessage)
{
    pErrorMessage.clear();
    return IsValid(pErrorMessage);
}

const TPropertyTable& TCdoTransportSettings::Properties()
{
    using T = TCdoTransportSettings;
    static const TPropertyTable table{
        Property<&T::SenderPort, &T::SetSenderPort>(L"SenderPort"),
        Property<&T::ConnectionTimeout, &T::SetConnectionTimeout>(L"ConnectionTimeout"),
        Property<&T::AuthenticationType, &T::SetAuthenticationType>(L"AuthenticationType"),
    };
    return table;
}

void TCdoTransportSettings::SetSenderPort(int32_t pValue)
{
    if (pValue == fSenderPort)
        return;
    if (!IsValidPort(pValue))
        throw EInvalidArgumentValue(std::wstring(cInvalidSenderPort) + std::to_wstring(pValue));
    fSenderPort = pValue;
}

void TCdoTransportSettings::Assign(const TSmtpTransportSettings& pValue)
{
    if (&pValue == this)
        return;
    TSmtpTransportSettings::Assign(pValue);
    if (const auto* cdo = dynamic_cast<const TCdoTransportSettings*>(&pValue)) {
        fSenderPort = cdo->fSenderPort;
        fAuthenticationType = cdo->fAuthenticationType;
        fConnectionTimeout = cdo->fConnectionTimeout;
    }
}

bool TCdoTransportSettings::TryValidate(std::wstring& pErrorMessage)
{
    TSmtpTransportSettings::TryValidate(pErrorMessage);
    if (fAuthenticationType != TCdoAuthenticationType::cdoAnonymous && (Username().empty() || Password().empty()))
        pErrorMessage = cInvalidCredentials;
    return pErrorMessage.empty();
}

} // namespace zub
