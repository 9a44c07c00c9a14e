/*
 * Keeps a process-wide debug log by feeding indented, time-stamped lines into the message channel,
 * where a registered file handler receives them. Initialize sets up the handler and the active
 * flag, and Write drops its text during that set-up and while the log is inactive. WriteException
 * only composes a longer text and passes it to Write. The flags and the indentation are atomics,
 * while the handler reference and the cached path share one lock. Finalize silences the handler,
 * then deregisters it.
 */
#include "foundation/messages/Debug.h"

#include "foundation/core/ApplicationInfo.h"
#include "foundation/core/CallStackTexts.h"
#include "foundation/core/CommandLine.h"
#include "foundation/core/DotNetException.h"
#include "foundation/core/System.h"
#include "foundation/drives/Version.h"
#include "foundation/files/SpecialFolders.h"
#include "foundation/messages/CommonMessageManager.h"
#include "foundation/text/Path.h"
#include "platform/runtime/Locks.h"
#include "platform/runtime/ScopeGuard.h"

#include <mutex>

namespace zub {

namespace {

constexpr int cMaxIndentation = 20;
constexpr std::wstring_view cBitnessText = L"64 Bit Edition";

std::atomic<bool> gActive = false;
std::atomic<bool> gConstructing = false;
std::atomic<int> gIndentation = 0;
TSlimLock gStateLock;
IFileMessageHandlerRef gHandler;
std::wstring gLogFilePath;

std::wstring LongTime()
{
    wchar_t text[80]{};
    // A result of 0 means failure; the log line then starts with the blank that follows the time.
    if (GetTimeFormatEx(LOCALE_NAME_USER_DEFAULT, 0, nullptr, nullptr, text, static_cast<int>(std::size(text))) == 0)
        return {};
    return text;
}

} // namespace

void TDebug::Initialize(std::wstring_view pCommandLine)
{
    const std::wstring commandLine = pCommandLine.empty() ? TCommandLineText::Current() : std::wstring(pCommandLine);
    {
        gConstructing = true;
        // Resets the flag on leaving the block, also by an exception, since a flag left true would
        // mute later writes.
        const TScopeGuard constructed([] { gConstructing = false; });
        gActive = TCommandLineText::HasSwitch(commandLine, L"DEBUGLOG") ||
                  TCommandLineText::HasSwitch(commandLine, L"DEBUGMODE");
        {
            std::lock_guard lock(gStateLock);
            gLogFilePath.clear();
        }
        gIndentation = 0;
        auto handler = std::make_shared<TFileMessageHandler>();
        handler->SetPrintHeader(false);
        handler->SetAppend(TFileMessageHandlerModes::fmhmAppend);
        handler->SetFilePath(GetLogFilePath());
        handler->SetMaxBakFileCount(0);
        // Registered silent, so nothing from the channel reaches the file before the level is
        // raised for an active log. At mlDebug the handler takes the messages of other writers
        // too, not just those of this class.
        handler->SetMessageLevel(TMessageLevel::mlSilent);
        TMessageManager::Enregister(handler);
        if (gActive)
            handler->SetMessageLevel(TMessageLevel::mlDebug);
        std::lock_guard lock(gStateLock);
        gHandler = std::move(handler);
    }
    // Written once the log is set up; the password never reaches the file.
    Write(L"ZUB.Debug.TDebug.Create: ACTIVE via CmdLineSwitch");
    Write(L"Application title: " + ApplicationTitle());
    Write(L"Application version: " + GetProgramFileVersion() + L" " + std::wstring(cBitnessText) + L" on " +
          TSystem::GetOSDescription());
    Write(L"Command line: " + TCommandLineText::MaskPassword(commandLine));
    Write(L"ZUB.Debug.TDebug Init");
}

void TDebug::Finalize()
{
    // Must come before the move below: SetActive finds the handler to silence through gHandler.
    SetActive(false);
    IFileMessageHandlerRef handler;
    {
        std::lock_guard lock(gStateLock);
        handler = std::move(gHandler);
        gLogFilePath.clear();
    }
    if (handler)
        TMessageManager::Deregister(handler);
}

bool TDebug::Active() noexcept
{
    return gActive;
}

int TDebug::Indentation() noexcept
{
    return gIndentation;
}

IFileMessageHandlerRef TDebug::Handler()
{
    std::lock_guard lock(gStateLock);
    return gHandler;
}

void TDebug::SetActive(bool pActive)
{
    // The exchange stores the new state and yields the old one in one step, so a repeated call
    // leaves the handler's level alone.
    if (pActive == gActive.exchange(pActive))
        return;
    if (const IFileMessageHandlerRef handler = Handler())
        handler->SetMessageLevel(pActive ? TMessageLevel::mlDebug : TMessageLevel::mlSilent);
}

std::wstring TDebug::GetLogFilePath()
{
    {
        std::lock_guard lock(gStateLock);
        if (!gLogFilePath.empty())
            return gLogFilePath;
    }
    std::wstring name = ApplicationTitle();
    if (name.empty())
        name = TPath::ChangeFileExt(TPath::ExtractFileName(TSystem::GetExecutingFile()), L"");
    // With the title Foo and the version text 1.2 the name becomes Foo-V1.2-DebugLog.txt.
    const std::wstring fileName = name + L"-V" + GetProgramFileVersion() + L"-DebugLog.txt";
    std::wstring path = TPath::GetValidFilePath(TPath::Combine(TProgramFolders::GetDesktopFolder(), fileName), L'_');
    std::lock_guard lock(gStateLock);
    gLogFilePath = path;
    return path;
}

void TDebug::Write(std::wstring_view pText, int pIndent)
{
    if (!gActive || gConstructing)
        return;
    int indentation = gIndentation;
    if (pIndent > 0) {
        // At an indentation of 18, a pIndent of 4 gives 20, not 22, and this line already uses it.
        indentation = std::min(indentation + pIndent, cMaxIndentation);
        gIndentation = indentation;
    }
    const std::wstring line = std::wstring(static_cast<size_t>(indentation), L' ') + std::wstring(pText);
    // Lowered after the line is built: at 3 with a pIndent of -5 this line still has 3 blanks and
    // the next has 0.
    if (pIndent < 0)
        gIndentation = std::max(indentation + pIndent, 0);
    std::wstring message = LongTime();
    message += L' ';
    message += line;
    TCommonMessageManager::WriteDebug(message, std::wstring());
}

void TDebug::WriteException(std::wstring_view pText, const std::exception* pException, int pIndent)
{
    if (!gActive || gConstructing)
        return;
    std::wstring text;
    TDotNetException details;
    // Held .NET details replace the class name, message and stack; without them a COM exception
    // takes the other branch like any other.
    if (pException && TCommonMessageManager::IsOleException(*pException) && TDotNetException::GetLastException(details))
        text = details.ToString() + L" " + std::wstring(pText);
    else {
        if (pException)
            text = ExceptionClassName(*pException) + L": " + ExceptionMessage(*pException) + L"\r\n";
        text += pText;
        if (pException) {
            const std::wstring stack = TCallStackTexts::GetExceptionCallStackText(0);
            if (!text.empty() && !stack.empty())
                text += L"\r\n";
            text += stack;
        }
    }
    Write(text, pIndent);
}

} // namespace zub
