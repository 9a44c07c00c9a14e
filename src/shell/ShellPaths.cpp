#include "shell/ShellPaths.h"

#include "foundation/columns/SizeFormat.h"
#include "platform/widgets/Application.h"
#include "shell/ShellApi.h"

#include <cwctype>

namespace zub {

namespace {

constexpr std::wstring_view cMissingComponent =
    L"A Dll, which is needed to execute this program, is not installed. \r\n"
    L"Please install Internet Explorer 5.5 or higher to use this program.";

/// The shell's text buffers hold 255 characters.
constexpr UINT cSizeTextLength = 255;

/// Digits compare as numbers, the rest ignoring case; for a system without the shell's comparison.
int CompareDigitsAsNumbers(std::wstring_view pText1, std::wstring_view pText2)
{
    size_t i = 0, j = 0;
    while (i < pText1.size() && j < pText2.size()) {
        if (std::iswdigit(pText1[i]) && std::iswdigit(pText2[j])) {
            size_t endI = i, endJ = j;
            while (endI < pText1.size() && std::iswdigit(pText1[endI]))
                ++endI;
            while (endJ < pText2.size() && std::iswdigit(pText2[endJ]))
                ++endJ;
            auto number1 = pText1.substr(i, endI - i), number2 = pText2.substr(j, endJ - j);
            while (number1.size() > 1 && number1.front() == L'0')
                number1.remove_prefix(1);
            while (number2.size() > 1 && number2.front() == L'0')
                number2.remove_prefix(1);
            if (number1.size() != number2.size())
                return number1.size() < number2.size() ? -1 : 1;
            if (const int order = number1.compare(number2); order != 0)
                return order < 0 ? -1 : 1;
            i = endI;
            j = endJ;
            continue;
        }
        const auto char1 = std::towlower(pText1[i]), char2 = std::towlower(pText2[j]);
        if (char1 != char2)
            return char1 < char2 ? -1 : 1;
        ++i;
        ++j;
    }
    const size_t rest1 = pText1.size() - i, rest2 = pText2.size() - j;
    return rest1 == rest2 ? 0 : (rest1 < rest2 ? -1 : 1);
}

} // namespace

std::wstring StrRetToString(const STRRET& pStrRet, PCUITEMID_CHILD pChild)
{
    const auto convert = ShellEntryPoints().StrRetToStrW;
    if (!convert) {
        if (!Application().Terminated()) {
            MessageBoxW(nullptr, std::wstring(cMissingComponent).c_str(), Application().Title().c_str(),
                        MB_OK | MB_ICONERROR);
            Application().Terminate();
        }
        return {};
    }
    // The routine frees a text that the answer holds; the caller's answer stays untouched.
    STRRET copy = pStrRet;
    LPWSTR text = nullptr;
    if (FAILED(convert(&copy, pChild, &text)) || !text)
        return {};
    std::wstring result(text);
    CoTaskMemFree(text);
    return result;
}

std::wstring FormatByteSize(int64_t pSize, bool pKiloBytes)
{
    if (pSize < 0)
        return {};
    const auto format = pKiloBytes ? ShellEntryPoints().StrFormatKBSizeW : ShellEntryPoints().StrFormatByteSizeW;
    if (!format)
        return pKiloBytes ? std::wstring() : TSizeFormat::Default().Format(pSize);
    wchar_t buffer[cSizeTextLength] = {};
    if (!format(pSize, buffer, cSizeTextLength))
        return {};
    std::wstring text(buffer);
    return text.find(L"-1") == std::wstring::npos ? text : std::wstring();
}

int CompareLogical(std::wstring_view pText1, std::wstring_view pText2)
{
    if (const auto compare = ShellEntryPoints().StrCmpLogicalW) {
        const int order = compare(std::wstring(pText1).c_str(), std::wstring(pText2).c_str());
        return order < 0 ? -1 : (order > 0 ? 1 : 0);
    }
    return CompareDigitsAsNumbers(pText1, pText2);
}

bool IsWow64() noexcept
{
    const auto isWow64 = ShellEntryPoints().IsWow64Process;
    BOOL result = FALSE;
    return isWow64 && isWow64(GetCurrentProcess(), &result) && result;
}

} // namespace zub
