// The clipboard as the program uses it: plain text and lists of file names (the shell's CF_HDROP).
#pragma once

#include "platform/runtime/Exception.h"

#include <functional>
#include <span>
#include <string>
#include <vector>

namespace zub {

/// The clipboard could not be opened or changed.
class EClipboardError : public EException {
public:
    ZUB_EXCEPTION_CLASS(EClipboardException)
    using EException::EException;
};

/// Main thread only. Setting one kind of content replaces everything the clipboard held before.
class IClipboard {
public:
    virtual ~IClipboard() = default;
    virtual bool HasText() = 0;
    /// Empty when the clipboard holds no text.
    virtual std::wstring Text() = 0;
    virtual void SetText(std::wstring_view pText) = 0;
    virtual bool HasFileNames() = 0;
    /// Full paths in clipboard order; empty when the clipboard holds none.
    virtual std::vector<std::wstring> FileNames() = 0;
    virtual void SetFileNames(std::span<const std::wstring> pPaths) = 0;
    /// Another program, or another thread, holds the clipboard open at this moment.
    virtual bool IsBusy() = 0;
};

/// The system clipboard, unless a test has put another in its place.
IClipboard& Clipboard();
/// Puts pClipboard in the system clipboard's place (tests); nullptr restores the system clipboard.
void SetClipboard(IClipboard* pClipboard) noexcept;

/// How long a copy or paste waits for a clipboard that another program holds open before it reports the error.
inline constexpr DWORD cClipboardWaitMs = 1000;

/// Shortens the wait (tests, so that holding the clipboard past it does not stall other tests); 0 restores
/// cClipboardWaitMs.
void SetClipboardWait(DWORD pMilliseconds) noexcept;

/// Calls pAttempt until it answers true, for at most cClipboardWaitMs; answers its last answer. Between attempts
/// it serves the messages sent to this thread: the program that holds the clipboard open may be asking this one
/// for the content it promised, and would otherwise hold it until its request timed out.
bool RetryWhileClipboardBusy(const std::function<bool()>& pAttempt);

/// The names in a CF_HDROP block (also the one of a drop); empty for a null handle.
std::vector<std::wstring> FileNamesFromHDrop(HDROP pDrop);

} // namespace zub
