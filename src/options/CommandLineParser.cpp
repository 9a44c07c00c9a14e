#include "options/CommandLineParser.h"

#include "platform/runtime/CommandLine.h"
#include "platform/runtime/Exception.h"
#include "platform/runtime/StringList.h"
#include "platform/runtime/TextCase.h"
#include "platform/runtime/WinApi.h"

namespace zub {

namespace {

constexpr wchar_t cQuote = L'"';

std::optional<std::wstring>& InjectedText()
{
    static std::optional<std::wstring> cText;
    return cText;
}

bool IsBlankOrControl(wchar_t pChar) noexcept
{
    return pChar <= L' ';
}

struct TPart {
    std::wstring fText;
    /// The part came from a quoted stretch, so it stays even when empty.
    bool fQuoted = false;
};

/// The text between quotes from pAt (on the opening quote), doubled quotes made single; pAt ends after the
/// closing quote (or at the end when it is missing).
std::wstring Unquote(std::wstring_view pText, size_t& pAt)
{
    std::wstring result;
    ++pAt;
    while (pAt < pText.size()) {
        if (pText[pAt] == cQuote) {
            if (pAt + 1 < pText.size() && pText[pAt + 1] == cQuote) {
                result += cQuote;
                pAt += 2;
                continue;
            }
            ++pAt;
            break;
        }
        result += pText[pAt++];
    }
    return result;
}

std::wstring_view Trimmed(std::wstring_view pText) noexcept
{
    while (!pText.empty() && IsBlankOrControl(pText.front()))
        pText.remove_prefix(1);
    while (!pText.empty() && IsBlankOrControl(pText.back()))
        pText.remove_suffix(1);
    return pText;
}

/// Splits at blanks with the double quote as quote character: a part that starts with a quote is the quoted
/// text (with its quotes again when pKeepQuotes); inside other parts quoted stretches do not split and stay as
/// they are. With pTrim each part loses its outer blanks and control characters.
std::vector<TPart> Split(std::wstring_view pText, bool pKeepQuotes, bool pTrim)
{
    std::vector<TPart> parts;
    size_t at = 0;
    while (at < pText.size()) {
        TPart part;
        if (pText[at] == cQuote) {
            part.fText = Unquote(pText, at);
            part.fQuoted = true;
            if (pKeepQuotes)
                part.fText = cQuote + part.fText + cQuote;
        } else {
            const size_t start = at;
            while (at < pText.size() && pText[at] != L' ') {
                if (pText[at] == cQuote) {
                    Unquote(pText, at);
                    continue;
                }
                ++at;
            }
            part.fText = pText.substr(start, at - start);
        }
        if (pTrim)
            part.fText = Trimmed(part.fText);
        parts.push_back(std::move(part));
        if (at < pText.size() && pText[at] == L' ') {
            if (at + 1 == pText.size())
                parts.push_back({});
            ++at;
        }
    }
    return parts;
}

/// The parts the switch tests look at: empty unquoted parts (two blanks in a row) are no parts.
std::vector<std::wstring> MeaningfulParts(std::wstring_view pText, bool pKeepQuotes, bool pTrim)
{
    std::vector<std::wstring> result;
    for (TPart& part : Split(pText, pKeepQuotes, pTrim))
        if (part.fQuoted || !part.fText.empty())
            result.push_back(std::move(part.fText));
    return result;
}

bool IsTheSwitch(std::wstring_view pPart, std::wstring_view pSwitch) noexcept
{
    return !pPart.empty() && SameText(pPart.substr(1), pSwitch);
}

template <class TParts>
std::wstring PathAfter(std::wstring_view pSwitch, const TParts& pParts, int pCount)
{
    for (int i = 0; i < pCount; ++i)
        if (IsTheSwitch(pParts[i], pSwitch))
            return i + 1 < pCount ? RemoveEnclosingChar(pParts[i + 1], cQuote) : std::wstring();
    return {};
}

} // namespace

std::wstring RemoveEnclosingChar(std::wstring_view pText, wchar_t pChar)
{
    if (pText.size() == 1 && pText[0] == pChar)
        return {};
    if (pText.size() >= 2 && pText.front() == pChar && pText.back() == pChar)
        return std::wstring(pText.substr(1, pText.size() - 2));
    return std::wstring(pText);
}

std::wstring TCommandLineParser::CommandLineText()
{
    return InjectedText() ? *InjectedText() : std::wstring(GetCommandLineW());
}

void TCommandLineParser::SetCommandLineText(std::optional<std::wstring> pText)
{
    InjectedText() = std::move(pText);
}

std::vector<std::wstring> TCommandLineParser::ProcessArguments()
{
    return SplitCommandLine(CommandLineText());
}

std::vector<std::wstring> TCommandLineParser::SplitParts(std::wstring_view pCmdLine)
{
    return MeaningfulParts(pCmdLine, true, true);
}

std::wstring TCommandLineParser::ParamStrWithQuotes(int pIndex)
{
    const std::vector<std::wstring> parts = MeaningfulParts(CommandLineText(), false, false);
    if (pIndex < 0 || pIndex >= static_cast<int>(parts.size()))
        throw EListError(L"List index out of bounds (" + std::to_wstring(pIndex) + L")");
    return parts[static_cast<size_t>(pIndex)];
}

bool TCommandLineParser::IsSwitch(int pParamIndex, std::wstring_view pSwitch)
{
    const std::vector<std::wstring> arguments = ProcessArguments();
    if (pParamIndex < 0 || pParamIndex >= static_cast<int>(arguments.size()))
        return false;
    const std::wstring& argument = arguments[static_cast<size_t>(pParamIndex)];
    return !argument.empty() && (argument[0] == L'/' || argument[0] == L'-') &&
           SameText(std::wstring_view(argument).substr(1), pSwitch);
}

bool TCommandLineParser::FindSwitch(std::wstring_view pSwitch, std::wstring_view pCmdLine)
{
    const std::vector<std::wstring> parts = SplitParts(pCmdLine.empty() ? CommandLineText() : pCmdLine);
    for (const std::wstring& part : parts)
        if (IsTheSwitch(part, pSwitch))
            return true;
    return false;
}

bool TCommandLineParser::FindSwitch(std::wstring_view pSwitch, const TStringList& pCmdLine)
{
    for (const std::wstring& part : pCmdLine)
        if (IsTheSwitch(part, pSwitch))
            return true;
    return false;
}

std::wstring TCommandLineParser::FindPathAfterSwitch(std::wstring_view pSwitch, std::wstring_view pCmdLine)
{
    const std::vector<std::wstring> parts = SplitParts(pCmdLine.empty() ? CommandLineText() : pCmdLine);
    return PathAfter(pSwitch, parts, static_cast<int>(parts.size()));
}

std::wstring TCommandLineParser::FindPathAfterSwitch(std::wstring_view pSwitch, const TStringList& pCmdLine)
{
    return PathAfter(pSwitch, pCmdLine, pCmdLine.Count());
}

bool TCommandLineParser::FindBooleanValueAfterSwitch(std::wstring_view pSwitch, bool& pValue,
                                                     std::wstring_view pCmdLine)
{
    const std::wstring value = FindPathAfterSwitch(pSwitch, pCmdLine);
    if (value.empty())
        return false;
    if (SameText(value, L"true") || value == L"1") {
        pValue = true;
        return true;
    }
    if (SameText(value, L"false") || value == L"0") {
        pValue = false;
        return true;
    }
    return false;
}

} // namespace zub
