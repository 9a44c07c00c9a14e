/*
 * Builds the message texts of the foundation's exceptions and passes them, with the source
 * location, to the platform's exception classes. Some constructors assemble the text from pieces
 * while they initialise their base, others pass a finished text through. EZubException also hands
 * over the exception being handled, and the argument errors inherit that from it. Two functions at
 * the end deal with operating-system error codes.
 */
#include "foundation/core/Exceptions.h"

#include "foundation/core/ApplicationInfo.h"
#include "foundation/core/CallStackTexts.h"

namespace zub {

namespace {

constexpr std::wstring_view cTestExceptionText = L"This is a test Exception of";

std::wstring FillEnumMessage(std::wstring_view pEnumName, std::wstring_view pValue)
{
    // "Unexpected flag found for enum type %s: %s"
    return L"Unexpected flag found for enum type " + std::wstring(pEnumName) + L": " + std::wstring(pValue);
}

} // namespace

// current_exception is null outside a catch block, so one constructor serves both a first error
// and one thrown while another is being handled.
EZubException::EZubException(std::wstring pMessage, std::source_location pWhere)
    : EException(std::move(pMessage), std::current_exception(), pWhere)
{
}

EInvalidArgumentValue::EInvalidArgumentValue(std::wstring pMessage, std::source_location pWhere)
    : EZubException(std::move(pMessage), pWhere)
{
}

// The part in brackets appears only when pError has text: Port, 0 and "too small" give The
// parameter Port was invalid: "0"     (too small).
EInvalidArgumentValue::EInvalidArgumentValue(std::wstring_view pParameterName, std::wstring_view pParameterValue,
                                             std::wstring_view pError, std::source_location pWhere)
    : EZubException(L"The parameter " + std::wstring(pParameterName) + L" was invalid: \"" +
                        std::wstring(pParameterValue) + L"\"" +
                        (pError.empty() ? std::wstring() : L"     (" + std::wstring(pError) + L")"),
                    pWhere)
{
}

// Uses the base's constructor for a finished text, as a parameter that was not assigned has no
// value to quote.
EArgumentNilException::EArgumentNilException(std::wstring_view pParamName, std::source_location pWhere)
    : EInvalidArgumentValue(L"The parameter \"" + std::wstring(pParamName) + L"\" was not assigned.", pWhere)
{
}

// The name is not added to pMessage; a caller who wants it shown has to put it into the text.
EArgumentNilException::EArgumentNilException(std::wstring_view, std::wstring pMessage, std::source_location pWhere)
    : EInvalidArgumentValue(std::move(pMessage), pWhere)
{
}

// The value appears as its number: 7 for TMode gives "Unexpected flag found for enum type TMode:
// 7".
EUnknownEnumException::EUnknownEnumException(std::wstring_view pEnumName, uint32_t pEnumOrder,
                                             std::source_location pWhere)
    : EException(FillEnumMessage(pEnumName, std::to_wstring(pEnumOrder)), pWhere)
{
}

// The TText argument carries no data into the message. It keeps this constructor apart from the
// one with a name and a number, and the two Create functions below pass it.
EUnknownEnumException::EUnknownEnumException(TText, std::wstring pMessage, std::source_location pWhere)
    : EException(std::move(pMessage), pWhere)
{
}

// For a value known by name and not by number. Like CreateWithText it returns the exception, and
// throwing it is left to the caller.
EUnknownEnumException EUnknownEnumException::CreateForValue(std::wstring_view pTypeName, std::wstring_view pMemberName,
                                                            std::source_location pWhere)
{
    return EUnknownEnumException(TText{}, FillEnumMessage(pTypeName, pMemberName), pWhere);
}

EUnknownEnumException EUnknownEnumException::CreateWithText(std::wstring pMessage, std::source_location pWhere)
{
    return EUnknownEnumException(TText{}, std::move(pMessage), pWhere);
}

ENotImplemented::ENotImplemented(std::source_location pWhere)
    : EException(L"Not implemented:\r\n" + TCallStackTexts::GetExceptionCallStackText(2), pWhere)
{
}

ENotImplemented::ENotImplemented(std::wstring pMessage, std::source_location pWhere)
    : EException(std::move(pMessage), pWhere)
{
}

// The base is initialised before the fields, so the message is built from copies and the arguments
// are moved only afterwards; moving one of them in the base call would leave its field empty. The
// message holds text, type and both stacks, while the source and the help link are kept in their
// fields alone.
EDotNetException::EDotNetException(std::wstring pMsg, std::wstring pType, std::wstring pCallStack,
                                   std::wstring pOriginalCallStack, std::wstring pSource, std::wstring pHelpLink,
                                   std::source_location pWhere)
    : EException(pMsg + L"\r\nException Type: \r\n" + pType + L"\r\nCallstack: \r\n" + pCallStack + L"\r\n\r\n" +
                     pOriginalCallStack,
                 pWhere),
      fType(std::move(pType)), fDotNetMessage(std::move(pMsg)), fCallStack(std::move(pCallStack)),
      fSourceDLL(std::move(pSource)), fHelpLink(std::move(pHelpLink)), fOriginalCallStack(std::move(pOriginalCallStack))
{
}

EZUBTestException::EZUBTestException(std::source_location pWhere)
    : EException(std::wstring(cTestExceptionText) + L" " + ApplicationTitle(), pWhere)
{
}

// Returns the error and leaves throwing it to the caller.
EOSError CreateOSErrorFromCode(DWORD pCode, std::wstring_view pPath, std::source_location pWhere)
{
    EOSError error(pCode, {}, pWhere);
    std::wstring message = SystemErrorMessage(pCode);
    if (!pPath.empty())
        message.append(L" Path: ").append(pPath);
    // Replaces the text from the construction above, so the message is the system's text for
    // pCode, followed by the path if there is one. The code stays readable in the error.
    error.SetMessage(std::move(message));
    return error;
}

// Looks the text up again by code, so a path that CreateOSErrorFromCode put into the message does
// not appear here.
std::wstring GetSystemErrorMessage(const EOSError& pError)
{
    return SystemErrorMessage(pError.Code());
}

} // namespace zub
