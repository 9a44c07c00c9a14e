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

/// The run stands at pAt, all of it before pEnd.
bool RunAt(const wchar_t* pAt, const wchar_t* pEnd, std::wstring_view pLowerRun) noexcept
{
    if (static_cast<size_t>(pEnd - pAt) < pLowerRun.size())
        return false;
    for (size_t j = 0; j < pLowerRun.size(); ++j)
        if (AsciiLower(pAt[j]) != pLowerRun[j])
            return false;
    return true;
}

/// Marks the names of one text in which the names lie one after the other.
class TGroupScan {
public:
    TGroupScan(const std::wstring_view* pNames, size_t pCount, std::wstring_view pLowerRun, uint8_t* pMarks) noexcept
        : fNames(pNames), fRun(pLowerRun), fMarks(pMarks), fUnmarked(pCount),
          fNameEnd(pNames[0].data() + pNames[0].size())
    {
    }

    /// A place where the run's first character, in either case, or a character that folds to one of the run's may
    /// stand.
    void Visit(const wchar_t* pAt) noexcept
    {
        while (pAt >= fNameEnd) {
            ++fName;
            fNameEnd += fNames[fName].size();
        }
        if (fMarks[fName])
            return;
        if (*pAt >= 0x80) {
            Mark();
            return;
        }
        if (RunAt(pAt, fNameEnd, fRun))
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

/// Whether a character outside ASCII may stand for a character of the run: the four that fold to ASCII are the
/// partners of i, k and s only.
bool FoldsIntoRun(std::wstring_view pLowerRun) noexcept
{
    return std::any_of(pLowerRun.begin(), pLowerRun.end(), [](wchar_t pCharacter) {
        return pCharacter == L'i' || pCharacter == L'k' || pCharacter == L's';
    });
}

/// The places among the eight from pAt on where the run's first two characters may stand (or, with pFolds, a
/// character that folds to ASCII), two bits of the mask per place. Reads nine characters (eight without a second).
class TPlaceFinder {
public:
    TPlaceFinder(std::wstring_view pLowerRun, bool pFolds) noexcept
        : fFirst(pLowerRun.front()), fFirstCase(CaseBit(fFirst)), fFirstValue(Spread(fFirst)),
          // Without a second character every place passes its test: all bits set stay all set.
          fSecondCase(pLowerRun.size() > 1 ? CaseBit(pLowerRun[1]) : _mm_set1_epi16(-1)),
          fSecondValue(pLowerRun.size() > 1 ? Spread(pLowerRun[1]) : _mm_set1_epi16(-1)), fFolds(pFolds)
    {
    }
    uint32_t At(const wchar_t* pAt) const noexcept
    {
        const __m128i text = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pAt));
        const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pAt + 1));
        __m128i found = _mm_and_si128(_mm_cmpeq_epi16(_mm_or_si128(text, fFirstCase), fFirstValue),
                                      _mm_cmpeq_epi16(_mm_or_si128(next, fSecondCase), fSecondValue));
        // The four characters that fold to ASCII lie from U+0130 on, which most vectors of a name lack.
        if (fFolds && _mm_movemask_epi8(_mm_cmpeq_epi16(_mm_subs_epu16(text, _mm_set1_epi16(0x12F)),
                                                        _mm_setzero_si128())) != 0xFFFF) {
            const __m128i dotted = _mm_cmpeq_epi16(text, _mm_set1_epi16(0x130));
            const __m128i dotless = _mm_cmpeq_epi16(text, _mm_set1_epi16(0x131));
            const __m128i longS = _mm_cmpeq_epi16(text, _mm_set1_epi16(0x17F));
            const __m128i kelvin = _mm_cmpeq_epi16(text, _mm_set1_epi16(0x212A));
            found = _mm_or_si128(found, _mm_or_si128(_mm_or_si128(dotted, dotless), _mm_or_si128(longS, kelvin)));
        }
        return static_cast<uint32_t>(_mm_movemask_epi8(found));
    }
    /// The same for the one place pAt.
    bool IsPlace(const wchar_t* pAt) const noexcept
    {
        return AsciiLower(*pAt) == fFirst || (fFolds && FoldsToAscii(*pAt));
    }

