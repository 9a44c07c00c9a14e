// The text of one crash report: header fields in a fixed order, the program's additional fields, sections such as
// the call stacks of the threads, and the stack walk that produces them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zub {

/// Return addresses of the thread whose registers pContext holds, innermost first (unwound through the x64 tables).
std::vector<void*> WalkStack(const CONTEXT& pContext, size_t pMaxFrames = 64);
/// The stack of another thread of this process: suspended, read and resumed. Empty when it cannot be read.
std::vector<void*> ThreadStack(DWORD pThreadId);

class TBugReport {
public:
    /// Sets a header field; an existing one keeps its place.
    void SetHeaderField(std::wstring_view pName, std::wstring_view pValue);
    std::wstring HeaderField(std::wstring_view pName) const;
    void SetAdditionalField(std::wstring_view pName, std::wstring_view pValue);
    std::wstring AdditionalField(std::wstring_view pName) const;
    /// A titled block of lines, e.g. a thread's call stack.
    void AddSection(std::wstring_view pTitle, std::wstring_view pText);
    const std::vector<std::pair<std::wstring, std::wstring>>& AdditionalFields() const noexcept { return fAdditional; }

    /// "name : value" lines with aligned colons, the additional fields, then the sections; lines end with CRLF.
    std::wstring Text() const;

private:
    using TFields = std::vector<std::pair<std::wstring, std::wstring>>;
    static void Set(TFields& pFields, std::wstring_view pName, std::wstring_view pValue);
    static std::wstring Get(const TFields& pFields, std::wstring_view pName);

    TFields fHeader;
    TFields fAdditional;
    std::vector<std::pair<std::wstring, std::wstring>> fSections;
};

} // namespace zub
