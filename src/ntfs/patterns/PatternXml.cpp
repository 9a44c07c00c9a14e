// The XML element of a pattern and of a pattern list, as exports and the pattern list editor write them.
#include "foundation/core/Exceptions.h"
#include "ntfs/patterns/PatternList.h"
#include "ntfs/patterns/Texts.h"
#include "options/XmlFileStream.h"
#include "platform/runtime/TextCase.h"

#include <cwctype>

namespace zub {

namespace {

constexpr std::wstring_view cPatternElement = L"Pattern";

// ActiveAttribute takes any number but zero as true, so both texts read back as they were written.
std::wstring BoolText(bool pValue)
{
    return pValue ? L"-1" : L"0";
}

// A missing attribute raises EConvertError; one that is present but empty is returned as it is and
// left to the caller.
std::wstring Required(const TXmlAttributeReader& pAttributes, std::wstring_view pName)
{
    std::optional<std::wstring> value = pAttributes(pName);
    if (!value)
        throw EConvertError(L"The attribute \"" + std::wstring(pName) + L"\" is missing.");
    return std::move(*value);
}

/// A decimal ordinal of the enumeration; EConvertError for any other text.
template <DescribedEnum E>
E EnumAttribute(const TXmlAttributeReader& pAttributes, std::wstring_view pName)
{
    const std::wstring text = Required(pAttributes, pName);
    size_t used = 0;
    int value = -1;
    try {
        value = std::stoi(text, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    // std::stoi stops at the first character that is no digit, so "2x" gives 2 with used at 1 and
    // is refused because the text has two characters. Text without digits and numbers too large
    // for int make it throw; both arrive here with used at 0.
    if (used == 0 || used != text.size() || !EnumInfo<E>().IsValid(value))
        throw EConvertError(L"'" + text + L"' is not a valid value of " + std::wstring(EnumTypeName<E>()) + L".");
    return static_cast<E>(value);
}

// Takes True and False in any case, or a whole number. Other text, an empty one included, raises
// EConvertError.
bool ActiveAttribute(const TXmlAttributeReader& pAttributes)
{
    const std::wstring text = Required(pAttributes, L"Active");
    if (SameText(text, L"True"))
        return true;
    if (SameText(text, L"False"))
        return false;
    size_t used = 0;
    long long value = 0;
    try {
        value = std::stoll(text, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    if (used == 0 || used != text.size())
        throw EConvertError(L"'" + text + L"' is not a valid Boolean value.");
    return value != 0;
}

} // namespace

void TCustomPattern::WriteToXMLFile(TXmlFileStream& pXmlWriter) const
{
    TXmlAttributes attributes;
    attributes.AddAttribute(L"Class", ClassName());
    attributes.AddAttribute(L"Text", fPattern);
    attributes.AddAttribute(L"Active", BoolText(fActive));
    // Target and type are written as ordinals, so renumbering either enumeration would change the
    // meaning of files already written.
    attributes.AddAttribute(L"PatternTarget", std::to_wstring(static_cast<int>(fPatternTarget)));
    attributes.AddAttribute(L"PatternType", std::to_wstring(static_cast<int>(fPatternType)));
    pXmlWriter.AddElement(cPatternElement, &attributes);
}

IPatternRef TCustomPattern::CreateForXML(const TXmlAttributeReader& pAttributes)
{
    const std::wstring className = Required(pAttributes, L"Class");
    std::optional<TPatternClass> patternClass;
    if (SameText(className, pattern_texts::cWildcardPatternClassName))
        patternClass = TPatternClass::pcWildcard;
    else if (SameText(className, pattern_texts::cRegExPatternClassName))
        patternClass = TPatternClass::pcRegEx;
    else if (SameText(className, pattern_texts::cExactPatternClassName))
        patternClass = TPatternClass::pcExact;
    if (!patternClass) {
        std::wstring message(pattern_texts::cUnknownPatternClass);
        // The message text has to contain "%s": otherwise find returns npos and replace throws
        // std::out_of_range in place of the intended exception.
        message.replace(message.find(L"%s"), 2, className);
        throw EUnknownValueException(std::move(message));
    }
    // C++ does not fix the order in which these arguments are evaluated, so with several bad
    // attributes it is open which one the exception names.
    IPatternRef pattern = CreatePattern(*patternClass, Required(pAttributes, L"Text"),
                                        EnumAttribute<TPatternTarget>(pAttributes, L"PatternTarget"),
                                        EnumAttribute<TPatternType>(pAttributes, L"PatternType"));
    // A bad Active value raises after the pattern is built; the shared reference then releases it.
    if (!ActiveAttribute(pAttributes))
        pattern->SetActive(false);
    return pattern;
}

void TPatternList::WriteToXMLFile(TXmlFileStream& pXmlWriter) const
{
    // An exclude list is written under the same element name.
    TXmlAttributes attributes;
    // Just the flag for the empty list is written, not fMatchesAll, which follows from that flag
    // and the patterns.
    attributes.AddAttribute(pattern_texts::cEmptyPatternListMatchesAllName, BoolText(fEmptyPatternListMatchesAll));
    pXmlWriter.StartElement(pattern_texts::cPatternListClassName, &attributes);
    // Inactive patterns are written as well, each with its state in the Active attribute.
    for (const auto& pattern : fItems)
        pattern->WriteToXMLFile(pXmlWriter);
    pXmlWriter.EndElement(pattern_texts::cPatternListClassName);
}

} // namespace zub
