// The message channel: one process-wide registry of handlers that receive every log and diagnostic message, with its
// level, category and exception text, on the main thread.
#pragma once

#include "foundation/messages/MessageHandler.h"
#include "platform/runtime/Format.h"

#include <exception>

namespace zub {

/// Format arguments of mixed types for a message text (the platform's format routine).
using TFormatArgs = std::initializer_list<TFormatArg>;

class TMessageManager;
using IMessageManager = std::shared_ptr<TMessageManager>;

/// Handlers are written to only on the main thread; from other threads a message is queued there, in order, and the
/// writer never waits. The handler list itself changes on the main thread only.
class TMessageManager {
public:
    /// The instance, created on first use.
    static IMessageManager GetInstance();
    /// Drops the process-wide reference; a message queued after this finds a new, empty instance.
    static void ReleaseInstance();

    static void Clear();
    static void Enregister(IMessageHandlerRef pLogger);
    /// Removes the first occurrence.
    static void Deregister(const IMessageHandlerRef& pLogger);
    /// Every handler gets a copy of these categories (on the main thread).
    static void OverwriteCategories(const TCategories& pCategories);
    static void OverwriteMessageLevel(TMessageLevel pMessageLevel);

    /// The exception's message at level debug, with its exception text.
    static void Write(const std::exception& pException, const std::wstring& pCategory);
    static void Write(const std::wstring& pMessage, TMessageLevel pMessageLevel, const std::wstring& pCategory);
    /// pMessage, or the exception's message when pMessage is empty, at level debug.
    static void Write(const std::wstring& pMessage, const std::exception& pException, const std::wstring& pCategory);

    /// pMessage formatted with pParameters.
    static void Write(std::wstring_view pMessage, TFormatArgs pParameters, TMessageLevel pMessageLevel,
                      const std::wstring& pCategory);
    /// pMessage formatted with pParameters, at level debug, with the exception's text.
    static void Write(std::wstring_view pMessage, TFormatArgs pParameters, const std::exception& pException,
                      const std::wstring& pCategory);
    static std::wstring FormatMessage(std::wstring_view pMessage, TFormatArgs pParameters)
    {
        return FormatArgs(pMessage, std::span<const TFormatArg>(pParameters.begin(), pParameters.size()));
    }

    /// '' for none; else the class name, ": " and the message; for a COM error also " Error Code: " and the code.
    static std::wstring GetExceptionText(const std::exception* pException);

    void ClearHandlers();
    void DeregisterHandler(const IMessageHandlerRef& pLogger);
    void EnregisterHandler(IMessageHandlerRef pLogger);
    void OverwriteHandlersCategories(const TCategories& pCategories);
    void OverwriteHandlersMessageLevel(TMessageLevel pMessageLevel);
    /// Any thread.
    void WriteToHandlers(const std::wstring& pMessage, const std::wstring& pExceptionText, TMessageLevel pMessageLevel,
                         const std::wstring& pCategory);
    size_t HandlerCount() const noexcept { return fHandlers.size(); }

private:
    std::vector<IMessageHandlerRef> fHandlers;
};

} // namespace zub
