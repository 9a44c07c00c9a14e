/*
 * Collects return addresses from x64 threads and formats a crash report as plain text. ThreadStack
 * freezes another thread, hands its registers to WalkStack and lets it run again. TBugReport keeps
 * header and additional fields as ordered name and value pairs behind the shared Set and Get, and
 * Text lays both lists out in one column before the sections.
 */
#include "foundation/process/BugReport.h"

#include "platform/runtime/Handle.h"

namespace zub {

std::vector<void*> WalkStack(const CONTEXT& pContext, size_t pMaxFrames)
{
    std::vector<void*> frames;
    // Unwinding overwrites the registers step by step, so it works on a copy.
    CONTEXT context = pContext;
    while (context.Rip != 0 && frames.size() < pMaxFrames) {
        frames.push_back(reinterpret_cast<void*>(context.Rip));
        DWORD64 imageBase = 0;
        PRUNTIME_FUNCTION function = RtlLookupFunctionEntry(context.Rip, &imageBase, nullptr);
        if (!function) {
            // A leaf function: the return address is on top of the stack.
            context.Rip = *reinterpret_cast<DWORD64*>(context.Rsp);
            context.Rsp += 8;
            continue;
        }
        void* handlerData = nullptr;
        DWORD64 establisher = 0;
        // Restores the caller's registers into context, so the next turn records the caller; no
        // exception handler runs.
        RtlVirtualUnwind(UNW_FLAG_NHANDLER, imageBase, context.Rip, function, &context, &handlerData, &establisher,
                         nullptr);
    }
    return frames;
}

std::vector<void*> ThreadStack(DWORD pThreadId)
{
    // A thread that suspends itself could not go on to read its own registers.
    if (pThreadId == GetCurrentThreadId())
        return {};
    TKernelHandle thread(
        OpenThread(THREAD_SUSPEND_RESUME | THREAD_GET_CONTEXT | THREAD_QUERY_INFORMATION, FALSE, pThreadId));
    if (!thread || SuspendThread(thread.Get()) == static_cast<DWORD>(-1))
        return {};
    CONTEXT context{};
    context.ContextFlags = CONTEXT_FULL;
    std::vector<void*> frames;
    // The walk reads the live stack and must end before ResumeThread lets it change.
    if (GetThreadContext(thread.Get(), &context))
        frames = WalkStack(context);
    ResumeThread(thread.Get());
    return frames;
}

void TBugReport::Set(TFields& pFields, std::wstring_view pName, std::wstring_view pValue)
{
    for (auto& [name, value] : pFields)
        if (name == pName) {
            value = pValue;
            return;
        }
    // New names go to the end, so the order of first calls is the order of lines in Text.
    pFields.emplace_back(pName, pValue);
}

std::wstring TBugReport::Get(const TFields& pFields, std::wstring_view pName)
{
    for (const auto& [name, value] : pFields)
        if (name == pName)
            return value;
    return {};
}

void TBugReport::SetHeaderField(std::wstring_view pName, std::wstring_view pValue)
{
    Set(fHeader, pName, pValue);
}

std::wstring TBugReport::HeaderField(std::wstring_view pName) const
{
    return Get(fHeader, pName);
}

void TBugReport::SetAdditionalField(std::wstring_view pName, std::wstring_view pValue)
{
    Set(fAdditional, pName, pValue);
}

std::wstring TBugReport::AdditionalField(std::wstring_view pName) const
{
    return Get(fAdditional, pName);
}

void TBugReport::AddSection(std::wstring_view pTitle, std::wstring_view pText)
{
    fSections.emplace_back(pTitle, pText);
}

std::wstring TBugReport::Text() const
{
    // One width over both lists aligns their colons: with "date/time" (9) as the longest name,
    // "version" (7) gets 9 - 7 + 1 = 3 blanks.
    size_t width = 0;
    for (const auto& [name, value] : fHeader)
        width = std::max(width, name.size());
    for (const auto& [name, value] : fAdditional)
        width = std::max(width, name.size());
    std::wstring text;
    auto field = [&](const std::wstring& pName, const std::wstring& pValue) {
        text += pName + std::wstring(width - pName.size() + 1, L' ') + L": " + pValue + L"\r\n";
    };
    for (const auto& [name, value] : fHeader)
        field(name, value);
    for (const auto& [name, value] : fAdditional)
        field(name, value);
    for (const auto& [title, body] : fSections) {
        text.append(L"\r\n").append(title).append(L":\r\n").append(body);
        if (!body.ends_with(L"\r\n"))
            text += L"\r\n";
    }
    return text;
}

} // namespace zub
