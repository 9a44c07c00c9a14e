// The settings of a direct mail transport: the SMTP server with its validation, and the settings the system's
// collaboration-objects message class adds (how it sends, time-out, authentication). The options keep one of
// them as the mail transport of reports and validate it when the user edits it.
#pragma once

#include "options/GlobalOptions.h"
#include "platform/runtime/PropertyInfo.h"

#include <string>

namespace zub {

class TSmtpTransportSettings : public TPersistent, public IValidate {
    ZUB_PERSISTENT(TSmtpTransportSettings, TPersistent)
public:
    TSmtpTransportSettings() = default;
    static const TPropertyTable& Properties();

    const std::wstring& Username() const noexcept { return fUsername; }
    void SetUsername(std::wstring_view pValue);
    const std::wstring& Password() const noexcept { return fPassword; }
    void SetPassword(std::wstring_view pValue);
    /// Stored unchecked; IsValid judges it.
    int32_t ServerPort() const noexcept { return fServerPort; }
    void SetServerPort(int32_t pValue) noexcept { fServerPort = pValue; }
    const std::wstring& ServerAddress() const noexcept { return fServerAddress; }
    void SetServerAddress(std::wstring_view pValue);
    bool UseSSL() const noexcept { return fUseSSL; }
    void SetUseSSL(bool pValue) noexcept { fUseSSL = pValue; }

    /// The server address, user name, password, port and SSL flag; assigning an object to itself changes nothing.
    virtual void Assign(const TSmtpTransportSettings& pValue);
    void Assign(const TPersistent& pSource) override;
    /// The first failing check of the server: address set, address a host name or IP address, port in range.
    bool IsValid(std::wstring& pErrorMessage) override;
    /// Clears the message, then IsValid.
    virtual bool TryValidate(std::wstring& pErrorMessage);

private:
    std::wstring fServerAddress;
    int32_t fServerPort = 25;
    bool fUseSSL = false;
    std::wstring fUsername;
    std::wstring fPassword;
};

/// Ordinals as the collaboration objects expect them.
enum class TCdoAuthenticationType : uint8_t { cdoAnonymous, cdoBasic, cdoNTLM };
ZUB_ENUM_INFO(TCdoAuthenticationType, cdoAnonymous, cdoBasic, cdoNTLM)

class TCdoTransportSettings : public TSmtpTransportSettings {
    ZUB_PERSISTENT(TCdoTransportSettings, TSmtpTransportSettings)
public:
    static constexpr int32_t cSendUsingPort = 2;
    static constexpr int32_t cSendUsingPickup = 1;

    TCdoTransportSettings() = default;
    static const TPropertyTable& Properties();

    /// The "sendusing" field: 2 sends through the SMTP port, 1 through the local pickup folder.
    int32_t SenderPort() const noexcept { return fSenderPort; }
    /// Outside 0..65535 raises EInvalidArgumentValue.
    void SetSenderPort(int32_t pValue);
    /// Seconds.
    int32_t ConnectionTimeout() const noexcept { return fConnectionTimeout; }
    void SetConnectionTimeout(int32_t pValue) noexcept { fConnectionTimeout = pValue; }
    TCdoAuthenticationType AuthenticationType() const noexcept { return fAuthenticationType; }
    void SetAuthenticationType(TCdoAuthenticationType pValue) noexcept { fAuthenticationType = pValue; }

    /// The full copy from CDO settings (the sender port unchecked), else the SMTP part only.
    void Assign(const TSmtpTransportSettings& pValue) override;
    using TSmtpTransportSettings::Assign;
    /// The SMTP checks, then: an authenticating transport needs a user name and, with it, a password.
    bool TryValidate(std::wstring& pErrorMessage) override;

private:
    int32_t fSenderPort = cSendUsingPort;
    int32_t fConnectionTimeout = 60;
    TCdoAuthenticationType fAuthenticationType = TCdoAuthenticationType::cdoAnonymous;
};

} // namespace zub
