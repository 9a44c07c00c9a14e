// Number and date recognition and the scrambler of stored option values (StringUtils.h).
#include "foundation/text/StringTrim.h"
#include "foundation/text/StringUtils.h"
#include "platform/runtime/DateTime.h"
#include "platform/runtime/NumberText.h"
#include "platform/runtime/TextCase.h"
#include "platform/runtime/Utf.h"

namespace zub {

namespace {

constexpr char cHexDigits[] = "0123456789ABCDEF";

/// The key stream of the scrambler: a linear congruential generator seeded by the key.
class TKeyStream {
public:
    explicit TKeyStream(uint32_t pKey) noexcept : fState(pKey ^ 0x5A17C3E9u) {}
    uint8_t Next() noexcept
    {
        fState = fState * 1103515245u + 12345u;
        return static_cast<uint8_t>(fState >> 16);
    }

private:
    uint32_t fState;
};

} // namespace

bool TryTextToDateTime(std::wstring_view pText, double& pDateTime)
{
    pDateTime = 0;
    const auto settings = TFormatSettings::Current();
    const wchar_t separator = settings->DateSeparator;
    if (LocaleFind(pText, std::wstring_view(&separator, 1), true) == std::wstring_view::npos)
        return false;
    if (separator != L'\\' && pText.find(L'\\') != std::wstring_view::npos)
        return false;
    const std::optional<TDateTime> value = TryStrToDateTime(pText, *settings);
    if (!value)
        return false;
    pDateTime = *value;
    return true;
}

double TextToFloatDef(std::wstring_view pText, double pDefault, wchar_t pDecimalSeparator)
{
    TFormatSettings settings = TFormatSettings::Invariant();
    settings.DecimalSeparator = pDecimalSeparator;
    settings.ThousandSeparator = L'\0';
    return TryStrToFloat(string_detail::Trimmed(pText), settings).value_or(pDefault);
}

std::string EncryptToHex(std::string_view pText, uint32_t pKey)
{
    // Each byte is mixed with the key stream and the previous scrambled byte, so that equal bytes do not show.
    TKeyStream stream(pKey);
    uint8_t previous = static_cast<uint8_t>(pKey);
    std::string hex;
    hex.reserve(pText.size() * 2);
    for (const char c : pText) {
        const uint8_t scrambled = static_cast<uint8_t>(static_cast<uint8_t>(c) ^ stream.Next() ^ previous);
        hex += cHexDigits[scrambled >> 4];
        hex += cHexDigits[scrambled & 0x0F];
        previous = scrambled;
    }
    return hex;
}

std::string DecryptFromHex(std::string_view pHexText, uint32_t pKey)
{
    if (pHexText.size() % 2 != 0)
        return {};
    TKeyStream stream(pKey);
    uint8_t previous = static_cast<uint8_t>(pKey);
    std::string text;
    text.reserve(pHexText.size() / 2);
    for (size_t i = 0; i < pHexText.size(); i += 2) {
        const int high = HexDigitValue(static_cast<unsigned char>(pHexText[i])),
                  low = HexDigitValue(static_cast<unsigned char>(pHexText[i + 1]));
        if (high < 0 || low < 0)
            return {};
        const auto scrambled = static_cast<uint8_t>(high << 4 | low);
        text += static_cast<char>(scrambled ^ stream.Next() ^ previous);
        previous = scrambled;
    }
    return text;
}

std::wstring PercentEncode(std::wstring_view pText)
{
    static constexpr char cHex[] = "0123456789ABCDEF";
    std::wstring encoded;
    for (const unsigned char byte : ToUtf8(pText)) {
        if ((byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
            byte == '-' || byte == '.' || byte == '_' || byte == '~') {
            encoded += static_cast<wchar_t>(byte);
        } else {
            encoded += L'%';
            encoded += static_cast<wchar_t>(cHex[byte >> 4]);
            encoded += static_cast<wchar_t>(cHex[byte & 15]);
        }
    }
    return encoded;
}

} // namespace zub
