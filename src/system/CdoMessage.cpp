#include "system/CdoMessage.h"

#include "foundation/core/Maker.h"
#include "foundation/text/Path.h"
#include "platform/runtime/DispatchObject.h"
#include "platform/runtime/PropertyInfo.h"

namespace zub {

namespace {

constexpr std::wstring_view cCharsetNames[] = {
    L"big5",       L"euc-jp",     L"euc-kr",     L"gb2312",     L"iso-2022-jp", L"iso-2022-kr", L"iso-8859-1",
    L"iso-8859-2", L"iso-8859-3", L"iso-8859-4", L"iso-8859-5", L"iso-8859-6",  L"iso-8859-7",  L"iso-8859-8",
    L"iso-8859-9", L"koi8-r",     L"shift-jis",  L"us-ascii",   L"utf-7",       L"utf-8",       L"iso-8859-15",
};
static_assert(std::size(cCharsetNames) == static_cast<size_t>(TCdoCharset::ccISO_8859_15) + 1);

void SetField(const TDispatchObject& pFields, std::wstring_view pName, const TOleVariant& pValue)
{
    pFields.GetObject(L"Item", {std::wstring(TCdoMessage::cConfigurationSchema) + std::wstring(pName)})
        .Put(L"Value", pValue);
}

} // namespace

std::wstring_view CdoCharsetName(TCdoCharset pCharset) noexcept
{
    const auto index = static_cast<size_t>(pCharset);
    return index < std::size(cCharsetNames) ? cCharsetNames[index] : L"";
}

TCdoMessage::TCdoMessage() : fTransportSettings(std::make_shared<TCdoTransportSettings>()) {}

TCdoMessage::TCdoMessage(std::shared_ptr<TCdoTransportSettings> pTransportSettings)
    : fTransportSettings(pTransportSettings ? std::move(pTransportSettings) : std::make_shared<TCdoTransportSettings>())
{
}

TCdoMessage::TCdoMessage(const TSmtpTransportSettings& pTransportSettings) : TCdoMessage()
{
    fTransportSettings->Assign(pTransportSettings);
}

const TPropertyTable& TCdoMessage::Properties()
{
    using T = TCdoMessage;
    static const TPropertyTable table{
        Property<&T::fTransportSettings>(L"TransportSettings"),
        Property<&T::Encoding, &T::SetEncoding>(L"Encoding"),
    };
    return table;
}

void TCdoMessage::SetTransportSettings(const TSmtpTransportSettings& pValue)
{
    fTransportSettings->Assign(pValue);
}

void TCdoMessage::Send()
{
    const TCdoTransportSettings& settings = *fTransportSettings;
    try {
        const TDispatchObject message = TDispatchObject::Create(cMessageClass);
        message.Put(L"Subject", Subject());
        message.Put(L"From", MailFrom());
        message.Put(L"To", MailTo());
        message.GetObject(L"BodyPart").Put(L"Charset", CdoCharsetName(fEncoding));
        message.Put(Format() == TMailFormat::mfText ? L"TextBody" : L"HTMLBody", Body());
        for (int i = 0; i < Attachments()->Count(); ++i)
            message.Call(L"AddAttachment", {TPath::MakeCanonic(Attachments()->Get(i)), std::wstring(), std::wstring()});
        const TDispatchObject fields = message.GetObject(L"Configuration").GetObject(L"Fields");
        SetField(fields, L"sendusing", settings.SenderPort());
        SetField(fields, L"smtpserver", settings.ServerAddress());
        SetField(fields, L"smtpserverport", settings.ServerPort());
        SetField(fields, L"smtpusessl", settings.UseSSL());
        SetField(fields, L"smtpconnectiontimeout", settings.ConnectionTimeout());
        SetField(fields, L"smtpauthenticate", static_cast<int32_t>(settings.AuthenticationType()));
        SetField(fields, L"sendusername", settings.Username());
        SetField(fields, L"sendpassword", settings.Password());
        fields.Call(L"Update");
        message.Call(L"Send");
    } catch (const EComError& error) {
        // The object's own failures and a class that is not there at all alike.
        throw EMailException(error.Message());
    }
}

void TCdoMessage::SendMailToZub(std::wstring_view pSendTo, std::wstring_view pSubject, std::wstring_view pBody)
{
    TCdoMessage mail;
    mail.TransportSettings()->SetServerAddress(MakerMailServer());
    mail.SetMailFrom(pSendTo);
    mail.SetMailTo(pSendTo);
    mail.SetSubject(pSubject);
    mail.SetBody(pBody);
    mail.Send();
}

} // namespace zub
