// The mail message of the system, independent of how it is sent: sender, recipients, subject, body and its format,
// attachments, a check of the addresses, and the text routines for mail bodies (plain text to HTML, Base64,
// subjects cut to fit a path). The senders derive from it and implement Send.
#pragma once

#include "foundation/core/Exceptions.h"
#include "options/GlobalOptions.h"
#include "platform/runtime/EnumInfo.h"
#include "platform/runtime/Persistent.h"
#include "platform/runtime/StringList.h"

#include <memory>
#include <string>
#include <string_view>

namespace zub {

enum class TMailFormat : uint8_t { mfHtml, mfText };
ZUB_ENUM_INFO(TMailFormat, mfHtml, mfText)
/// "HTML" and "TEXT", as the mail switches of the command line name them.
std::wstring_view MailFormatText(TMailFormat pFormat) noexcept;

/// The mail transport chosen in the options.
enum class TEmailTransportType : uint8_t { ettMapi, ettSmtp };
ZUB_ENUM_INFO(TEmailTransportType, ettMapi, ettSmtp)

/// A sender failed; the message is the transport's.
class EMailException : public EZubException {
public:
    ZUB_EXCEPTION_CLASS(EMailException)
    using EZubException::EZubException;
};

/// An operation that only a descendant implements was called on the base.
class EAbstractError : public EException {
public:
    ZUB_EXCEPTION_CLASS(EAbstractError)
    using EException::EException;
};

class IMail : public IValidate {
public:
    virtual const std::wstring& MailFrom() const = 0;
    virtual void SetMailFrom(std::wstring_view pValue) = 0;
    /// One address, or several separated by ";".
    virtual const std::wstring& MailTo() const = 0;
    virtual void SetMailTo(std::wstring_view pValue) = 0;
    virtual const std::wstring& Subject() const = 0;
    virtual void SetSubject(std::wstring_view pValue) = 0;
    /// Plain text or HTML, by Format.
    virtual const std::wstring& Body() const = 0;
    virtual void SetBody(std::wstring_view pValue) = 0;
    virtual TMailFormat Format() const = 0;
    virtual void SetFormat(TMailFormat pValue) = 0;
    /// Full paths of the attached files.
    virtual const std::shared_ptr<TStringList>& Attachments() const = 0;
    virtual void SetAttachments(std::shared_ptr<TStringList> pValue) = 0;
    /// Sender, recipients, body, subject and format; this mail's attachments become pValue's, in order.
    virtual void Assign(const IMail& pValue) = 0;
    /// Raises EMailException when the transport fails.
    virtual void Send() = 0;
};

/// Used by one thread at a time; shared by whoever holds it.
class TMail : public TPersistent, public IMail {
    ZUB_PERSISTENT(TMail, TPersistent)
public:
    static constexpr std::wstring_view cReportSubject = L"%s Report";
    static constexpr std::wstring_view cInvalidAddress = L"Invalid email address entered for \"%s\".";

    /// Subject "<application title> Report", plain text, no addresses, no body, no attachments.
    TMail();
    static const TPropertyTable& Properties();

    const std::wstring& MailFrom() const override { return fMailFrom; }
    void SetMailFrom(std::wstring_view pValue) override { fMailFrom = pValue; }
    const std::wstring& MailTo() const override { return fMailTo; }
    void SetMailTo(std::wstring_view pValue) override { fMailTo = pValue; }
    const std::wstring& Subject() const override { return fSubject; }
    void SetSubject(std::wstring_view pValue) override { fSubject = pValue; }
    const std::wstring& Body() const override { return fBody; }
    void SetBody(std::wstring_view pValue) override { fBody = pValue; }
    TMailFormat Format() const override { return fFormat; }
    void SetFormat(TMailFormat pValue) override { fFormat = pValue; }
    const std::shared_ptr<TStringList>& Attachments() const override { return fAttachments; }
    /// Null gives an empty list.
    void SetAttachments(std::shared_ptr<TStringList> pValue) override;

    /// The sender must be one strict address, the recipients one or a list of them; the message names the field.
    bool IsValid(std::wstring& pErrorMessage) override;
    void Assign(const IMail& pValue) override;
    void Assign(const TPersistent& pSource) override;
    /// Raises EAbstractError: only the senders send.
    void Send() override;

    /// "<" and ">" escaped, links, paragraphs, line breaks, double blanks, and *bold*, /italic/, _underlined_ and
    /// -struck- words or quoted phrases as markup.
    static std::wstring CreateHtmlFromPlain(std::wstring_view pPlain);
    /// Standard Base64 of bytes with "=" fill.
    static std::string Base64Encode(std::string_view pBytes);
    /// Raises EZubException "Base64: Incorrect string format" for a length that is no multiple of 4.
    static std::string Base64Decode(std::string_view pText);
    /// The text's UTF-16 bytes (low byte first) in the same alphabet, without fill.
    static std::string Encode64Unicode(std::wstring_view pText);
    /// Reads up to the first character outside the alphabet.
    static std::wstring Decode64Unicode(std::string_view pText);
    /// The first 50 characters without a path; with one, as many as leave room for the path and the current date
    /// and time in a name of 245 characters.
    static std::wstring ShortenSubject(std::wstring_view pSubject, std::wstring_view pPath);

private:
    std::wstring fMailFrom;
    std::wstring fMailTo;
    std::wstring fBody;
    std::wstring fSubject;
    TMailFormat fFormat = TMailFormat::mfText;
    std::shared_ptr<TStringList> fAttachments;
};

} // namespace zub
