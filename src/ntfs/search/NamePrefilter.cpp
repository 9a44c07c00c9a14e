#include "ntfs/search/NamePrefilter.h"

#include "platform/runtime/TextCase.h"

#include <algorithm>
#include <emmintrin.h>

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

/// Keeps pRun as a run to seek while there is room for one, and starts the next.
void EndRun(std::vector<std::wstring>& pRuns, std::wstring& pRun)
{
    if (!pRun.empty() && pRuns.size() < cMaximumRuns)
        pRuns.push_back(pRun);
    pRun.clear();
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
        // Whole names compare by rules of their own.
        if (pPattern.PatternClass() == TPatternClass::pcExact)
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
    const auto endRun = [&] { EndRun(fRuns, run); };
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
    const auto endRun = [&] { EndRun(fRuns, run); };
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
    if (pText.empty())
        return false;
    if (pLowerRun.empty())
        return std::any_of(pText.begin(), pText.end(), FoldsToAscii);
    uint8_t holds = 0;
    MarkHolders(&pText, 1, pLowerRun, &holds);
    return holds != 0;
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

const std::wstring* TNamePrefilter::LongestRun(uint64_t pSkipped) const noexcept
{
    const std::wstring* longest = nullptr;
    for (size_t i = 0; i < fRuns.size(); ++i)
        if ((pSkipped & (uint64_t{1} << i)) == 0 && (!longest || fRuns[i].size() > longest->size()))
            longest = &fRuns[i];
    return longest;
}

namespace {

/// Marks the names of one text in which the names lie one after the other.
class TGroupScan {
public:
    TGroupScan(const std::wstring_view* pNames, size_t pCount, std::wstring_view pLowerRun, uint8_t* pMarks) noexcept
        : fNames(pNames), fRun(pLowerRun), fMarks(pMarks), fUnmarked(pCount),
          fNameEnd(pNames[0].data() + pNames[0].size())
    {
    }

    /// A place where the run's first character, in either case, or a character that folds to ASCII may stand.
    void Visit(const wchar_t* pAt) noexcept
    {
        while (pAt >= fNameEnd) {
            ++fName;
            fNameEnd += fNames[fName].size();
        }
        if (fMarks[fName])
            return;
        if (*pAt >= 0x80) {
            if (FoldsToAscii(*pAt))
                Mark();
            return;
        }
        if (AsciiLower(*pAt) != fRun[0] || static_cast<size_t>(fNameEnd - pAt) < fRun.size())
            return;
        for (size_t j = 1; j < fRun.size(); ++j)
            if (AsciiLower(pAt[j]) != fRun[j])
                return;
        Mark();
    }
    /// Every name is marked: the rest of the text need not be read.
    bool Done() const noexcept { return fUnmarked == 0; }

private:
    void Mark() noexcept
    {
        fMarks[fName] = 1;
        --fUnmarked;
    }

    const std::wstring_view* fNames;
    std::wstring_view fRun;
    uint8_t* fMarks;
    size_t fUnmarked;
    size_t fName = 0;
    const wchar_t* fNameEnd;
};

/// Where a character of the text may be pLower or its upper case, eight characters at a time: a letter is sought
/// with its case bit set, which also lets through a few characters that are no letters.
__m128i EitherCase(__m128i pText, wchar_t pLower) noexcept
{
    if (pLower >= L'a' && pLower <= L'z')
        return _mm_cmpeq_epi16(_mm_or_si128(pText, _mm_set1_epi16(0x20)), _mm_set1_epi16(static_cast<short>(pLower)));
    return _mm_cmpeq_epi16(pText, _mm_set1_epi16(static_cast<short>(pLower)));
}

void ScanGroup(const std::wstring_view* pNames, size_t pCount, std::wstring_view pLowerRun, uint8_t* pMarks) noexcept
{
    const wchar_t* at = pNames[0].data();
    const wchar_t* const end = pNames[pCount - 1].data() + pNames[pCount - 1].size();
    const wchar_t first = pLowerRun.front();
    // The first two characters of the run are sought together, so that few places are looked at more closely.
    const wchar_t second = pLowerRun.size() > 1 ? pLowerRun[1] : 0;
    TGroupScan scan(pNames, pCount, pLowerRun, pMarks);
    // The four characters that fold to ASCII lie from U+0130 on, which most vectors of a name lack.
    const __m128i belowFolding = _mm_set1_epi16(0x12F);
    const __m128i dottedI = _mm_set1_epi16(0x130);
    const __m128i dotlessI = _mm_set1_epi16(0x131);
    const __m128i longS = _mm_set1_epi16(0x17F);
    const __m128i kelvin = _mm_set1_epi16(0x212A);
    for (; end - at >= 9 && !scan.Done(); at += 8) {
        const __m128i text = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        __m128i found = EitherCase(text, first);
        if (second != 0)
            found = _mm_and_si128(found, EitherCase(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 1)), second));
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_subs_epu16(text, belowFolding), _mm_setzero_si128())) != 0xFFFF)
            found = _mm_or_si128(
                found, _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(text, dottedI), _mm_cmpeq_epi16(text, dotlessI)),
                                    _mm_or_si128(_mm_cmpeq_epi16(text, longS), _mm_cmpeq_epi16(text, kelvin))));
        // Two bits of the mask per character.
        auto places = static_cast<uint32_t>(_mm_movemask_epi8(found));
        while (places != 0) {
            const int bit = __builtin_ctz(places);
            scan.Visit(at + bit / 2);
            places &= ~(uint32_t{3} << bit);
        }
    }
    for (; at < end && !scan.Done(); ++at)
        if (AsciiLower(*at) == first || FoldsToAscii(*at))
            scan.Visit(at);
}

} // namespace

void TNamePrefilter::MarkHolders(const std::wstring_view* pNames, size_t pCount, std::wstring_view pLowerRun,
                                 uint8_t* pMarks) noexcept
{
    if (pLowerRun.empty()) {
        std::fill_n(pMarks, pCount, uint8_t{1});
        return;
    }
    for (size_t first = 0; first < pCount;) {
        // The names that follow each other in memory are one text; an empty one holds nothing.
        size_t last = first;
        const wchar_t* end = pNames[first].data() + pNames[first].size();
        while (last + 1 < pCount && !pNames[last + 1].empty() && pNames[last + 1].data() == end)
            end += pNames[++last].size();
        if (end != pNames[first].data())
            ScanGroup(pNames + first, last - first + 1, pLowerRun, pMarks + first);
        first = last + 1;
    }
}

} // namespace zub
