/*
 * Brings the many logging overloads, which differ in level and in the way the text is given, down
 * to a few calls. Overloads with an exception end in WriteToHandlers of the object from
 * GetInstance, together with a details text from GetExceptionText. Those without one go to the
 * Write overload that takes a level. Formatting and the gathering of details happen before that
 * hand-over, whatever the level.
 */
#include "foundation/messages/CommonMessageManager.h"

#include "foundation/core/CallStackTexts.h"
#include "foundation/core/DotNetException.h"
#include "platform/runtime/Exception.h"

namespace zub {

namespace {

// Compared with the name an EException reports for itself, so the match is exact and includes
// case.
constexpr std::wstring_view cOleExceptionClass = L"EOleException";

// Strips blanks, tabs and line breaks at both ends and leaves those inside. For " a b" followed by
// a line break, first is 1 and last is 3, which gives the three characters "a b".
std::wstring Trim(const std::wstring& pText)
{
    const size_t first = pText.find_first_not_of(L" \t\r\n");
    // Text of nothing but white space has no first character to keep, and substr would throw for
    // that position.
    if (first == std::wstring::npos)
        return {};
    const size_t last = pText.find_last_not_of(L" \t\r\n");
    return pText.substr(first, last - first + 1);
}

} // namespace

// The cast gives null for exceptions that are not an EException, and these count as not OLE. A
// derived class that reports another name is not recognised either.
bool TCommonMessageManager::IsOleException(const std::exception& pException)
{
    const auto* error = dynamic_cast<const EException*>(&pException);
    return error && error->ClassName() == cOleExceptionClass;
}

// Builds the details that go to the handlers beside the message. A null pException is allowed and
// leaves only the current call stack.
std::wstring TCommonMessageManager::GetExceptionText(const std::exception* pException)
{
    // For an OLE exception the details come from the last .NET exception alone, without class name
    // or call stack. When none is available they are empty.
    if (pException && IsOleException(*pException)) {
        TDotNetException details;
        return TDotNetException::GetLastException(details) ? details.ToString() : std::wstring();
    }
    std::wstring text;
    if (pException)
        text = ExceptionClassName(*pException) + L": " + ExceptionMessage(*pException) + L" ";
    // The line break comes first even without an exception, so the text then starts with an empty
    // line. With one, the order is class and message, the current call stack on the next line,
    // then the exception's own stack.
    text += L"\r\n" + Trim(TCallStackTexts::GetCallStackText(1, 1));
    if (pException)
        text += L" " + TCallStackTexts::GetExceptionCallStackText(0);
    return text;
}

// An empty pMessage means that the exception's own message becomes the main text. The overloads
// that take only an exception rely on this by passing {}.
void TCommonMessageManager::WriteWithException(const std::wstring& pMessage, const std::exception& pException,
                                               TMessageLevel pLevel, const std::wstring& pCategory)
{
    GetInstance()->WriteToHandlers(pMessage.empty() ? ExceptionMessage(pException) : pMessage,
                                   GetExceptionText(&pException), pLevel, pCategory);
}

// Without a level in its name, an exception is written at debug level; WriteError is the way to
// log one as an error.
void TCommonMessageManager::Write(const std::exception& pException, const std::wstring& pCategory)
{
    WriteWithException({}, pException, TMessageLevel::mlDebug, pCategory);
}

void TCommonMessageManager::Write(const std::wstring& pMessage, const std::exception& pException,
                                  const std::wstring& pCategory)
{
    WriteWithException(pMessage, pException, TMessageLevel::mlDebug, pCategory);
}

// Goes to the handlers directly, not through WriteWithException: a formatted text that turns out
// empty stays empty and is not replaced by the exception's message.
void TCommonMessageManager::Write(std::wstring_view pMessage, TFormatArgs pParameters, const std::exception& pException,
                                  const std::wstring& pCategory)
{
    GetInstance()->WriteToHandlers(FormatMessage(pMessage, pParameters), GetExceptionText(&pException),
                                   TMessageLevel::mlDebug, pCategory);
}

void TCommonMessageManager::WriteError(const std::wstring& pMessage, const std::wstring& pCategory)
{
    Write(pMessage, TMessageLevel::mlError, pCategory);
}

void TCommonMessageManager::WriteError(const std::exception& pException, const std::wstring& pCategory)
{
    WriteWithException({}, pException, TMessageLevel::mlError, pCategory);
}

void TCommonMessageManager::WriteError(const std::wstring& pMessage, const std::exception& pException,
                                       const std::wstring& pCategory)
{
    WriteWithException(pMessage, pException, TMessageLevel::mlError, pCategory);
}

// The text is completed here because the Write overload with a level takes a finished message and
// no parameters.
void TCommonMessageManager::WriteError(std::wstring_view pMessage, TFormatArgs pParameters,
                                       const std::wstring& pCategory)
{
    Write(FormatMessage(pMessage, pParameters), TMessageLevel::mlError, pCategory);
}

// As with the formatted Write, the exception's message does not step in for an empty text; it
// still reaches the details unless the exception is an OLE one.
void TCommonMessageManager::WriteError(std::wstring_view pMessage, TFormatArgs pParameters,
                                       const std::exception& pException, const std::wstring& pCategory)
{
    GetInstance()->WriteToHandlers(FormatMessage(pMessage, pParameters), GetExceptionText(&pException),
                                   TMessageLevel::mlError, pCategory);
}

void TCommonMessageManager::WriteWarning(std::wstring_view pMessage, TFormatArgs pParameters,
                                         const std::wstring& pCategory)
{
    Write(FormatMessage(pMessage, pParameters), TMessageLevel::mlWarning, pCategory);
}

void TCommonMessageManager::WriteInformation(std::wstring_view pMessage, TFormatArgs pParameters,
                                             const std::wstring& pCategory)
{
    Write(FormatMessage(pMessage, pParameters), TMessageLevel::mlInformation, pCategory);
}

void TCommonMessageManager::WriteDetail(std::wstring_view pMessage, TFormatArgs pParameters,
                                        const std::wstring& pCategory)
{
    Write(FormatMessage(pMessage, pParameters), TMessageLevel::mlDetail, pCategory);
}

void TCommonMessageManager::WriteDebug(std::wstring_view pMessage, TFormatArgs pParameters,
                                       const std::wstring& pCategory)
{
    Write(FormatMessage(pMessage, pParameters), TMessageLevel::mlDebug, pCategory);
}

// Passes the text on unformatted, since the Write overload called here formats it and sets the
// debug level itself. Formatting it here as well would treat inserted values as part of the
// pattern.
void TCommonMessageManager::WriteDebug(std::wstring_view pMessage, TFormatArgs pParameters,
                                       const std::exception& pException, const std::wstring& pCategory)
{
    Write(pMessage, pParameters, pException, pCategory);
}

void TCommonMessageManager::WriteWarning(const std::wstring& pMessage, const std::wstring& pCategory)
{
    Write(pMessage, TMessageLevel::mlWarning, pCategory);
}

void TCommonMessageManager::WriteInformation(const std::wstring& pMessage, const std::wstring& pCategory)
{
    Write(pMessage, TMessageLevel::mlInformation, pCategory);
}

void TCommonMessageManager::WriteDetail(const std::wstring& pMessage, const std::wstring& pCategory)
{
    Write(pMessage, TMessageLevel::mlDetail, pCategory);
}

void TCommonMessageManager::WriteDebug(const std::wstring& pMessage, const std::wstring& pCategory)
{
    Write(pMessage, TMessageLevel::mlDebug, pCategory);
}

// Gives the same result as Write with the same arguments; a change to the level of one has to be
// made in the other to keep them alike.
void TCommonMessageManager::WriteDebug(const std::exception& pException, const std::wstring& pCategory)
{
    WriteWithException({}, pException, TMessageLevel::mlDebug, pCategory);
}

void TCommonMessageManager::WriteDebug(const std::wstring& pMessage, const std::exception& pException,
                                       const std::wstring& pCategory)
{
    WriteWithException(pMessage, pException, TMessageLevel::mlDebug, pCategory);
}

} // namespace zub
