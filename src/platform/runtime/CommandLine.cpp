#include "platform/runtime/CommandLine.h"

#include "platform/runtime/TextCase.h"

namespace zub {

std::vector<std::wstring> SplitCommandLine(std::wstring_view pCommandLine)
{
    std::vector<std::wstring> arguments;
    size_t i = 0;
    const size_t length = pCommandLine.size();
    for (;;) {
        for (;;) {
            while (i < length && pCommandLine[i] <= L' ')
                ++i;
            if (i + 1 < length && pCommandLine[i] == L'"' && pCommandLine[i + 1] == L'"')
                i += 2;
            else
                break;
        }
        if (i >= length)
            break;
        std::wstring argument;
        while (i < length && pCommandLine[i] > L' ') {
            if (pCommandLine[i] == L'"') {
                ++i;
                while (i < length && pCommandLine[i] != L'"')
                    argument += pCommandLine[i++];
                if (i < length)
                    ++i;
            } else {
                argument += pCommandLine[i++];
            }
        }
        arguments.push_back(std::move(argument));
    }
    return arguments;
}

const std::vector<std::wstring>& ProcessArguments()
{
    static const std::vector<std::wstring> arguments = SplitCommandLine(GetCommandLineW());
    return arguments;
}

int ParamCount()
{
    const auto& arguments = ProcessArguments();
    return arguments.empty() ? 0 : static_cast<int>(arguments.size()) - 1;
}

std::wstring ParamStr(int pIndex)
{
    if (pIndex == 0) {
        std::wstring path(MAX_PATH, L'\0');
        for (;;) {
            const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
            if (length < path.size()) {
                path.resize(length);
                return path;
            }
            if (path.size() >= 32768)
                return ProcessArguments().empty() ? std::wstring() : ProcessArguments().front();
            path.resize(path.size() * 2);
        }
    }
    const auto& arguments = ProcessArguments();
    if (pIndex < 0 || static_cast<size_t>(pIndex) >= arguments.size())
        return {};
    return arguments[static_cast<size_t>(pIndex)];
}

bool FindCmdLineSwitch(std::wstring_view pSwitch, bool pIgnoreCase)
{
    return FindCmdLineSwitch(ProcessArguments(), pSwitch, pIgnoreCase);
}

bool FindCmdLineSwitch(const std::vector<std::wstring>& pArguments, std::wstring_view pSwitch, bool pIgnoreCase)
{
    for (size_t i = 1; i < pArguments.size(); ++i) {
        const std::wstring_view argument = pArguments[i];
        if (argument.empty() || (argument.front() != L'/' && argument.front() != L'-'))
            continue;
        const std::wstring_view name = argument.substr(1);
        if (pIgnoreCase ? LocaleCompareText(name, pSwitch) == 0 : name == pSwitch)
            return true;
    }
    return false;
}

} // namespace zub
