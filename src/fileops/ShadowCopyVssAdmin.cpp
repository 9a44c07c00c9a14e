#include "fileops/ShadowCopyVssAdmin.h"

#include "foundation/messages/MessageManager.h"
#include "platform/runtime/RegEx.h"
#include "platform/runtime/TextCase.h"
#include "platform/runtime/WinApi.h"
#include "system/Process.h"

#include <shlobj.h>

#include <cmath>
#include <mutex>

namespace zub {

namespace {

constexpr wchar_t cTool[] = L"vssadmin.exe";
constexpr wchar_t cArguments[] = L"list shadows";
constexpr wchar_t cNoAdministrator[] = L"Administrator privileges required.";
constexpr wchar_t cExecuting[] = L"Executing vssadmintool now...";
constexpr wchar_t cExitCode[] = L"A problem occurred while trying to retrieve the shadow copies using vssadmin tool: "
                                L"\r\nThe exit code was: [%d]. Aborting further processing.";
constexpr wchar_t cAdded[] = L"Added shadow copy: Drive: \"%s\" | Date: %s | Path: %s";
constexpr wchar_t cConversionFailed[] = L"Converting shadow copy date failed: ";
constexpr wchar_t cNoLocalFormat[] = L"Did not found a matching date format, falling back to default date format to "
                                     L"check whether the system uses this format.";

constexpr wchar_t cGlobalRoot[] = L"GLOBALROOT";
constexpr wchar_t cCopyright[] = L"Copyright";
constexpr wchar_t cPathExpression[] = LR"(\\\\\?\\GLOBALROOT\\\w*\\\w*\d*)";
constexpr wchar_t cDriveExpression[] = LR"(\([A-Z]:\)\\\\\?)";
// Month, day and year with a 12-hour time; a match may not start inside a number.
constexpr wchar_t cFallbackExpression[] = LR"((?<!\d)\d{1,2}/\d{1,2}/\d{4}\W\d{1,2}:\d{2}:\d{2}\W(PM|AM))";
/// 1 January 1970: older set dates are misreadings.
constexpr double cEarliestSetDate = 25569.0;

std::mutex gProgramLock;
std::wstring gProgram;

void WriteDebug(const std::wstring& pText)
{
    TMessageManager::Write(pText, TMessageLevel::mlDebug, {});
}

std::wstring ToolProgram()
{
    {
        std::lock_guard lock(gProgramLock);
        if (!gProgram.empty())
            return gProgram;
    }
    // Taken from the system folder: an elevated process must not run a "vssadmin" that lies in its current folder.
    return SystemProgramPath(cTool);
}

/// The length of the run of pText[pAt] starting there.
size_t RunLength(std::wstring_view pText, size_t pAt)
{
    size_t run = 1;
    while (pAt + run < pText.size() && pText[pAt + run] == pText[pAt])
        ++run;
    return run;
}

/// A day, month, hour, minute or second: one letter stands for one or two digits, two for two.
std::wstring NumberPattern(size_t pRun)
{
    return pRun == 1 ? L"\\d{1,2}" : pRun == 2 ? L"\\d{2}" : L"\\w+";
}

/// The expression that finds a text written in a date or time picture of the format settings. Letters the
/// settings write as numbers match digits; separators and literals match themselves.
std::wstring PicturePattern(std::wstring_view pPicture, const TFormatSettings& pSettings)
{
    std::wstring pattern;
    for (size_t i = 0; i < pPicture.size();) {
        const wchar_t c = pPicture[i];
        const size_t run = RunLength(pPicture, i);
        if (c == L'"' || c == L'\'') {
            const size_t end = pPicture.find(c, i + 1);
            const size_t stop = end == std::wstring_view::npos ? pPicture.size() : end;
            pattern += TRegEx::Escape(pPicture.substr(i + 1, stop - i - 1));
            i = stop + 1;
            continue;
        }
        if (StartsText(pPicture.substr(i), L"ampm") || StartsText(pPicture.substr(i), L"am/pm")) {
            pattern += L".{1,3}";
            i += StartsText(pPicture.substr(i), L"ampm") ? 4 : 5;
            continue;
        }
        switch (towlower(c)) {
        case L'd':
        case L'm':
        case L'h':
        case L'n':
        case L's':
            pattern += NumberPattern(run);
            break;
        case L'y':
            pattern += run <= 2 ? L"\\d{2}" : L"\\d{4}";
            break;
        case L'/':
            for (size_t k = 0; k < run; ++k)
                pattern += TRegEx::Escape(std::wstring(1, pSettings.DateSeparator));
            break;
        case L':':
            for (size_t k = 0; k < run; ++k)
                pattern += TRegEx::Escape(std::wstring(1, pSettings.TimeSeparator));
            break;
        default:
            pattern += TRegEx::Escape(pPicture.substr(i, run));
            break;
        }
        i += run;
    }
    return pattern;
}

/// The first date of the set text read with pSettings; nullopt when the expression does not match.
std::optional<TDateTime> ReadDate(std::wstring_view pText, const std::wstring& pPattern,
                                  const TFormatSettings& pSettings)
{
    const TRegExMatch match = TRegEx(pPattern, TRegExOption::NotEmpty).Match(pText);
    if (!match.Success())
        return std::nullopt;
    try {
        return StrToDateTime(match.Value(), pSettings);
    } catch (const EException& error) {
        WriteDebug(cConversionFailed + error.Message());
        return TDateTime(0);
    }
}

std::wstring JoinLines(const std::vector<std::wstring>& pLines, size_t pBegin, size_t pEnd)
{
    std::wstring text;
    for (size_t i = pBegin; i < pEnd; ++i)
        text += pLines[i] + L"\n";
    return text;
}

void AddEntries(const std::vector<std::wstring>& pSet, TDateTime pDate, const TFormatSettings& pSettings,
                TShadowCopies& pResult)
{
    static const TRegEx path(cPathExpression, TRegExOption::NotEmpty);
    static const TRegEx drive(cDriveExpression, TRegExOption::NotEmpty);
    std::wstring entry;
    for (const std::wstring& line : pSet) {
        if (!line.empty()) {
            entry += line + L"\n";
            continue;
        }
        const TRegExMatch pathMatch = path.Match(entry);
        if (pathMatch.Success()) {
            const TRegExMatch driveMatch = drive.Match(entry);
            if (driveMatch.Success()) {
                const std::wstring letter = driveMatch.Value().substr(1, 2);
                pResult.emplace_back(letter, pDate, pathMatch.Value());
                WriteDebug(TMessageManager::FormatMessage(
                    cAdded, {letter, DateTimeToStr(pDate, pSettings), pathMatch.Value()}));
            }
        }
        entry.clear();
    }
}

} // namespace

TShadowCopyProviderClass TVssAdminShadowCopyProvider::ProviderClass()
{
    using enum TShadowCopyInterface;
    return {std::wstring(cClassName), {sciShadowCopyProvider, sciBitnessIndependent}, TryCreateInstance};
}

bool TVssAdminShadowCopyProvider::TryCreateInstance(const std::wstring&, IShadowCopyProviderRef& pInstance,
                                                    std::wstring& pFailureReason)
{
    if (!IsUserAnAdmin()) {
        pFailureReason = cNoAdministrator;
        return false;
    }
    pInstance = std::make_shared<TVssAdminShadowCopyProvider>();
    return true;
}

void TVssAdminShadowCopyProvider::SetProgram(std::wstring pProgram)
{
    std::lock_guard lock(gProgramLock);
    gProgram = std::move(pProgram);
}

TShadowCopies TVssAdminShadowCopyProvider::GetShadowCopies()
{
    // The program is 64-bit only: no file-system redirection stands between it and the system folder.
    TProcess process(ToolProgram(), cArguments);
    process.SetWindowStyle(TProcessWindowStyle::pwsHidden);
    process.SetWait(true);
    process.SetUseShellExecute(false);
    process.SetRedirectStandardOutput(true);
    WriteDebug(cExecuting);
    try {
        process.Start();
    } catch (const std::exception& error) {
        WriteDebug(TMessageManager::GetExceptionText(&error));
    }
    if (process.ExitCode() != 0) {
        WriteDebug(TMessageManager::FormatMessage(cExitCode, {static_cast<int>(process.ExitCode())}));
        return {};
    }
    return ParseListShadowsOutput(process.StandardOutput());
}

TShadowCopies TVssAdminShadowCopyProvider::ParseListShadowsOutput(std::vector<std::wstring> pInput)
{
    return ParseListShadowsOutput(std::move(pInput), *TFormatSettings::Current());
}

TShadowCopies TVssAdminShadowCopyProvider::ParseListShadowsOutput(std::vector<std::wstring> pInput,
                                                                  const TFormatSettings& pSettings)
{
    TShadowCopies result;
    if (JoinLines(pInput, 0, pInput.size()).find(cGlobalRoot) == std::wstring::npos)
        return result;
    pInput.emplace_back();
    size_t start = 0;
    for (size_t i = 0; i < pInput.size(); ++i)
        if (FindText(pInput[i], cCopyright) != std::wstring::npos) {
            start = i + 3;
            break;
        }
    std::vector<std::wstring> set;
    const auto closeSet = [&] {
        const TDateTime date = SetDate(JoinLines(set, 0, set.size()), pSettings);
        if (std::isfinite(date) && date > cEarliestSetDate)
            AddEntries(set, date, pSettings, result);
        set.clear();
    };
    for (size_t i = start; i <= pInput.size(); ++i) {
        if (i < pInput.size() && (pInput[i].empty() || pInput[i].front() == L' ')) {
            set.push_back(pInput[i]);
            continue;
        }
        closeSet();
    }
    return result;
}

TDateTime TVssAdminShadowCopyProvider::SetDate(std::wstring_view pText, const TFormatSettings& pSettings)
{
    const std::wstring local = L"(?<!\\d)" + PicturePattern(pSettings.ShortDateFormat, pSettings) + L" " +
                               PicturePattern(pSettings.LongTimeFormat, pSettings);
    if (const std::optional<TDateTime> date = ReadDate(pText, local, pSettings))
        return *date;
    WriteDebug(cNoLocalFormat);
    TFormatSettings fixed = TFormatSettings::Invariant();
    fixed.ShortDateFormat = L"m/d/yyyy";
    fixed.DateSeparator = L'/';
    fixed.LongTimeFormat = L"h:nn:ss ampm";
    fixed.TimeSeparator = L':';
    return ReadDate(pText, cFallbackExpression, fixed).value_or(TDateTime(0));
}

} // namespace zub
