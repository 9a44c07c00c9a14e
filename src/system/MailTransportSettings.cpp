#include "system/MailTransportSettings.h"

#include "foundation/core/Exceptions.h"
#include "platform/runtime/Format.h"
#include "system/MailAddress.h"

namespace zub {

namespace {

constexpr std::wstring_view cNoServer = L"No SMTP mail server address has been set.";
constexpr std::wstring_view cInvalidServer = L"\"%s\" is not a valid server address.";
constexpr std::wstring_view cInvalidPort = L"%d is not a valid port.";
constexpr std::wstring_view cInvalidCredentials = L"Username and/or password not valid.";
constexpr std::wstring_view cInvalidSenderPort = L"Invalid sender port: ";

} // namespace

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
    else if (!IsValidHostName(fServerAddress, true))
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
