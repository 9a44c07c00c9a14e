/*
 * Writes a pattern list to a temporary XML file, reads the text back with a small regex scan that
 * stands apart from the product's own XML code, and rebuilds each pattern from its attributes to
 * compare it with the original. Elements turns the text into attribute maps, and Reader wraps one
 * map as the lookup that CreateForXML asks for values. The second test skips the file and feeds
 * such maps straight in, to see which values are accepted and which throw.
 */
#include "foundation/core/Exceptions.h"
#include "ntfs/patterns/PatternList.h"
#include "ntfs/patterns/RegExPattern.h"
#include "options/XmlFileStream.h"
#include "platform/runtime/FileBytes.h"
#include "platform/runtime/StringList.h"
#include "platform/runtime/Utf.h"
#include "platform/runtime/WinApi.h"

#include <gtest/gtest.h>

#include <map>
#include <regex>

namespace zub {
namespace {

using TElement = std::map<std::wstring, std::wstring>;

/// The elements of one name in an XML text with their attributes, read plainly: entities are undone for the
/// few that the writer makes.
std::vector<TElement> Elements(const std::wstring& pXml, const std::wstring& pName)
{
    std::vector<TElement> elements;
    // Whitespace or the tag's end must follow the name, so a search for "Pattern" does not pick up
    // "TPatternList". A ">" inside a quoted value does not end the match.
    const std::wregex element(L"<" + pName + L"((?:\\s+[A-Za-z]+=\"[^\"]*\")*)\\s*/?>");
    const std::wregex attribute(L"([A-Za-z]+)=\"([^\"]*)\"");
    // The default-built iterator "end" also closes the inner loop.
    for (std::wsregex_iterator found(pXml.begin(), pXml.end(), element), end; found != end; ++found) {
        TElement attributes;
        // The inner iterator points into this string, so it needs a named copy that outlives the
        // loop.
        const std::wstring text = (*found)[1];
        for (std::wsregex_iterator pair(text.begin(), text.end(), attribute); pair != end; ++pair) {
            std::wstring value = (*pair)[2];
            // The ampersand comes last: "&amp;lt;" has to end as "&lt;", and undoing "&amp;" first
            // would turn it into "<".
            for (const auto& [entity, character] :
                 {std::pair{L"&lt;", L"<"}, {L"&gt;", L">"}, {L"&quot;", L"\""}, {L"&amp;", L"&"}})
                for (size_t at; (at = value.find(entity)) != std::wstring::npos;)
                    value.replace(at, std::wcslen(entity), character);
            attributes[(*pair)[1]] = value;
        }
        elements.push_back(std::move(attributes));
    }
    return elements;
}

// The reader keeps a reference, so pElement must outlive it. A missing attribute gives nullopt,
// which CreateForXML can tell from an empty value.
TXmlAttributeReader Reader(const TElement& pElement)
{
    return [&pElement](std::wstring_view pName) -> std::optional<std::wstring> {
        const auto found = pElement.find(std::wstring(pName));
        if (found == pElement.end())
            return std::nullopt;
        return found->second;
    };
}

// The process id keeps test processes running side by side apart; two calls in one process give
// the same path.
std::wstring TemporaryFile()
{
    wchar_t folder[MAX_PATH];
    ::GetTempPathW(MAX_PATH, folder);
    return std::wstring(folder) + L"zub-patterns-" + std::to_wstring(::GetCurrentProcessId()) + L".xml";
}

TEST(PatternXmlTest, WritesEveryPatternAndReadsItBack)
{
    TExcludePatternList list(true, TPatternType::ptyExclude);
    // The texts cover an inactive entry, a regular expression, an include with a full path, and
    // characters that XML must escape.
    list.Assign(TStringList{L"*.tmp", L"<||a&b <c>", L"/\"quoted\"$/", L"(+)C:\\Keep\\*"});
    const std::wstring path = TemporaryFile();
    {
        // The inner block ends the writer's life before the file is read.
        TXmlFileStream writer(path, false);
        writer.StartDocument();
        list.WriteToXMLFile(writer);
        writer.EndDocument();
    }
    // The file is deleted before the first check, so a failing ASSERT, which leaves the test at
    // once, does not leave it behind.
    const auto bytes = ReadFileBytes(path);
    ::DeleteFileW(path.c_str());
    const std::wstring xml = FromUtf8(std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()));

    const auto lists = Elements(xml, L"TPatternList");
    ASSERT_EQ(lists.size(), 1u) << "an exclude list is written as TPatternList too";
    EXPECT_EQ(lists[0].at(L"EmptyPatternListMatchesAll"), L"-1");
    const auto patterns = Elements(xml, L"Pattern");
    ASSERT_EQ(patterns.size(), 4u);
    EXPECT_EQ(patterns[1].at(L"Active"), L"0");
    EXPECT_EQ(patterns[2].at(L"Class"), L"TRegExPattern");
    EXPECT_EQ(patterns[3].at(L"PatternTarget"), L"1");
    EXPECT_EQ(patterns[3].at(L"PatternType"), L"0");
    for (size_t index = 0; index < patterns.size(); ++index) {
        // Comparing by index also checks that the list's order survives the file.
        const IPatternRef read = TCustomPattern::CreateForXML(Reader(patterns[index]));
        EXPECT_TRUE(read->Equals(list.Item(static_cast<int>(index)).get(), true)) << index;
    }
}

TEST(PatternXmlTest, RefusesUnknownClassesAndBadValues)
{
    // A class name in lower case and the word "False" are both accepted on reading, although the
    // writer gives "TRegExPattern" and "0".
    const TElement good{{L"Class", L"twildcardpattern"},
                        {L"Text", L"*.log"},
                        {L"Active", L"False"},
                        {L"PatternTarget", L"6"},
                        {L"PatternType", L"1"}};
    const IPatternRef pattern = TCustomPattern::CreateForXML(Reader(good));
    EXPECT_EQ(pattern->PatternClass(), TPatternClass::pcWildcard);
    EXPECT_FALSE(pattern->GetActive());
    EXPECT_EQ(pattern->GetPatternType(), TPatternType::ptyExclude);

    TElement unknown = good;
    unknown[L"Class"] = L"TOtherPattern";
    // Caught by hand because the message is compared too, letter for letter.
    try {
        TCustomPattern::CreateForXML(Reader(unknown));
        FAIL() << "an unknown class was read";
    } catch (const EUnknownValueException& error) {
        EXPECT_EQ(error.Message(), L"Class \"TOtherPattern\" is no knonw class derived by TCustomPattern.");
    }
    // Each pass spoils one value in a fresh copy, so the throw can come from that value alone. A
    // target of 6 was read above, while 8 is refused.
    for (const auto& [name, value] :
         {std::pair{L"PatternTarget", L"8"}, {L"PatternType", L"x"}, {L"Active", L"maybe"}}) {
        TElement bad = good;
        bad[name] = value;
        EXPECT_THROW(TCustomPattern::CreateForXML(Reader(bad)), EConvertError) << name << "=" << value;
    }
    TElement missing = good;
    missing.erase(L"Text");
    EXPECT_THROW(TCustomPattern::CreateForXML(Reader(missing)), EConvertError);
}

} // namespace
} // namespace zub
