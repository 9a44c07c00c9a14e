// The details of a .NET error beside the COM exception that carries none of them: parsed from the component's error
// text, kept per thread until whoever formats the COM exception takes them back.
#pragma once

#include "foundation/core/Exceptions.h"

#include <string>

namespace zub {

struct TDotNetException {
    std::wstring FType; ///< The last part of the dotted type name.
    std::wstring FMessage;
    std::wstring FCallStack;        ///< The whole error text as the component returned it.
    std::wstring FProgramCallStack; ///< The program's own stack when the record was made.
    std::wstring FSourceDLL;
    std::wstring FHelpLink;

    /// Type and message come from the first line that reads "Dotted.TypeName: message".
    static TDotNetException Create(std::wstring pMsg, std::wstring pSourceDLL, std::wstring pHelpLink);
    EDotNetException CreateEDotNetException() const;
    [[noreturn]] void RaiseDotNetException() const;
    std::wstring ToString() const;

    /// Stores a copy under pThreadID, replacing an earlier one. Any thread.
    static void AddException(const TDotNetException& pDotNetException, DWORD pThreadID);
    /// Takes (and removes) the record stored for the calling thread.
    static bool GetLastException(TDotNetException& pException);
};

} // namespace zub
