#include "system/Mail.h"

#include "foundation/core/ApplicationInfo.h"
#include "platform/runtime/DateTime.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/PropertyInfo.h"
#include "platform/runtime/RegEx.h"
#include "system/MailAddress.h"

#include <array>

namespace zub {

namespace {

constexpr std::wstring_view cBadBase64 = L"Base64: Incorrect string format";
constexpr std::string_view cAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
/// Keeps ">" away from the expressions until the end: a character that is neither a word character nor a blank,
/// so that it ends a link or a marked word and never forms a double blank.
constexpr wchar_t cGreaterThan = L'\xE000';
constexpr size_t cSubjectLength = 50;
constexpr size_t cFileNameLength = 245;

struct TMarkup {
    std::wstring_view fPattern;
    std::wstring_view fReplacement;
    bool fSingleLine;
};

constexpr std::wstring_view cLink = LR"((\w*://([^>\s\x{E000}]+)))";

/// In this order, after the links; each works on the result of the one before.
constexpr TMarkup cMarkup[] = {
    {L"\r\n\r\n", L"<p>", true},
    {L"\r\n", L"<br />", true},
    {LR"(\s\s)", L"&nbsp;&nbsp;", true},
    {LR"((\A|\W)\*(\w.*?\w)\*(\W|\Z))", L"$1<b>$2</b>$3", false},
    {LR"((\A|[^\w|/|<])/(\w.*?\w)/(\W|\Z))", L"$1<i>$2</i>$3", false},
    {LR"((\A|\W)_(\w.*?\w)_(\W|\Z))", L"$1<u>$2</u>$3", false},
    {LR"((\A|\W)-(\w.*?\w)-(\W|\Z))", L"$1<s>$2</s>$3", false},
    {LR"((\A|\W)\*['"](.*?)['"]\*(\W|\Z))", L"$1<b>$2</b>$3", false},
    {LR"((\A|[^\w|/|<])/['"](.*?)['"]/(\W|\Z))", L"$1<i>$2</i>$3", false},
    {LR"((\A|\W)_['"](.*?)['"]_(\W|\Z))", L"$1<u>$2</u>$3", false},
    {LR"((\A|\W)-['"](.*?)['"]-(\W|\Z))", L"$1<s>$2</s>$3", false},
};

std::wstring ReplaceAll(std::wstring pText, std::wstring_view pFrom, std::wstring_view pTo)
{
    for (size_t at = pText.find(pFrom); at != std::wstring::npos; at = pText.find(pFrom, at + pTo.size()))
        pText.replace(at, pFrom.size(), pTo);
    return pText;
}

/// The value of a Base64 character; -1 for one outside the alphabet (the fill character included).
int Base64Value(char pCharacter) noexcept
{
    const size_t at = cAlphabet.find(pCharacter);
    return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

/// Bytes written six bits to a character, without fill.
std::string EncodeBits(std::string_view pBytes)
{
    std::string text;
    uint32_t bits = 0;
    int count = 0;
    for (const char byte : pBytes) {
        bits = (bits << 8) | static_cast<uint8_t>(byte);
        count += 8;
        while (count >= 6) {
            count -= 6;
            text += cAlphabet[(bits >> count) & 0x3F];
        }
    }
    if (count > 0)
        text += cAlphabet[(bits << (6 - count)) & 0x3F];
    return text;
}

} // namespace

std::wstring_view MailFormatText(TMailFormat pFormat) noexcept
{
    return pFormat == TMailFormat::mfHtml ? L"HTML" : L"TEXT";
}

TMail::TMail()
    : fSubject(zub::Format(cReportSubject, ApplicationTitle())), fAttachments(std::make_shared<TStringList>())
{
}

const TPropertyTable& TMail::Properties()
{
    using T = TMail;
    static const TPropertyTable table{
        Property<&T::MailFrom, &T::SetMailFrom>(L"MailFrom"), Property<&T::MailTo, &T::SetMailTo>(L"MailTo"),
        Property<&T::Subject, &T::SetSubject>(L"Subject"),    Property<&T::Body, &T::SetBody>(L"Body"),
        Property<&T::Format, &T::SetFormat>(L"Format"),
    };
    return table;
}

void TMail::SetAttachments(std::shared_ptr<TStringList> pValue)
{
    fAttachments = pValue ? std::move(pValue) : std::make_shared<TStringList>();
}

bool TMail::IsValid(std::wstring& pErrorMessage)
{
    pErrorMessage.clear();
    if (!IsValidEmailAddress(fMailFrom, true, false))
        pErrorMessage = zub::Format(cInvalidAddress, L"MailFrom");
    else if (!IsValidEmailAddress(fMailTo, true, true))
        pErrorMessage = zub::Format(cInvalidAddress, L"MailTo");
    return pErrorMessage.empty();
}

void TMail::Assign(const IMail& pValue)
{
    if (&pValue == static_cast<const IMail*>(this))
        return;
    SetMailFrom(pValue.MailFrom());
    SetMailTo(pValue.MailTo());
    SetBody(pValue.Body());
    SetSubject(pValue.Subject());
    SetFormat(pValue.Format());
    // A list shared with another mail stays that mail's: this one gets a copy.
    auto attachments = std::make_shared<TStringList>();
    if (const auto& source = pValue.Attachments())
        for (int i = 0; i < source->Count(); ++i)
            attachments->Add(source->Get(i));
    fAttachments = std::move(attachments);
}

void TMail::Assign(const TPersistent& pSource)
{
    if (const auto* source = dynamic_cast<const TMail*>(&pSource))
        Assign(static_cast<const IMail&>(*source));
    else
        TPersistent::Assign(pSource);
}

void TMail::Send()
{
    throw EAbstractError(L"Abstract Error");
}

std::wstring TMail::CreateHtmlFromPlain(std::wstring_view pPlain)
{
    std::wstring text = ReplaceAll(std::wstring(pPlain), L"&", L"&amp;");
    text = ReplaceAll(std::move(text), L"<", L"&lt;");
    text = ReplaceAll(std::move(text), L">", std::wstring_view(&cGreaterThan, 1));
    // A quote inside a link would end its attribute.
    text = TRegEx(cLink, TRegExOption::MultiLine | TRegExOption::IgnoreCase | TRegExOption::SingleLine)
               .Replace(text, [](const TRegExMatch& pMatch) {
                   const std::wstring link = ReplaceAll(std::wstring(pMatch.Value()), L"\"", L"&quot;");
                   return L"<a href=\"" + link + L"\">" + link + L"</a>";
               });
    for (const TMarkup& markup : cMarkup) {
        TRegExOption options = TRegExOption::MultiLine | TRegExOption::IgnoreCase;
        if (markup.fSingleLine)
            options = options | TRegExOption::SingleLine;
        text = TRegEx(markup.fPattern, options).Replace(text, markup.fReplacement);
    }
    return ReplaceAll(std::move(text), std::wstring_view(&cGreaterThan, 1), L"&gt;");
}

std::string TMail::Base64Encode(std::string_view pBytes)
{
    std::string text = EncodeBits(pBytes);
    text.append((4 - text.size() % 4) % 4, '=');
    return text;
}

std::string TMail::Base64Decode(std::string_view pText)
{
    if (pText.size() % 4 != 0)
        throw EZubException(std::wstring(cBadBase64));
    std::string bytes;
    bytes.reserve(pText.size() / 4 * 3);
    for (size_t group = 0; group < pText.size(); group += 4) {
        std::array<int, 4> values{};
        int fill = 0;
        for (size_t i = 0; i < 4; ++i) {
            const char character = pText[group + i];
            if (character == '=') {
                ++fill;
                values[i] = 0;
                continue;
            }
            values[i] = Base64Value(character);
            if (values[i] < 0 || fill > 0)
                throw EZubException(std::wstring(cBadBase64));
        }
        if (fill > 2 || (fill > 0 && group + 4 != pText.size()))
            throw EZubException(std::wstring(cBadBase64));
        const uint32_t bits = (values[0] << 18) | (values[1] << 12) | (values[2] << 6) | values[3];
        bytes += static_cast<char>((bits >> 16) & 0xFF);
        if (fill < 2)
            bytes += static_cast<char>((bits >> 8) & 0xFF);
        if (fill < 1)
            bytes += static_cast<char>(bits & 0xFF);
    }
    return bytes;
}

std::string TMail::Encode64Unicode(std::wstring_view pText)
{
    std::string bytes;
    bytes.reserve(pText.size() * 2);
    for (const wchar_t character : pText) {
        bytes += static_cast<char>(character & 0xFF);
        bytes += static_cast<char>((character >> 8) & 0xFF);
    }
    return EncodeBits(bytes);
}

std::wstring TMail::Decode64Unicode(std::string_view pText)
{
    std::string bytes;
    uint32_t bits = 0;
    int count = 0;
    size_t characters = 0;
    for (const char character : pText) {
        const int value = Base64Value(character);
        if (value < 0)
            break;
        ++characters;
        bits = (bits << 6) | static_cast<uint32_t>(value);
        count += 6;
        if (count >= 8) {
            count -= 8;
            bytes += static_cast<char>((bits >> count) & 0xFF);
        }
    }
    bytes.push_back('\0'); // an odd last byte still gives its character
    std::wstring text((characters * 6 / 8 + 1) / 2, L'\0');
    for (size_t i = 0; i < text.size() && 2 * i + 1 < bytes.size(); ++i)
        text[i] =
            static_cast<wchar_t>(static_cast<uint8_t>(bytes[2 * i]) | (static_cast<uint8_t>(bytes[2 * i + 1]) << 8));
    return text;
}

std::wstring TMail::ShortenSubject(std::wstring_view pSubject, std::wstring_view pPath)
{
    size_t length = cSubjectLength;
    if (!pPath.empty()) {
        const size_t used = pPath.size() + DateTimeToStr(Now()).size();
        length = used < cFileNameLength ? cFileNameLength - used : 0;
    }
    return std::wstring(pSubject.substr(0, std::min(length, pSubject.size())));
}

} // namespace zub
