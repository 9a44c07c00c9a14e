/*
 * Sends text to a standard handle after joining the parent's console. Output and error text both
 * end in WriteTo, which writes UTF-16 to a real console and UTF-8 bytes to anything else; the
 * error functions only assemble their text first.
 */
#include "foundation/core/Console.h"

#include "foundation/core/OsFlags.h"
#include "platform/runtime/Utf.h"

#include <mutex>
#include <string>

namespace zub {

namespace {

constexpr std::wstring_view cPath = L"Path";

void AttachOnce() noexcept
{
    static std::once_flag attached;
    // Threads that write at the same time wait here until the attach is done. Its result is
    // ignored: it fails when the process already has a console or the parent has none.
    std::call_once(attached, [] { AttachConsole(ATTACH_PARENT_PROCESS); });
}

void WriteTo(DWORD pStandardHandle, std::wstring_view pText)
{
    AttachOnce();
    const HANDLE handle = GetStdHandle(pStandardHandle);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE || pText.empty())
        return;
    DWORD mode = 0, written = 0;
    // GetConsoleMode succeeds only for a console handle, which makes it the test for redirected
    // output.
    if (GetConsoleMode(handle, &mode)) {
        WriteConsoleW(handle, pText.data(), static_cast<DWORD>(pText.size()), &written, nullptr);
        return;
    }
    // Not a console: a file or a pipe that the starting process reads.
    const std::string bytes = ToUtf8(pText);
    WriteFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

} // namespace

void TConsole::Write(std::wstring_view pMessage)
{
    WriteTo(STD_OUTPUT_HANDLE, pMessage);
}

void TConsole::WriteError(std::wstring_view pMessage)
{
    WriteTo(STD_ERROR_HANDLE, std::wstring(pMessage) + L"\r\n");
}

void TConsole::WriteError(unsigned long pErrorCode, std::wstring_view pPath)
{
    WriteError(GetSystemErrorText(pErrorCode) + L". " + std::wstring(cPath) + L": \"" + std::wstring(pPath) +
               L"\"  (Error Code " + std::to_wstring(pErrorCode) + L")");
}

} // namespace zub
