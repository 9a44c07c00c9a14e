// The face of the message channel for the rest of the program: a message at a fixed level, optionally with an
// exception whose text knows about .NET errors and call stacks. Any thread.
#pragma once

#include "foundation/messages/MessageManager.h"

namespace zub {

class TCommonMessageManager : public TMessageManager {
public:
    /// The platform's COM exception, which may come with .NET details.
    static bool IsOleException(const std::exception& pException);
    /// For a COM exception (EOleException) only the .NET details held for the thread, else ''. Otherwise the class
    /// name, ": ", the message and a blank; then CRLF and the caller's stack line; then a blank and the stack of the
    /// exception being handled.
    static std::wstring GetExceptionText(const std::exception* pException);

    // The plain and formatted forms of the base; those with an exception below use this class's exception text.
    using TMessageManager::Write;
    static void Write(const std::exception& pException, const std::wstring& pCategory);
    static void Write(const std::wstring& pMessage, const std::exception& pException, const std::wstring& pCategory);
    static void Write(std::wstring_view pMessage, TFormatArgs pParameters, const std::exception& pException,
                      const std::wstring& pCategory);

    static void WriteError(const std::wstring& pMessage, const std::wstring& pCategory = {});
    static void WriteError(std::wstring_view pMessage, TFormatArgs pParameters, const std::wstring& pCategory = {});
    static void WriteError(std::wstring_view pMessage, TFormatArgs pParameters, const std::exception& pException,
                           const std::wstring& pCategory = {});
    static void WriteWarning(std::wstring_view pMessage, TFormatArgs pParameters, const std::wstring& pCategory = {});
    static void WriteInformation(std::wstring_view pMessage, TFormatArgs pParameters,
                                 const std::wstring& pCategory = {});
    static void WriteDetail(std::wstring_view pMessage, TFormatArgs pParameters, const std::wstring& pCategory = {});
    static void WriteDebug(std::wstring_view pMessage, TFormatArgs pParameters, const std::wstring& pCategory = {});
    static void WriteDebug(std::wstring_view pMessage, TFormatArgs pParameters, const std::exception& pException,
                           const std::wstring& pCategory = {});
    static void WriteError(const std::exception& pException, const std::wstring& pCategory = {});
    static void WriteError(const std::wstring& pMessage, const std::exception& pException,
                           const std::wstring& pCategory = {});
    static void WriteWarning(const std::wstring& pMessage, const std::wstring& pCategory = {});
    static void WriteInformation(const std::wstring& pMessage, const std::wstring& pCategory = {});
    static void WriteDetail(const std::wstring& pMessage, const std::wstring& pCategory = {});
    static void WriteDebug(const std::wstring& pMessage, const std::wstring& pCategory = {});
    static void WriteDebug(const std::exception& pException, const std::wstring& pCategory = {});
    static void WriteDebug(const std::wstring& pMessage, const std::exception& pException,
                           const std::wstring& pCategory = {});

private:
    static void WriteWithException(const std::wstring& pMessage, const std::exception& pException, TMessageLevel pLevel,
                                   const std::wstring& pCategory);
};

} // namespace zub
