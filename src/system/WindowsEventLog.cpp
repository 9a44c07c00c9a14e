/*
 * Writes entries through one log object that stays open between calls and is shared by the
 * process. LogError prepares its text first, then takes the lock, replaces the object if it
 * belongs to another source, and writes. The source name and the log object change under the same
 * lock, so a reader of the name sees a complete value. Installation works on a separate local
 * object and leaves the shared one alone.
 */
#include "system/WindowsEventLog.h"

#include "foundation/core/CallStackTexts.h"
#include "foundation/messages/CommonMessageManager.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/Locks.h"
#include "platform/runtime/TextCase.h"

#include <memory>
#include <mutex>

namespace zub {

namespace {

constexpr wchar_t cRegisteredAtInstallation[] =
    L"Event source for %s has been registered successfully during installation.";
constexpr wchar_t cCallStackHeader[] = L"\r\n\r\nCall Stack: ";
constexpr int cSkippedStackLines = 4;
constexpr int cStackLines = 51;

struct TSharedEventLog {
    TCriticalSection Lock;
    std::unique_ptr<TZUBEventLog> Log;
    std::wstring CurrentSource;
};

TSharedEventLog& Shared()
{
    static TSharedEventLog shared;
    return shared;
}

} // namespace

bool TWindowsEventLog::LogError(const std::wstring& pErrorText, TEventType pEventType, int pEventID,
                                std::wstring_view pEventSource, bool pLogCallStack)
{
    // Source, text and call stack are gathered before the lock is taken, so other threads wait for
    // the log object and the write, not for the stack walk.
    const std::wstring source =
        pEventSource.empty() ? TCallStackTexts::GetApplicationName() : std::wstring(pEventSource);
    std::wstring text = pErrorText;
    if (pLogCallStack) {
        const std::wstring stack = TCallStackTexts::GetCallStackText(cSkippedStackLines - 3, cStackLines);
        if (!stack.empty())
            text += cCallStackHeader + stack;
    }
    TSharedEventLog& shared = Shared();
    const std::lock_guard guard(shared.Lock);
    // Stored under the lock, so that an entry never carries another thread's source.
    shared.CurrentSource = source;
    if (shared.Log && !SameText(shared.Log->EventSourceName(), shared.CurrentSource))
        shared.Log.reset();
    try {
        // If construction throws, shared.Log stays null and the next LogError tries again.
        if (!shared.Log)
            shared.Log = std::make_unique<TZUBEventLog>(std::wstring(cApplicationLog), shared.CurrentSource);
    } catch (const std::exception& exception) {
        // Writing never raises: a log key that cannot be created leaves this entry unwritten.
        TCommonMessageManager::WriteDebug(exception);
        return false;
    }
    return shared.Log->WriteEntry(text, pEventType, {}, 0, pEventID);
}

void TWindowsEventLog::InstallRegisterEventLog(const std::wstring& pEventSourceName)
{
    // The constructor does the registration; registry errors from creating the log key reach the
    // installer here, whereas LogError catches them.
    TZUBEventLog log(cApplicationLog, pEventSourceName);
    TCommonMessageManager::WriteDebug(Format(cRegisteredAtInstallation, TCallStackTexts::GetApplicationName()));
}

std::wstring TWindowsEventLog::CurrentEventSourceName()
{
    TSharedEventLog& shared = Shared();
    const std::lock_guard guard(shared.Lock);
    return shared.CurrentSource;
}

void TWindowsEventLog::Finalize() noexcept
{
    TSharedEventLog& shared = Shared();
    const std::lock_guard guard(shared.Lock);
    // The pointer becomes null, so a later LogError would simply open the log again.
    shared.Log.reset();
    shared.CurrentSource.clear();
}

} // namespace zub
