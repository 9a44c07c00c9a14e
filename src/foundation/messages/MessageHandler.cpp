/*
 * Filters messages by level and category and lays out accepted ones as text lines. Write is the
 * gate: it calls WriteMessage of the derived class just for messages that pass both tests. A
 * string handler can then call FormatMessageLine, which fills the placeholders of its format with
 * the local time, the level code and the texts.
 */
#include "foundation/messages/MessageHandler.h"

#include "foundation/core/StringComparer.h"

namespace zub {

namespace {

void ReplaceAll(std::wstring& pText, std::wstring_view pWhat, std::wstring_view pBy)
{
    // The search goes on behind the inserted text, so a replacement holding the placeholder itself
    // cannot loop. pWhat must not be empty, as an empty text is found everywhere.
    for (size_t position = pText.find(pWhat); position != std::wstring::npos;
         position = pText.find(pWhat, position + pBy.size()))
        pText.replace(position, pWhat.size(), pBy);
}

std::wstring TwoDigits(unsigned pValue)
{
    // Keeps the last two digits: 7 gives 07 and 123 gives 23.
    return {static_cast<wchar_t>(L'0' + pValue / 10 % 10), static_cast<wchar_t>(L'0' + pValue % 10)};
}

std::wstring TimeSeparator()
{
    wchar_t separator[8]{};
    if (GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_STIME, separator, static_cast<int>(std::size(separator))) == 0)
        return L":";
    return separator;
}

} // namespace

std::wstring_view GetMessageLevelText(TMessageLevel pLevel) noexcept
{
    static constexpr std::wstring_view cCodes[] = {L"SLNT", L"ERRR", L"WARN", L"INFO", L"DTAL", L"DBUG"};
    // The codes stand in the order of the enumeration, so a new level needs its code at the same
    // place.
    return cCodes[static_cast<size_t>(pLevel)];
}

void TAbstractMessageHandler::Write(const std::wstring& pMessage, const std::wstring& pExceptionText,
                                    TMessageLevel pMessageLevel, const std::wstring& pCategory)
{
    // Higher levels are more detailed: a handler at mlWarning (2) keeps mlError (1) and drops
    // mlInformation (3).
    if (fMessageLevel == TMessageLevel::mlSilent || fMessageLevel < pMessageLevel)
        return;
    if (!fCategories.empty()) {
        const auto& comparer = TCaseInSensitiveStringComparer::GetInstance();
        if (std::none_of(fCategories.begin(), fCategories.end(),
                         [&](const std::wstring& pKept) { return comparer.Compare(pKept, pCategory) == 0; }))
            return;
    }
    WriteMessage(pMessage, pExceptionText, pMessageLevel, pCategory);
}

std::wstring TAbstractStringMessageHandler::FormatMessageLine(const std::wstring& pMessage,
                                                              const std::wstring& pExceptionText,
                                                              TMessageLevel pMessageLevel,
                                                              const std::wstring& pCategory) const
{
    if (pMessage.empty())
        return pExceptionText;
    SYSTEMTIME now{};
    // Read once, so that date and time belong to the same moment even around midnight.
    GetLocalTime(&now);
    const std::wstring date = std::to_wstring(now.wYear) + L"-" + TwoDigits(now.wMonth) + L"-" + TwoDigits(now.wDay);
    const std::wstring separator = TimeSeparator();
    const std::wstring time =
        TwoDigits(now.wHour) + separator + TwoDigits(now.wMinute) + separator + TwoDigits(now.wSecond);
    std::wstring line = fMessageFormat;
    ReplaceAll(line, L"%DATE%", date);
    ReplaceAll(line, L"%TIME%", time);
    ReplaceAll(line, L"%MESSAGELEVEL%", GetMessageLevelText(pMessageLevel));
    ReplaceAll(line, L"%CATEGORY%", pCategory);
    // The message goes in last, so that placeholders inside it stay as they are.
    ReplaceAll(line, L"%MESSAGE%", pMessage);
    if (!pExceptionText.empty())
        line.append(L" ").append(pExceptionText);
    return line;
}

} // namespace zub
