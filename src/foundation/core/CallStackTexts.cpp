/*
 * Turns captured stack addresses into text and finds a name for the program. Frames become lines
 * in FormatStackFrames, and TakeLines then cuts the wanted range out of the finished text, both
 * for the current stack and for the stack of an exception being handled. The only state kept
 * between calls is the program's title, which is stored once a main window exists.
 */
#include "foundation/core/CallStackTexts.h"

#include "foundation/core/ApplicationInfo.h"
#include "foundation/core/System.h"
#include "platform/runtime/Exception.h"
#include "platform/runtime/Locks.h"

#include <mutex>

namespace zub {

namespace {

// Guards gApplicationName; held only to copy the name in or out, not while the application object
// is asked.
TSlimLock gNameLock;
std::wstring gApplicationName;

// Splits at LF and drops one CR before it. The views point into pText, which must outlive them. A
// final line break adds no empty line: "a\r\n\r\nb\r\n" gives "a", "" and "b".
std::vector<std::wstring_view> SplitLines(std::wstring_view pText)
{
    std::vector<std::wstring_view> lines;
    size_t start = 0;
    while (start < pText.size()) {
        size_t end = pText.find(L'\n', start);
        if (end == std::wstring_view::npos)
            end = pText.size();
        std::wstring_view line = pText.substr(start, end - start);
        if (!line.empty() && line.back() == L'\r')
            line.remove_suffix(1);
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

} // namespace

std::wstring FormatStackFrame(const void* pAddress)
{
    HMODULE module = nullptr;
    wchar_t text[MAX_PATH + 40];
    // The address itself is the lookup key here, and with the reference count unchanged there is
    // no module handle to release afterwards.
    if (GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                           static_cast<LPCWSTR>(pAddress), &module)) {
        wchar_t path[MAX_PATH];
        const DWORD length = GetModuleFileNameW(module, path, MAX_PATH);
        std::wstring_view name(path, length);
        if (const size_t slash = name.find_last_of(L"\\/"); slash != std::wstring_view::npos)
            name.remove_prefix(slash + 1);
        // A module handle is its load address, so the difference stays the same wherever the
        // module is loaded: 0x140001234 in a module at 0x140000000 gives +0x1234.
        swprintf(text, std::size(text), L"%.*ls+0x%llx", static_cast<int>(name.size()), name.data(),
                 static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(pAddress) -
                                                 reinterpret_cast<uintptr_t>(module)));
    } else
        swprintf(text, std::size(text), L"0x%p", pAddress);
    return text;
}

std::wstring FormatStackFrames(std::span<void* const> pFrames)
{
    std::wstring text;
    for (void* frame : pFrames)
        text += FormatStackFrame(frame) + L"\r\n";
    return text;
}

std::wstring TCallStackTexts::TakeLines(std::wstring_view pText, int pFirst, int pCount)
{
    const std::vector<std::wstring_view> lines = SplitLines(pText);
    if (lines.empty() || pFirst < 0)
        return {};
    // The last index is inclusive and limited to the text: with 5 lines, pFirst 3 and pCount 10 it
    // is min(12, 4) = 4, so two lines come back. A pFirst beyond the end gives an empty result, as
    // the loop makes no pass.
    const int last = pCount <= 0 ? static_cast<int>(lines.size()) - 1
                                 : std::min(pFirst + pCount - 1, static_cast<int>(lines.size()) - 1);
    std::wstring result;
    for (int index = pFirst; index <= last; ++index)
        result.append(lines[static_cast<size_t>(index)]).append(L"\r\n");
    return result;
}

// Must not be inlined: without a frame of its own, the fixed count of skipped lines below would
// swallow the caller's frame.
__attribute__((noinline)) std::wstring TCallStackTexts::GetCallStackText(int pSkipLines, int pLineCount)
{
    // Capture(0) starts at this function, which is the first frame line after the header and the blank line.
    const TStackTrace trace = TStackTrace::Capture(0);
    const std::wstring text = L"Call stack of thread " + std::to_wstring(GetCurrentThreadId()) + L":\r\n\r\n" +
                              FormatStackFrames(trace.Frames());
    return TakeLines(text, 3 + pSkipLines, pLineCount);
}

std::wstring TCallStackTexts::GetExceptionCallStackText(int pLineCount)
{
    const std::exception_ptr current = std::current_exception();
    if (!current)
        return {};
    try {
        // An exception_ptr cannot be inspected directly, so it is thrown again to regain its type.
        // Whatever is not an EException ends in the empty result.
        std::rethrow_exception(current);
    } catch (const EException& error) {
        return TakeLines(FormatStackFrames(error.Stack().Frames()), 0, pLineCount);
    } catch (...) {
    }
    return {};
}

std::wstring TCallStackTexts::GetApplicationName()
{
    {
        std::lock_guard lock(gNameLock);
        if (!gApplicationName.empty())
            return gApplicationName;
    }
    // The lock is free while the title is read, so two threads may both get here and the later
    // store wins. An empty title counts as not cached, and the next call asks again.
    if (ApplicationHasMainWindow()) {
        std::wstring title = ApplicationTitle();
        std::lock_guard lock(gNameLock);
        gApplicationName = title;
        return title;
    }
    // This fallback is not cached; a stored name would keep the title from being used once the
    // main window appears.
    std::wstring name = TSystem::GetExecutingFile();
    if (const size_t slash = name.find_last_of(L"\\/"); slash != std::wstring::npos)
        name.erase(0, slash + 1);
    // The extension goes in any letter case: "Tool.EXE" becomes "Tool".
    if (name.size() >= 4 && _wcsicmp(name.c_str() + name.size() - 4, L".exe") == 0)
        name.resize(name.size() - 4);
    return name;
}

} // namespace zub
