/*
 * Parses an error text into a record and passes records on through a map keyed by thread id.
 * Create fills a record, AddException stores it, and GetLastException takes it out again on the
 * thread it was stored for. One lock guards the map, which is created at the first store. A record
 * can also be turned into an exception and thrown.
 */
#include "foundation/core/DotNetException.h"

#include "foundation/core/CallStackTexts.h"
#include "platform/runtime/Locks.h"
#include "platform/runtime/RegEx.h"

#include <mutex>

namespace zub {

namespace {

TCriticalSection gLock;
// Holds at most one record per thread id, until that thread takes it or a newer one replaces it.
std::unique_ptr<std::map<DWORD, TDotNetException>> gStore;

std::wstring TrimLeftControls(std::wstring pText)
{
    const size_t start = pText.find_first_not_of(L" \t\r\n\v\f\x01\x02\x03\x04\x05\x06\x07\x08");
    pText.erase(0, start == std::wstring::npos ? pText.size() : start);
    // Removes the control characters that the list above does not name, such as 0x0E to 0x1F.
    while (!pText.empty() && pText.front() <= L' ')
        pText.erase(0, 1);
    return pText;
}

} // namespace

TDotNetException TDotNetException::Create(std::wstring pMsg, std::wstring pSourceDLL, std::wstring pHelpLink)
{
    TDotNetException record;
    record.FSourceDLL = std::move(pSourceDLL);
    record.FHelpLink = std::move(pHelpLink);
    // Captured now, so the stack shows what led to this call and not where the record is later
    // thrown or formatted.
    record.FProgramCallStack = TCallStackTexts::GetCallStackText(0, 0);
    // For "System.IO.IOException: Disk full" and a CRLF, group 2 is "IOException" and group 3 "
    // Disk full", whose blank is trimmed. Without a matching line, type and message stay empty and
    // the text is found in FCallStack alone.
    static const TRegEx pattern(L"(.*?\\.(\\w+)):(.*)\\r\\n", TRegExOption::NotEmpty);
    if (const TRegExMatch match = pattern.Match(pMsg); match.Success()) {
        record.FType = TrimLeftControls(match.Group(2).Value);
        record.FMessage = TrimLeftControls(match.Group(3).Value);
    }
    // Moved only now, because the match above needs pMsg intact.
    record.FCallStack = std::move(pMsg);
    return record;
}

EDotNetException TDotNetException::CreateEDotNetException() const
{
    return EDotNetException(FMessage, FType, FCallStack, FProgramCallStack, FSourceDLL, FHelpLink);
}

void TDotNetException::RaiseDotNetException() const
{
    throw CreateEDotNetException();
}

std::wstring TDotNetException::ToString() const
{
    return FType + L" : " + FMessage + L"\r\n" + FCallStack + L"\r\nSourceDLL: " + FSourceDLL + L"\r\n" +
           FProgramCallStack;
}

void TDotNetException::AddException(const TDotNetException& pDotNetException, DWORD pThreadID)
{
    std::lock_guard lock(gLock);
    if (!gStore)
        gStore = std::make_unique<std::map<DWORD, TDotNetException>>();
    (*gStore)[pThreadID] = pDotNetException;
}

bool TDotNetException::GetLastException(TDotNetException& pException)
{
    std::lock_guard lock(gLock);
    if (!gStore)
        return false;
    const auto position = gStore->find(GetCurrentThreadId());
    if (position == gStore->end())
        return false;
    // Taking the record out keeps it from being reported again for a later, unrelated error on
    // this thread. When nothing is found, pException stays as it was.
    pException = std::move(position->second);
    gStore->erase(position);
    return true;
}

} // namespace zub
