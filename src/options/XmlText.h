// The text rules of the XML files we write and read: which characters XML allows, element names, escaping, the
// fixed number forms of stored values, and the refusal of document type declarations.
#pragma once

#include <string>
#include <string_view>

namespace zub {

/// Whether XML 1.0 allows the code point in a document: tab, LF, CR, U+0020-U+D7FF, U+E000-U+FFFD and above
/// U+FFFF.
constexpr bool IsXmlCharacter(char32_t pCode) noexcept
{
    return pCode == 0x9 || pCode == 0xA || pCode == 0xD || (pCode >= 0x20 && pCode <= 0xD7FF) ||
           (pCode >= 0xE000 && pCode <= 0xFFFD) || (pCode >= 0x10000 && pCode <= 0x10FFFF);
}

/// A stored text: every character that XML forbids (control characters other than tab, CR and LF, lone
/// surrogates, U+FFFE, U+FFFF) and the noncharacters U+FDD0-U+FDEF become "?". Surrogate pairs stay.
std::wstring ReplaceIllegalXmlCharacters(std::wstring_view pText);
/// Every character that XML forbids is dropped (the noncharacters are allowed and stay).
std::wstring RemoveIllegalXmlCharacters(std::wstring_view pText);
/// How much a text is escaped: markup only; also CR as a reference, which the parser's line-end rule would
/// otherwise turn into LF; and for an attribute value also the double quote, LF and tab.
enum class TXmlEscape { xeMarkup, xeText, xeAttribute };
/// Appends pText with "&", "<" and ">" as entities and, by pMode, more.
void AppendXmlEscaped(std::wstring& pOut, std::wstring_view pText, TXmlEscape pMode);
/// "&" becomes "&amp;" first, then "<" and ">" become "&lt;" and "&gt;"; quotes stay.
std::wstring EscapeXmlText(std::wstring_view pText);
/// An XML 1.0 name (as the fifth edition defines it); the empty text is none.
bool IsXmlName(std::wstring_view pName) noexcept;

/// Whether the document text declares a document type outside comments, CDATA sections and processing
/// instructions. Such documents are refused before the parser sees them, so that no entity is ever expanded.
bool HasDocumentTypeDeclaration(std::wstring_view pDocument) noexcept;

/// The stored form of a float: up to 15 significant digits with "." whatever the locale; fixed-point from 0.00001
/// while the integer part has at most 15 digits ("1.5", "0.00001", "100"), else scientific ("1E-6",
/// "1.23456789012346E20").
std::wstring XmlFloatToText(double pValue);
/// Reads "." as the decimal separator (also under a locale that uses ","); EConvertError for a text that is no
/// number.
double XmlTextToFloat(std::wstring_view pText);
/// "True" and "False" in any letter case, or any number (non-zero is true); EConvertError otherwise.
bool XmlTextToBool(std::wstring_view pText);
constexpr std::wstring_view XmlBoolToText(bool pValue) noexcept
{
    return pValue ? L"True" : L"False";
}

} // namespace zub
