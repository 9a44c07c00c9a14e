/*
 * Takes a command line apart while keeping the original text at hand. Parts records the unquoted
 * text of each part together with its position, and WithoutProgram and MaskPassword use the
 * positions to cut or replace in the original string, so quotes and spacing elsewhere survive. The
 * switch test relies on the platform's own splitting and search instead.
 */
#include "foundation/core/CommandLine.h"

#include "platform/runtime/CommandLine.h"

namespace zub {

namespace {

constexpr std::wstring_view cBlanks = L" \t";
constexpr std::wstring_view cPasswordMask = L"*****";

bool EqualsIgnoringAsciiCase(std::wstring_view pLeft, std::wstring_view pRight)
{
    return pLeft.size() == pRight.size() && std::equal(pLeft.begin(), pLeft.end(), pRight.begin(),
                                                       [](wchar_t a, wchar_t b) { return towlower(a) == towlower(b); });
}

/// Where each part begins and ends in the text, for edits that keep the rest untouched.
struct TPart {
    // End is one past the last character, and the range covers the quotes that Text leaves out:
    // for "a b" written in quotes the range is 5 long and Text has 3 characters.
    size_t Start, End;
    std::wstring Text;
};

std::vector<TPart> Parts(std::wstring_view pCommandLine)
{
    std::vector<TPart> parts;
    size_t index = 0;
    while (index < pCommandLine.size()) {
        while (index < pCommandLine.size() && cBlanks.find(pCommandLine[index]) != std::wstring_view::npos)
            ++index;
        if (index >= pCommandLine.size())
            break;
        TPart part{index, index, {}};
        // Blanks inside quotes do not end a part, and a quote in mid-word only toggles the state:
        // x"a b"y is one part with the text xa by. An unclosed quote runs to the end of the line.
        bool quoted = false;
        while (index < pCommandLine.size() &&
               (quoted || cBlanks.find(pCommandLine[index]) == std::wstring_view::npos)) {
            if (pCommandLine[index] == L'"')
                quoted = !quoted;
            else
                part.Text += pCommandLine[index];
            ++index;
        }
        part.End = index;
        parts.push_back(std::move(part));
    }
    return parts;
}

} // namespace

bool TCommandLineText::HasSwitch(std::wstring_view pCommandLine, std::wstring_view pSwitch)
{
    return FindCmdLineSwitch(SplitCommandLine(pCommandLine), pSwitch);
}

std::wstring TCommandLineText::WithoutProgram(std::wstring_view pCommandLine)
{
    const std::vector<TPart> parts = Parts(pCommandLine);
    if (parts.empty())
        return {};
    std::wstring_view rest = pCommandLine.substr(parts.front().End);
    const size_t first = rest.find_first_not_of(cBlanks);
    if (first == std::wstring_view::npos)
        return {};
    rest.remove_prefix(first);
    // A non-blank was found above, so find_last_not_of has a result here. For "a b " it is 2, and
    // 4 - 1 - 2 = 1 character goes.
    rest.remove_suffix(rest.size() - 1 - rest.find_last_not_of(cBlanks));
    return std::wstring(rest);
}

std::wstring TCommandLineText::MaskPassword(std::wstring_view pCommandLine)
{
    const std::vector<TPart> parts = Parts(pCommandLine);
    std::wstring result(pCommandLine);
    // From the end, so that earlier positions stay valid.
    for (size_t index = parts.size(); index-- > 1;) {
        // Each part is judged by the one before it, so a switch that ends the line has no value
        // and changes nothing. The whole range is replaced, quotes included: tool /password "my
        // word" /x becomes tool /password ***** /x.
        const std::wstring_view text = parts[index - 1].Text;
        if (text.size() > 1 && (text[0] == L'/' || text[0] == L'-') &&
            EqualsIgnoringAsciiCase(text.substr(1), L"PASSWORD"))
            result.replace(parts[index].Start, parts[index].End - parts[index].Start, cPasswordMask);
    }
    return result;
}

std::wstring TCommandLineText::Current()
{
    return GetCommandLineW();
}

} // namespace zub
