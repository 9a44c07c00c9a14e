/*
 * Passes messages to the registered handlers on the main thread. The static methods fetch the
 * shared instance and call its member counterparts; the Write forms first turn formats and
 * exceptions into plain strings. WriteToHandlers and the two overwrite methods run at once on the
 * main thread and otherwise queue themselves there with copies of their arguments. Registering,
 * removing and clearing handlers change the list directly, so they belong on the main thread.
 */
#include "foundation/messages/MessageManager.h"

#include "platform/runtime/Exception.h"
#include "platform/runtime/Locks.h"
#include "platform/runtime/MainThread.h"

#include <mutex>

namespace zub {

namespace {

constexpr std::wstring_view cErrorCode = L"Error Code";

// The lock only guards creating and dropping the one reference; the handlers are touched on the main thread alone.
TSlimLock gInstanceLock;
IMessageManager gInstance;

} // namespace

IMessageManager TMessageManager::GetInstance()
{
    std::lock_guard lock(gInstanceLock);
    if (!gInstance)
        gInstance = std::make_shared<TMessageManager>();
    return gInstance;
}

void TMessageManager::ReleaseInstance()
{
    // Declared before the lock and so destroyed after it is freed: dropping the instance may
    // destroy handlers, and one that called GetInstance from its destructor would otherwise meet
    // the lock still held.
    IMessageManager released;
    std::lock_guard lock(gInstanceLock);
    released = std::move(gInstance);
}

void TMessageManager::Clear()
{
    GetInstance()->ClearHandlers();
}

void TMessageManager::Enregister(IMessageHandlerRef pLogger)
{
    GetInstance()->EnregisterHandler(std::move(pLogger));
}

void TMessageManager::Deregister(const IMessageHandlerRef& pLogger)
{
    GetInstance()->DeregisterHandler(pLogger);
}

void TMessageManager::OverwriteCategories(const TCategories& pCategories)
{
    GetInstance()->OverwriteHandlersCategories(pCategories);
}

void TMessageManager::OverwriteMessageLevel(TMessageLevel pMessageLevel)
{
    GetInstance()->OverwriteHandlersMessageLevel(pMessageLevel);
}

void TMessageManager::Write(const std::exception& pException, const std::wstring& pCategory)
{
    // The exception is turned into text here, on the calling thread, because the reference may be
    // gone by the time a queued message is delivered.
    GetInstance()->WriteToHandlers(ExceptionMessage(pException), GetExceptionText(&pException), TMessageLevel::mlDebug,
                                   pCategory);
}

void TMessageManager::Write(const std::wstring& pMessage, TMessageLevel pMessageLevel, const std::wstring& pCategory)
{
    GetInstance()->WriteToHandlers(pMessage, {}, pMessageLevel, pCategory);
}

void TMessageManager::Write(const std::wstring& pMessage, const std::exception& pException,
                            const std::wstring& pCategory)
{
    GetInstance()->WriteToHandlers(pMessage.empty() ? ExceptionMessage(pException) : pMessage,
                                   GetExceptionText(&pException), TMessageLevel::mlDebug, pCategory);
}

void TMessageManager::Write(std::wstring_view pMessage, TFormatArgs pParameters, TMessageLevel pMessageLevel,
                            const std::wstring& pCategory)
{
    GetInstance()->WriteToHandlers(FormatMessage(pMessage, pParameters), {}, pMessageLevel, pCategory);
}

void TMessageManager::Write(std::wstring_view pMessage, TFormatArgs pParameters, const std::exception& pException,
                            const std::wstring& pCategory)
{
    GetInstance()->WriteToHandlers(FormatMessage(pMessage, pParameters), GetExceptionText(&pException),
                                   TMessageLevel::mlDebug, pCategory);
}

std::wstring TMessageManager::GetExceptionText(const std::exception* pException)
{
    if (!pException)
        return {};
    std::wstring text = ExceptionClassName(*pException) + L": " + ExceptionMessage(*pException);
    // The code is printed as a signed number: 0x80004005 appears as -2147467259.
    if (const auto* comError = dynamic_cast<const EComError*>(pException))
        text += L" " + std::wstring(cErrorCode) + L": " + std::to_wstring(static_cast<int32_t>(comError->Result()));
    return text;
}

void TMessageManager::ClearHandlers()
{
    fHandlers.clear();
}

void TMessageManager::DeregisterHandler(const IMessageHandlerRef& pLogger)
{
    // Compares the pointers, not the contents; a handler registered twice stays registered once,
    // and an unknown one is ignored.
    if (const auto position = std::find(fHandlers.begin(), fHandlers.end(), pLogger); position != fHandlers.end())
        fHandlers.erase(position);
}

void TMessageManager::EnregisterHandler(IMessageHandlerRef pLogger)
{
    // Duplicates are kept and receive a message once per entry. pLogger must not be null, because
    // the loops below call through every entry.
    fHandlers.push_back(std::move(pLogger));
}

void TMessageManager::OverwriteHandlersCategories(const TCategories& pCategories)
{
    if (!TMainThread::IsCurrent()) {
        // The lambda looks the instance up again instead of holding this, which could be gone when
        // the queue runs.
        TMainThread::Queue([pCategories] { GetInstance()->OverwriteHandlersCategories(pCategories); });
        return;
    }
    for (const IMessageHandlerRef& handler : std::vector(fHandlers))
        handler->SetCategories(pCategories);
}

void TMessageManager::OverwriteHandlersMessageLevel(TMessageLevel pMessageLevel)
{
    if (!TMainThread::IsCurrent()) {
        TMainThread::Queue([pMessageLevel] { GetInstance()->OverwriteHandlersMessageLevel(pMessageLevel); });
        return;
    }
    // Replaces levels set individually, so a handler that was silent, such as that of an inactive
    // debug log, starts to write unless the new level is mlSilent.
    for (const IMessageHandlerRef& handler : std::vector(fHandlers))
        handler->SetMessageLevel(pMessageLevel);
}

// The handlers used are those registered when the message is delivered, not when it was sent. One
// removed during the loop still gets the message, and one added misses it.
void TMessageManager::WriteToHandlers(const std::wstring& pMessage, const std::wstring& pExceptionText,
                                      TMessageLevel pMessageLevel, const std::wstring& pCategory)
{
    if (!TMainThread::IsCurrent()) {
        TMainThread::Queue([pMessage, pExceptionText, pMessageLevel, pCategory] {
            GetInstance()->WriteToHandlers(pMessage, pExceptionText, pMessageLevel, pCategory);
        });
        return;
    }
    // A copy: a handler may register or remove handlers while it writes.
    for (const IMessageHandlerRef& handler : std::vector(fHandlers))
        handler->Write(pMessage, pExceptionText, pMessageLevel, pCategory);
}

} // namespace zub
