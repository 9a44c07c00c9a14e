#include "options/SwitchRegistry.h"

#include "foundation/files/Directories.h"
#include "foundation/files/Files.h"
#include "foundation/messages/CommonMessageManager.h"
#include "foundation/text/StringUtils.h"
#include "options/CommandLineParser.h"
#include "platform/runtime/TextCase.h"
#include "platform/widgets/Application.h"

namespace zub {

void TZubCommandLineParser::RegisterCmdLineSwitch(std::wstring_view pParameter, const TParameterCommand& pCommand,
                                                  TTimeMoments pTimeMoments, TValueExpected pHasValue)
{
    const std::wstring parameter = AsciiUpperCase(pParameter);
    for (size_t i = 0; i < EnumCount<TTimeMoment>(); ++i) {
        const auto moment = static_cast<TTimeMoment>(i);
        if (pTimeMoments.Contains(moment))
            fList.push_back({moment, parameter, pHasValue, pCommand});
    }
    if (pTimeMoments.Contains(TTimeMoment::tmInitialize))
        for (const TCommandLineItem& item : fList)
            if (item.TimeMoment == TTimeMoment::tmInitialize && item.Parameter == parameter) {
                // The scan at registration matches and takes values as FireMoment does, for this switch alone.
                const TCommandLineItem only = item;
                Walk(TTimeMoment::tmInitialize, &only);
                break;
            }
}

void TZubCommandLineParser::RegisterCmdLineSwitch(std::initializer_list<std::wstring_view> pParameters,
                                                  const TParameterCommand& pCommand, TTimeMoments pTimeMoments,
                                                  TValueExpected pHasValue)
{
    for (const std::wstring_view parameter : pParameters)
        RegisterCmdLineSwitch(parameter, pCommand, pTimeMoments, pHasValue);
}

const TCommandLineItem* TZubCommandLineParser::FindAnyItem(std::wstring_view pArgument) const
{
    if (pArgument.empty())
        return nullptr;
    for (const TCommandLineItem& item : fList)
        if (SameText(pArgument.substr(1), item.Parameter))
            return &item;
    return nullptr;
}

bool TZubCommandLineParser::TakesNext(const TCommandLineItem& pItem, const std::vector<std::wstring>& pArguments,
                                      int pIndex) const
{
    if (static_cast<size_t>(pIndex) + 1 >= pArguments.size())
        return false;
    if (pItem.HasValue == TValueExpected::veYes)
        return true;
    return pItem.HasValue == TValueExpected::veOptional && !FindAnyItem(pArguments[static_cast<size_t>(pIndex) + 1]);
}

const TCommandLineItem* TZubCommandLineParser::FindItem(std::wstring_view pArgument, TTimeMoment pTimeMoment) const
{
    if (pArgument.empty())
        return nullptr;
    for (const TCommandLineItem& item : fList)
        if (item.TimeMoment == pTimeMoment && SameText(pArgument.substr(1), item.Parameter))
            return &item;
    return nullptr;
}

int TZubCommandLineParser::FireMoment(TTimeMoment pTimeMoment)
{
    return Walk(pTimeMoment, nullptr);
}

int TZubCommandLineParser::Walk(TTimeMoment pTimeMoment, const TCommandLineItem* pOnly)
{
    const std::vector<std::wstring> arguments = TCommandLineParser::ProcessArguments();
    const int paramCount = static_cast<int>(arguments.size()) - 1;
    int i = 1;
    while (i <= paramCount) {
        const std::wstring& argument = arguments[static_cast<size_t>(i)];
        try {
            const TCommandLineItem* item = FindItem(argument, pTimeMoment);
            if (pOnly && item && item->Parameter != pOnly->Parameter)
                item = nullptr;
            if (item) {
                std::wstring value;
                if (TakesNext(*item, arguments, i))
                    value = RemoveEnclosingChar(arguments[static_cast<size_t>(i) + 1], L'"');
                const TCommandLineItem fired = *item;
                fired.Command(fired.Parameter, value);
                i += value.empty() ? 1 : 2;
                continue;
            }
            if (const TCommandLineItem* other = FindAnyItem(argument)) {
                // A switch of another moment: the value that follows is its own, not an argument of its own.
                i += 1 + (TakesNext(*other, arguments, i) ? 1 : 0);
                continue;
            }
            if (!pOnly) {
                if (LongPathDirectoryExists(argument)) {
                    if (fOnFolderFound)
                        fOnFolderFound(argument, i);
                } else if (FileExistsLong(argument)) {
                    if (fOnFileFound)
                        fOnFileFound(argument, i);
                } else if (fOnInvalidParameter)
                    fOnInvalidParameter(argument, i);
                else
                    Application().Terminate();
            }
            ++i;
        } catch (const ECommandLineParserCriticalException& error) {
            TCommonMessageManager::WriteError(error.Message());
            return error.ExitCode();
        } catch (const ECommandLineParserException& error) {
            TCommonMessageManager::WriteError(error.Message());
            ++i;
        }
    }
    return 0;
}

TZubCommandLineParser& TZubCommandLineParser::Instance()
{
    static TZubCommandLineParser cInstance;
    return cInstance;
}

} // namespace zub
