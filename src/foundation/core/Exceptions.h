// The exceptions that the whole program raises for invalid arguments, unknown values and enumeration members,
// missing implementations, errors of .NET components and the test of the error reporting. Their texts reach logs,
// the event log and crash reports, so they are fixed.
#pragma once

#include "platform/runtime/EnumInfo.h"
#include "platform/runtime/Exception.h"

#include <string>
#include <string_view>

namespace zub {

/// The base of the program's own exceptions. Created while another exception is handled, it keeps that one as its
/// inner exception.
class EZubException : public EException {
public:
    ZUB_EXCEPTION_CLASS(EZubException)
    explicit EZubException(std::wstring pMessage, std::source_location pWhere = std::source_location::current());
};

class EInvalidArgumentValue : public EZubException {
public:
    ZUB_EXCEPTION_CLASS(EInvalidArgumentValue)
    explicit EInvalidArgumentValue(std::wstring pMessage,
                                   std::source_location pWhere = std::source_location::current());
    /// "The parameter NAME was invalid: "VALUE"", then "     (ERROR)" when pError is not empty.
    EInvalidArgumentValue(std::wstring_view pParameterName, std::wstring_view pParameterValue, std::wstring_view pError,
                          std::source_location pWhere = std::source_location::current());
};

class EArgumentNilException : public EInvalidArgumentValue {
public:
    ZUB_EXCEPTION_CLASS(EArgumentNilException)
    /// "The parameter "NAME" was not assigned."
    explicit EArgumentNilException(std::wstring_view pParamName,
                                   std::source_location pWhere = std::source_location::current());
    /// With a message of the caller's own.
    EArgumentNilException(std::wstring_view pParamName, std::wstring pMessage,
                          std::source_location pWhere = std::source_location::current());
};

/// A value that a look-up does not know; the caller gives the text.
class EUnknownValueException : public EZubException {
public:
    ZUB_EXCEPTION_CLASS(EUnknownValueException)
    using EZubException::EZubException;
};

/// An enumeration value outside the handled set.
class EUnknownEnumException : public EException {
public:
    ZUB_EXCEPTION_CLASS(EUnknownEnumException)
    static constexpr std::wstring_view cMessage = L"Unexpected flag found for enum type %s: %s";
    /// The message with the type name and the ordinal's decimal text.
    EUnknownEnumException(std::wstring_view pEnumName, uint32_t pEnumOrder,
                          std::source_location pWhere = std::source_location::current());
    /// The message with the type name and the member's name; the generic form for described enumerations, which
    /// raises EInvalidEnumArgumentException for a value without a member, builds on it.
    static EUnknownEnumException CreateForValue(std::wstring_view pTypeName, std::wstring_view pMemberName,
                                                std::source_location pWhere = std::source_location::current());
    /// For the default branch of a selection over a described enumeration; a value without a member raises
    /// EInvalidEnumArgumentException ("Invalid enum argument: value") instead.
    template <DescribedEnum E>
    static EUnknownEnumException CreateForValue(E pValue, std::source_location pWhere = std::source_location::current())
    {
        return CreateForValue(EnumTypeName<E>(), EnumName(pValue), pWhere);
    }
    /// With a message of the caller's own, for conversions whose texts are fixed.
    static EUnknownEnumException CreateWithText(std::wstring pMessage,
                                                std::source_location pWhere = std::source_location::current());

private:
    struct TText {};
    EUnknownEnumException(TText, std::wstring pMessage, std::source_location pWhere);
};

/// An operation without implementation: "Not implemented:", a line break and the first two lines of the stack.
class ENotImplemented : public EException {
public:
    ZUB_EXCEPTION_CLASS(ENotImplemented)
    explicit ENotImplemented(std::source_location pWhere = std::source_location::current());
    /// The caller's own text.
    explicit ENotImplemented(std::wstring pMessage, std::source_location pWhere = std::source_location::current());
};

/// An error that a .NET component called through COM reported.
class EDotNetException : public EException {
public:
    ZUB_EXCEPTION_CLASS(EDotNetException)
    EDotNetException(std::wstring pMsg, std::wstring pType, std::wstring pCallStack, std::wstring pOriginalCallStack,
                     std::wstring pSource, std::wstring pHelpLink,
                     std::source_location pWhere = std::source_location::current());

    const std::wstring& Type() const noexcept { return fType; }
    const std::wstring& DotNetMessage() const noexcept { return fDotNetMessage; }
    const std::wstring& CallStack() const noexcept { return fCallStack; }
    const std::wstring& SourceDLL() const noexcept { return fSourceDLL; }
    const std::wstring& HelpLink() const noexcept { return fHelpLink; }
    const std::wstring& OriginalCallStack() const noexcept { return fOriginalCallStack; }

private:
    std::wstring fType;
    std::wstring fDotNetMessage;
    std::wstring fCallStack;
    std::wstring fSourceDLL;
    std::wstring fHelpLink;
    std::wstring fOriginalCallStack;
};

/// Only raised to try the error reporting.
class EZUBTestException : public EException {
public:
    ZUB_EXCEPTION_CLASS(EZUBTestException)
    /// "This is a test Exception of" and the application's title.
    explicit EZUBTestException(std::source_location pWhere = std::source_location::current());
};

/// An EOSError whose message is the system's text for pCode, followed by " Path: " and pPath when that is given.
EOSError CreateOSErrorFromCode(DWORD pCode, std::wstring_view pPath = {},
                               std::source_location pWhere = std::source_location::current());
/// The system's text for the error's code.
std::wstring GetSystemErrorMessage(const EOSError& pError);

} // namespace zub
