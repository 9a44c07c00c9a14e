#include "options/CommandLineParser.h"

#include "foundation/text/StringUtils.h"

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

/// The parts the switch tests look at; two blanks in a row give no empty part.
std::vector<std::wstring> MeaningfulParts(std::wstring_view pText, bool pKeepQuotes, bool pTrim)
{
    TStringList parts;
    SplitQuoted(pText, parts, L' ', cQuote, pKeepQuotes, pTrim);
    std::vector<std::wstring> result;
    for (const std::wstring& part : parts)
        if (!part.empty())
            result.push_back(part);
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
    // Only the empty parts that two blanks make are dropped: an argument given as "" is empty once its quotes are
    // gone and still counts. Both splits cut at the same blanks, so their parts pair up.
    TStringList quoted, unquoted;
    const std::wstring text = CommandLineText();
    SplitQuoted(text, quoted, L' ', cQuote, true, false);
    SplitQuoted(text, unquoted, L' ', cQuote, false, false);
    std::vector<std::wstring> parts;
    if (quoted.Count() == unquoted.Count()) {
        for (int i = 0; i < quoted.Count(); ++i)
            if (!quoted[i].empty())
                parts.push_back(unquoted[i]);
    } else {
        parts = MeaningfulParts(text, false, false);
    }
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
