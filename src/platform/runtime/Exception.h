// The root of the program's exceptions: a message, a class name that can be shown, the exception that caused it,
// the call site and the stack at construction.
#pragma once

#include <array>
#include <exception>
#include <source_location>
#include <span>
#include <string>
#include <string_view>

namespace zub {

/// Return addresses of the stack at the moment of capture, innermost first.
class TStackTrace {
public:
    /// Captures the caller's stack, leaving out pSkip frames above the caller.
    static TStackTrace Capture(unsigned pSkip = 0) noexcept;
    std::span<void* const> Frames() const noexcept { return {fFrames.data(), fCount}; }

private:
    std::array<void*, 48> fFrames{};
    size_t fCount = 0;
};

class EException : public std::exception {
public:
    static constexpr std::wstring_view cClassName = L"Exception";

    explicit EException(std::wstring pMessage, std::source_location pWhere = std::source_location::current());
    /// Keeps pInner (usually std::current_exception()) as the cause.
    EException(std::wstring pMessage, std::exception_ptr pInner,
               std::source_location pWhere = std::source_location::current());

    /// The class name as the program shows and stores it, e.g. "EOSError".
    virtual std::wstring_view ClassName() const noexcept { return cClassName; }
    const std::wstring& Message() const noexcept { return fMessage; }
    void SetMessage(std::wstring pMessage);
    std::exception_ptr Inner() const noexcept { return fInner; }
    const std::source_location& Where() const noexcept { return fWhere; }
    const TStackTrace& Stack() const noexcept { return fStack; }
    /// The message as UTF-8.
    const char* what() const noexcept override { return fNarrow.c_str(); }

private:
    std::wstring fMessage;
    std::string fNarrow;
    std::exception_ptr fInner;
    std::source_location fWhere;
    TStackTrace fStack;
};

/// Declares the class name of an exception class; the name is what users and logs see.
#define ZUB_EXCEPTION_CLASS(Name)                                                                                      \
    static constexpr std::wstring_view cClassName = L## #Name;                                                         \
    std::wstring_view ClassName() const noexcept override                                                              \
    {                                                                                                                  \
        return cClassName;                                                                                             \
    }

/// A failed Windows call, with the system's own message for its error code.
class EOSError : public EException {
public:
    ZUB_EXCEPTION_CLASS(EOSError)
    explicit EOSError(DWORD pCode, std::wstring_view pContext = {},
                      std::source_location pWhere = std::source_location::current());
    DWORD Code() const noexcept { return fCode; }

    /// Throws for GetLastError() unless pSucceeded.
    static void Check(bool pSucceeded, std::wstring_view pContext = {},
                      std::source_location pWhere = std::source_location::current());
    /// Throws for GetLastError().
    [[noreturn]] static void RaiseLast(std::wstring_view pContext = {},
                                       std::source_location pWhere = std::source_location::current());

private:
    DWORD fCode;
};

/// A failed COM call.
class EComError : public EException {
public:
    ZUB_EXCEPTION_CLASS(EOleSysError)
    explicit EComError(HRESULT pResult, std::wstring_view pContext = {},
                       std::source_location pWhere = std::source_location::current());
    HRESULT Result() const noexcept { return fResult; }
    static void Check(HRESULT pResult, std::wstring_view pContext = {},
                      std::source_location pWhere = std::source_location::current());

private:
    HRESULT fResult;
};

class EStreamError : public EException {
public:
    ZUB_EXCEPTION_CLASS(EStreamError)
    using EException::EException;
};

class EFileStreamError : public EStreamError {
public:
    ZUB_EXCEPTION_CLASS(EFOpenError)
    using EStreamError::EStreamError;
};

class ERegistryError : public EException {
public:
    ZUB_EXCEPTION_CLASS(ERegistryException)
    using EException::EException;
};

class EConvertError : public EException {
public:
    ZUB_EXCEPTION_CLASS(EConvertError)
    using EException::EException;
};

class EPrinterError : public EException {
public:
    ZUB_EXCEPTION_CLASS(EPrinter)
    using EException::EException;
};

class EListError : public EException {
public:
    ZUB_EXCEPTION_CLASS(EListError)
    using EException::EException;
};

/// An argument that the called routine cannot work with.
class EArgumentException : public EException {
public:
    ZUB_EXCEPTION_CLASS(EArgumentException)
    using EException::EException;
};

/// The system's message text for a Windows error code, without the trailing line break.
std::wstring SystemErrorMessage(DWORD pCode);

/// The message of any exception: an EException's own text, or a std::exception's what() as UTF-16.
std::wstring ExceptionMessage(const std::exception& pError);
/// The class name of any exception (EException's ClassName, else the C++ type name).
std::wstring ExceptionClassName(const std::exception& pError);

} // namespace zub
