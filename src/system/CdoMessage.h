// Sends a mail straight to an SMTP server through the system's collaboration-objects message class, without a
// mail client, with the transport settings of the program family.
#pragma once

#include "platform/runtime/EnumInfo.h"
#include "system/Mail.h"
#include "system/MailTransportSettings.h"

#include <memory>
#include <string_view>

namespace zub {

/// The character sets a body may be written in; CdoCharsetName gives the name written for each.
enum class TCdoCharset : uint8_t {
    ccBIG5,
    ccEUC_JP,
    ccEUC_KR,
    ccGB2312,
    ccISO_2022_JP,
    ccISO_2022_KR,
    ccISO_8859_1,
    ccISO_8859_2,
    ccISO_8859_3,
    ccISO_8859_4,
    ccISO_8859_5,
    ccISO_8859_6,
    ccISO_8859_7,
    ccISO_8859_8,
    ccISO_8859_9,
    ccKOI8_R,
    ccShift_JIS,
    ccUS_ASCII,
    ccUTF_7,
    ccUTF_8,
    ccISO_8859_15,
};
ZUB_ENUM_INFO(TCdoCharset, ccBIG5, ccEUC_JP, ccEUC_KR, ccGB2312, ccISO_2022_JP, ccISO_2022_KR, ccISO_8859_1,
              ccISO_8859_2, ccISO_8859_3, ccISO_8859_4, ccISO_8859_5, ccISO_8859_6, ccISO_8859_7, ccISO_8859_8,
              ccISO_8859_9, ccKOI8_R, ccShift_JIS, ccUS_ASCII, ccUTF_7, ccUTF_8, ccISO_8859_15)
/// "big5" ... "iso-8859-15".
std::wstring_view CdoCharsetName(TCdoCharset pCharset) noexcept;

/// Used by one thread at a time, which must have initialised COM.
class TCdoMessage : public TMail {
    ZUB_PERSISTENT(TCdoMessage, TMail)
public:
    /// The class of the collaboration-objects message.
    static constexpr CLSID cMessageClass = {
        0xCD000001, 0x8B95, 0x11D1, {0x82, 0xDB, 0x00, 0xC0, 0x4F, 0xB1, 0x62, 0x5D}};
    /// The namespace of the configuration fields.
    static constexpr std::wstring_view cConfigurationSchema = L"http://schemas.microsoft.com/cdo/configuration/";

    /// Default transport settings of its own (no server yet).
    TCdoMessage();
    /// Shares the settings: later changes by whoever else holds them are seen at Send.
    explicit TCdoMessage(std::shared_ptr<TCdoTransportSettings> pTransportSettings);
    /// A copy of the settings of its own.
    explicit TCdoMessage(const TSmtpTransportSettings& pTransportSettings);
    static const TPropertyTable& Properties();

    const std::shared_ptr<TCdoTransportSettings>& TransportSettings() const noexcept { return fTransportSettings; }
    /// Copies pValue into this message's settings object.
    void SetTransportSettings(const TSmtpTransportSettings& pValue);
    /// UTF-8 unless set.
    TCdoCharset Encoding() const noexcept { return fEncoding; }
    void SetEncoding(TCdoCharset pValue) noexcept { fEncoding = pValue; }

    /// Every failure of the message class, its absence included, raises EMailException with its own text;
    /// nothing is retried.
    void Send() override;

    /// A plain-text mail from and to pSendTo through the maker's internal mail server.
    static void SendMailToZub(std::wstring_view pSendTo, std::wstring_view pSubject, std::wstring_view pBody);

private:
    std::shared_ptr<TCdoTransportSettings> fTransportSettings;
    TCdoCharset fEncoding = TCdoCharset::ccUTF_8;
};

} // namespace zub
