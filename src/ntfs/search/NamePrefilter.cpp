#include "ntfs/search/NamePrefilter.h"

#include "platform/runtime/TextCase.h"

namespace zub {

namespace {

/// At most this many runs are sought: one bit of a word each.
constexpr size_t cMaximumRuns = 8;

bool IsWordCharacter(wchar_t pCharacter) noexcept
{
    return (pCharacter >= L'a' && pCharacter <= L'z') || (pCharacter >= L'A' && pCharacter <= L'Z') ||
           (pCharacter >= L'0' && pCharacter <= L'9') || pCharacter == L'_';
}

/// Characters a run may hold: plain ASCII that no mask or path rule treats specially.
bool IsRunCharacter(wchar_t pCharacter) noexcept
{
    return pCharacter > L' ' && pCharacter < 0x7F && pCharacter != L'*' && pCharacter != L'?' && pCharacter != L'.' &&
           pCharacter != L'\\' && pCharacter != L'/' && pCharacter != L'"';
}

} // namespace

TNamePrefilter::TNamePrefilter(const IPattern& pPattern)
{
    if (!pPattern.GetActive() || pPattern.MatchesAll())
        return;
    const auto* custom = dynamic_cast<const TCustomPattern*>(&pPattern);
    if (!custom)
        return;
    switch (pPattern.GetPatternTarget()) {
    case TPatternTarget::ptaObjectName:
    case TPatternTarget::ptaFileName:
    case TPatternTarget::ptaFolderName:
        // A wildcard seeks its own literal in a name before its full match.
        if (pPattern.PatternClass() != TPatternClass::pcRegEx)
            return;
        break;
    case TPatternTarget::ptaFullPath:
        // A run holds no "\", so it lies wholly in the folder's path or in the name.
        fOnPath = true;
        break;
    default:
        return;
    }
    if (pPattern.PatternClass() == TPatternClass::pcRegEx)
        TakeRunsOfExpression(pPattern.GetPattern());
    else
        TakeRunsOfMask(custom->GetConvertedPattern());
}

void TNamePrefilter::TakeRunsOfMask(std::wstring_view pMask)
{
    // Several masks, sets and placeholders are read by rules of their own; nothing is sought for them.
    if (pMask.find_first_of(L";[]%<>") != std::wstring_view::npos)
        return;
    std::wstring run;
    const auto endRun = [&] {
        if (!run.empty() && fRuns.size() < cMaximumRuns)
            fRuns.push_back(run);
        run.clear();
    };
    for (const wchar_t character : pMask) {
        if (character >= 0x80) {
            fRuns.clear();
            return;
        }
        if (IsRunCharacter(character))
            run += AsciiLower(character);
        else
            endRun();
    }
    endRun();
}

void TNamePrefilter::TakeRunsOfExpression(std::wstring_view pExpression)
{
    // Only the plain literals of an expression without alternatives or groups are sure to be needed.
    if (pExpression.find_first_of(L"|()") != std::wstring_view::npos)
        return;
    std::wstring run;
    const auto endRun = [&] {
        if (!run.empty() && fRuns.size() < cMaximumRuns)
            fRuns.push_back(run);
        run.clear();
    };
    for (size_t i = 0; i < pExpression.size(); ++i) {
        const wchar_t character = pExpression[i];
        if (character >= 0x80) {
            fRuns.clear();
            return;
        }
        if (character == L'\\') {
            // An escape is a class or a literal of its own; either ends the run. A letter may begin a longer one
            // ("\x41", "\cA", "\12"), so the letters and digits after it count for nothing.
            endRun();
            ++i;
            if (i < pExpression.size() && IsWordCharacter(pExpression[i]))
                while (i + 1 < pExpression.size() && IsWordCharacter(pExpression[i + 1]))
                    ++i;
            continue;
        }
        if (character == L'[') {
            // A class: to its closing bracket, which may come first or be escaped.
            endRun();
            size_t end = i + 1;
            if (end < pExpression.size() && pExpression[end] == L'^')
                ++end;
            if (end < pExpression.size() && pExpression[end] == L']')
                ++end;
            while (end < pExpression.size() && pExpression[end] != L']')
                end += pExpression[end] == L'\\' ? 2 : 1;
            i = end;
            continue;
        }
        if (character == L'{' || character == L'?' || character == L'*') {
            // The atom before it may be absent.
            if (!run.empty())
                run.pop_back();
            endRun();
            if (character == L'{')
                while (i < pExpression.size() && pExpression[i] != L'}')
                    ++i;
            continue;
        }
        if (IsWordCharacter(character) || character == L'-')
            run += AsciiLower(character);
        else
            endRun();
    }
    endRun();
}

bool TNamePrefilter::HoldsOrUnsure(std::wstring_view pText, std::wstring_view pLowerRun) noexcept
{
    const size_t length = pLowerRun.size();
    if (length > 0 && pText.size() >= length) {
        // The run's first and last characters are tested before the ones between.
        const wchar_t first = pLowerRun.front();
        const wchar_t last = pLowerRun.back();
        const wchar_t* text = pText.data();
        for (size_t start = 0, end = pText.size() - length; start <= end; ++start) {
            if (AsciiLower(text[start]) != first || AsciiLower(text[start + length - 1]) != last)
                continue;
            size_t j = 1;
            while (j + 1 < length && AsciiLower(text[start + j]) == pLowerRun[j])
                ++j;
            if (j + 1 >= length)
                return true;
        }
    }
    for (const wchar_t character : pText)
        if (character >= 0x130 && FoldsToAscii(character))
            return true;
    return false;
}

bool TNamePrefilter::MayMatch(std::wstring_view pText) const noexcept
{
    for (const auto& run : fRuns)
        if (!HoldsOrUnsure(pText, run))
            return false;
    return true;
}

uint64_t TNamePrefilter::RunsIn(std::wstring_view pFolderPath) const noexcept
{
    uint64_t found = 0;
    for (size_t i = 0; i < fRuns.size(); ++i)
        if (HoldsOrUnsure(pFolderPath, fRuns[i]))
            found |= uint64_t{1} << i;
    return found;
}

bool TNamePrefilter::MayMatch(uint64_t pRunsInFolder, std::wstring_view pName) const noexcept
{
    for (size_t i = 0; i < fRuns.size(); ++i)
        if ((pRunsInFolder & (uint64_t{1} << i)) == 0 && !HoldsOrUnsure(pName, fRuns[i]))
            return false;
    return true;
}

} // namespace zub
