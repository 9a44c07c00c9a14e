// Splitting and joining of the text routines (StringUtils.h).
#include "foundation/text/StringTrim.h"
#include "foundation/text/StringUtils.h"
#include "platform/runtime/TextCase.h"

namespace zub {

namespace {

using string_detail::Trimmed;

/// The content of the quoted section that starts at pText[pStart], a doubled quote standing for one; pEnd gets
/// the index after the closing quote (the end of the text when it is missing).
std::wstring ReadQuoted(std::wstring_view pText, size_t pStart, wchar_t pQuote, size_t& pEnd)
{
    std::wstring content;
    size_t i = pStart + 1;
    while (i < pText.size()) {
        if (pText[i] == pQuote) {
            if (i + 1 < pText.size() && pText[i + 1] == pQuote) {
                content += pQuote;
                i += 2;
                continue;
            }
            ++i;
            break;
        }
        content += pText[i++];
    }
    pEnd = i;
    return content;
}

/// A leading quoted section unquoted, with what follows it appended.
std::wstring UnquoteLeading(std::wstring_view pItem, wchar_t pQuote)
{
    if (pItem.empty() || pItem.front() != pQuote)
        return std::wstring(pItem);
    size_t end = 0;
    std::wstring content = ReadQuoted(pItem, 0, pQuote, end);
    content += pItem.substr(end);
    return content;
}

} // namespace

void SplitQuoted(std::wstring_view pText, TStringList& pList, wchar_t pDelimiter, wchar_t pQuoteChar, bool pKeepQuotes,
                 bool pTrim)
{
    pList.Clear();
    size_t i = 0;
    while (i < pText.size()) {
        std::wstring item;
        if (pText[i] == pQuoteChar) {
            item = ReadQuoted(pText, i, pQuoteChar, i);
            if (pKeepQuotes)
                item.insert(0, 1, pQuoteChar).push_back(pQuoteChar);
        } else {
            const size_t start = i;
            while (i < pText.size() && pText[i] != pDelimiter) {
                if (pText[i] == pQuoteChar)
                    ReadQuoted(pText, i, pQuoteChar, i);
                else
                    ++i;
            }
            item = std::wstring(pText.substr(start, i - start));
        }
        // Trimming may bare a quoted section, also inside a quoted item's content: that one is unquoted too.
        if (pTrim) {
            item = std::wstring(Trimmed(item));
            if (!pKeepQuotes)
                item = UnquoteLeading(item, pQuoteChar);
        }
        pList.Add(item);
        if (i < pText.size() && pText[i] == pDelimiter) {
            if (i + 1 == pText.size())
                pList.Add(L"");
            ++i;
        }
    }
}

void SplitTrimmed(std::wstring_view pText, TStringList& pList, std::wstring_view pDelimiter)
{
    // Only the parts are trimmed, so a delimiter at either end of the text still counts.
    std::wstring_view rest = pText;
    while (!pDelimiter.empty()) {
        const size_t found = rest.find(pDelimiter);
        if (found == std::wstring_view::npos)
            break;
        pList.Add(Trimmed(rest.substr(0, found)));
        rest = Trimmed(rest.substr(found + pDelimiter.size()));
    }
    rest = Trimmed(rest);
    if (!rest.empty())
        pList.Add(rest);
}

std::unique_ptr<TStringList> CreateSplitTrimmedList(std::wstring_view pText, std::wstring_view pDelimiter)
{
    auto list = std::make_unique<TStringList>();
    SplitTrimmed(pText, *list, pDelimiter);
    return list;
}

std::wstring JoinQuoted(const TStringList& pList, std::wstring_view pSeparator, std::wstring_view pQuote)
{
    std::wstring text;
    for (int i = 0; i < pList.Count(); ++i) {
        if (i > 0)
            text += pSeparator;
        text.append(pQuote).append(pList[i]).append(pQuote);
    }
    return text;
}

std::wstring ConcatWithSeparator(std::wstring_view pText1, std::wstring_view pText2, std::wstring_view pSeparator)
{
    if (pText2.empty())
        return std::wstring(pText1);
    if (pText1.empty())
        return std::wstring(pText2);
    std::wstring text(pText1);
    if (!pSeparator.empty() && !EndsText(pText1, pSeparator) && !StartsWithText(pText2, pSeparator, false))
        text += pSeparator;
    return text.append(pText2);
}

} // namespace zub