private:
    /// A letter is sought with its case bit set, which also lets through a few characters that are no letters.
    static __m128i CaseBit(wchar_t pLower) noexcept
    {
        return _mm_set1_epi16(pLower >= L'a' && pLower <= L'z' ? 0x20 : 0);
    }
    static __m128i Spread(wchar_t pCharacter) noexcept { return _mm_set1_epi16(static_cast<short>(pCharacter)); }

    wchar_t fFirst;
    __m128i fFirstCase;
    __m128i fFirstValue;
    __m128i fSecondCase;
    __m128i fSecondValue;
    bool fFolds;
};

/// Calls pVisit with every place of [pAt, pEnd) where the run's first character, in either case, or a character that
/// folds to one of the run's may stand, front to back, until it answers False. Places that the run would pass pEnd
/// are left to pVisit to rule out.
template <class TVisit>
void ForEachPlace(const wchar_t* pAt, const wchar_t* pEnd, std::wstring_view pLowerRun, TVisit&& pVisit) noexcept
{
    const TPlaceFinder finder(pLowerRun, FoldsIntoRun(pLowerRun));
    // Visits the places of a mask of two bits per place from pFrom on; False when pVisit said to end.
    const auto visit = [&pVisit](const wchar_t* pFrom, uint32_t pPlaces) {
        while (pPlaces != 0) {
            const int bit = __builtin_ctz(pPlaces);
            if (!pVisit(pFrom + bit / 2))
                return false;
            pPlaces &= ~(uint32_t{3} << bit);
        }
        return true;
    };
    const wchar_t* at = pAt;
    for (; pEnd - at >= 17; at += 16)
        if (const uint32_t places = finder.At(at) | (finder.At(at + 8) << 16); places != 0 && !visit(at, places))
            return;
    if (pEnd - at >= 9) {
        if (!visit(at, finder.At(at)))
            return;
        at += 8;
    }
    if (at == pEnd)
        return;
    if (pEnd - pAt >= 9) {
        // The last eight places but one, of which those before at were visited; then the last place.
        const wchar_t* last = pEnd - 9;
        const auto seen = static_cast<uint32_t>(at - last);
        if (!visit(last, finder.At(last) & ~((uint32_t{1} << (2 * seen)) - 1)))
            return;
        at = pEnd - 1;
    }
    for (; at < pEnd; ++at)
        if (finder.IsPlace(at) && !pVisit(at))
            return;
}

void ScanGroup(const std::wstring_view* pNames, size_t pCount, std::wstring_view pLowerRun, uint8_t* pMarks) noexcept
{
    TGroupScan scan(pNames, pCount, pLowerRun, pMarks);
    ForEachPlace(pNames[0].data(), pNames[pCount - 1].data() + pNames[pCount - 1].size(), pLowerRun,
                 [&scan](const wchar_t* pAt) {
                     scan.Visit(pAt);
                     return !scan.Done();
                 });
}

} // namespace

bool TNamePrefilter::HoldsOrUnsure(std::wstring_view pText, std::wstring_view pLowerRun) noexcept
{
    if (pText.empty())
        return false;
    if (pLowerRun.empty())
        return std::any_of(pText.begin(), pText.end(), FoldsToAscii);
    const wchar_t* const end = pText.data() + pText.size();
    bool holds = false;
    ForEachPlace(pText.data(), end, pLowerRun, [&](const wchar_t* pAt) {
        holds = *pAt >= 0x80 || RunAt(pAt, end, pLowerRun);
        return !holds;
    });
    return holds;
}

void TNamePrefilter::FindPlaces(std::wstring_view pText, std::wstring_view pLowerRun,
                                std::vector<const wchar_t*>& pPlaces)
{
    if (pText.empty() || pLowerRun.empty())
        return;
    const wchar_t* const end = pText.data() + pText.size();
    ForEachPlace(pText.data(), end, pLowerRun, [&](const wchar_t* pAt) {
        if (*pAt >= 0x80 || RunAt(pAt, end, pLowerRun))
            pPlaces.push_back(pAt);
        return true;
    });
}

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
