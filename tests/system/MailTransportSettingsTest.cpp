// The mail transport settings: what makes a server and its credentials valid, and the copies between them.
#include <gtest/gtest.h>

#include "foundation/core/Exceptions.h"
#include "system/MailTransportSettings.h"

namespace zub {

TEST(MailTransportSettingsTest, TheFirstFailingCheckNamesTheFault)
{
    const struct {
        const wchar_t* address;
        int port;
        TCdoAuthenticationType authentication;
        const wchar_t *user, *password, *message;
    } cases[] = {
        {L"", 25, TCdoAuthenticationType::cdoAnonymous, L"", L"", L"No SMTP mail server address has been set."},
        {L"mail server", 25, TCdoAuthenticationType::cdoAnonymous, L"", L"",
         L"\"mail server\" is not a valid server address."},
        {L"smtp.example\n", 25, TCdoAuthenticationType::cdoAnonymous, L"", L"",
         L"\"smtp.example\n\" is not a valid server address."},
        {L"smtp.example", 70000, TCdoAuthenticationType::cdoAnonymous, L"", L"", L"70000 is not a valid port."},
        {L"smtp.example", 587, TCdoAuthenticationType::cdoBasic, L"", L"", L"Username and/or password not valid."},
        {L"smtp.example", 587, TCdoAuthenticationType::cdoNTLM, L"ann", L"", L"Username and/or password not valid."},
        {L"", 25, TCdoAuthenticationType::cdoBasic, L"", L"", L"Username and/or password not valid."},
        {L"smtp.example", 587, TCdoAuthenticationType::cdoBasic, L"ann", L"secret", L""},
        {L"10.0.0.1", 25, TCdoAuthenticationType::cdoAnonymous, L"", L"", L""},
        {L"::1", 25, TCdoAuthenticationType::cdoAnonymous, L"", L"", L""},
    };
    for (const auto& [address, port, authentication, user, password, message] : cases) {
        TCdoTransportSettings settings;
        settings.SetServerAddress(address);
        settings.SetServerPort(port);
        settings.SetAuthenticationType(authentication);
        settings.SetUsername(user);
        settings.SetPassword(password);
        std::wstring error = L"left over";
        EXPECT_EQ(settings.TryValidate(error), *message == 0) << address;
        EXPECT_EQ(error, message) << address;
    }
}

TEST(MailTransportSettingsTest, CopiesTakeWhatBothKindsHave)
{
    TCdoTransportSettings cdo;
    cdo.SetServerAddress(L"smtp.example");
    cdo.SetServerPort(465);
    cdo.SetUseSSL(true);
    cdo.SetUsername(L"ann");
    cdo.SetPassword(L"secret");
    cdo.SetSenderPort(TCdoTransportSettings::cSendUsingPickup);
    cdo.SetConnectionTimeout(5);
    cdo.SetAuthenticationType(TCdoAuthenticationType::cdoNTLM);
    cdo.Assign(static_cast<const TSmtpTransportSettings&>(cdo));
    EXPECT_EQ(cdo.ServerAddress(), L"smtp.example");

    TCdoTransportSettings copy;
    copy.Assign(static_cast<const TSmtpTransportSettings&>(cdo));
    EXPECT_EQ(copy.ServerPort(), 465);
    EXPECT_TRUE(copy.UseSSL());
    EXPECT_EQ(copy.Password(), L"secret");
    EXPECT_EQ(copy.SenderPort(), 1);
    EXPECT_EQ(copy.ConnectionTimeout(), 5);
    EXPECT_EQ(copy.AuthenticationType(), TCdoAuthenticationType::cdoNTLM);

    TSmtpTransportSettings smtp;
    smtp.SetServerAddress(L"relay.example");
    TCdoTransportSettings partly;
    partly.Assign(smtp);
    EXPECT_EQ(partly.ServerAddress(), L"relay.example");
    EXPECT_EQ(partly.ServerPort(), 25);
    EXPECT_EQ(partly.SenderPort(), 2);
    EXPECT_EQ(partly.ConnectionTimeout(), 60);

    EXPECT_THROW(partly.SetSenderPort(65536), EInvalidArgumentValue);
    EXPECT_EQ(partly.SenderPort(), 2);
}

} // namespace zub
