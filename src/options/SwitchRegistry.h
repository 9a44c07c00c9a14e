// A registry of command-line switches with commands that fire at moments of the application's life; one instance
// serves the program from start to end (the program itself registers no switch with it).
#pragma once

#include "platform/runtime/EnumSet.h"
#include "platform/runtime/Exception.h"

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace zub {

enum class TTimeMoment : uint8_t { tmInitialize, tmCreate, tmShow, tmHide, tmDestroy, tmFinalize };
ZUB_ENUM_INFO(TTimeMoment, tmInitialize, tmCreate, tmShow, tmHide, tmDestroy, tmFinalize)
using TTimeMoments = TEnumSet<TTimeMoment>;

/// veYes: the next argument is the value; veNo: no value; veOptional: the next argument unless it is a switch.
enum class TValueExpected : uint8_t { veYes, veNo, veOptional };
ZUB_ENUM_INFO(TValueExpected, veYes, veNo, veOptional)

/// Receives the switch name (upper case) and its value text.
using TParameterCommand = std::function<void(const std::wstring& pParameter, const std::wstring& pValue)>;
/// Receives an argument and its index among the process arguments.
using TCommandLineEvent = std::function<void(const std::wstring& pArgument, int pIndex)>;

/// An error in a switch's command: written to the message channel, and the walk goes on.
class ECommandLineParserException : public EException {
public:
    ZUB_EXCEPTION_CLASS(ECommandLineParserException)
    using EException::EException;
};

/// An error that ends the walk with an exit code.
class ECommandLineParserCriticalException : public ECommandLineParserException {
public:
    ZUB_EXCEPTION_CLASS(ECommandLineParserCriticalException)
    ECommandLineParserCriticalException(std::wstring pMessage, int pExitCode)
        : ECommandLineParserException(std::move(pMessage)), fExitCode(pExitCode)
    {
    }
    int ExitCode() const noexcept { return fExitCode; }

private:
    int fExitCode;
};

struct TCommandLineItem {
    TTimeMoment TimeMoment;
    /// Upper case.
    std::wstring Parameter;
    TValueExpected HasValue;
    TParameterCommand Command;
};

/// Main thread only. Arguments are those of TCommandLineParser::ProcessArguments.
class TZubCommandLineParser {
public:
    /// One item per moment, in the order of TTimeMoment. With tmInitialize the arguments are scanned at once, as
    /// FireMoment scans them.
    void RegisterCmdLineSwitch(std::wstring_view pParameter, const TParameterCommand& pCommand,
                               TTimeMoments pTimeMoments, TValueExpected pHasValue);
    void RegisterCmdLineSwitch(std::initializer_list<std::wstring_view> pParameters, const TParameterCommand& pCommand,
                               TTimeMoments pTimeMoments, TValueExpected pHasValue);
    /// Fires the switches registered for the moment; reports folders, files and unknown arguments. 0, or the exit
    /// code of the critical error that ended the walk.
    int FireMoment(TTimeMoment pTimeMoment);
    /// Without a handler an unknown argument ends the application.
    void SetOnParameterNotKnown(TCommandLineEvent pEvent) { fOnInvalidParameter = std::move(pEvent); }
    void SetOnFileFound(TCommandLineEvent pEvent) { fOnFileFound = std::move(pEvent); }
    void SetOnFolderFound(TCommandLineEvent pEvent) { fOnFolderFound = std::move(pEvent); }
    const std::vector<TCommandLineItem>& Items() const noexcept { return fList; }

    /// The program-wide instance.
    static TZubCommandLineParser& Instance();

private:
    /// The first item of the switch that pArgument names (without its first character), any moment.
    const TCommandLineItem* FindAnyItem(std::wstring_view pArgument) const;
    /// Whether the argument after pIndex is the value of pItem's switch.
    bool TakesNext(const TCommandLineItem& pItem, const std::vector<std::wstring>& pArguments, int pIndex) const;
    const TCommandLineItem* FindItem(std::wstring_view pArgument, TTimeMoment pTimeMoment) const;
    /// Runs the moment's walk; pOnly limits it to one item (the immediate scan at registration).
    int Walk(TTimeMoment pTimeMoment, const TCommandLineItem* pOnly);

    TCommandLineEvent fOnInvalidParameter;
    TCommandLineEvent fOnFolderFound;
    TCommandLineEvent fOnFileFound;
    std::vector<TCommandLineItem> fList;
};

} // namespace zub
