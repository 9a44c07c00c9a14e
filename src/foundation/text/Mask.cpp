/*
 * Compiles a ";" list of file-name masks into rows of bits and runs them over a name as one
 * automaton. The constructor folds each mask and lays them all end to end as numbered positions; a
 * match starts from the start bits, moves them on character by character and at the end looks for
 * an accept bit. Start, Continue and Accepts do the same work in portions, with the bits kept in a
 * TState. A TMask is only read after construction, which lets the cache behind PathMatchesMask
 * share one instance between threads.
 */
#include "foundation/text/Mask.h"

#include "platform/runtime/Locks.h"
#include "platform/runtime/TextCase.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <shared_mutex>

namespace zub {

namespace {

const std::array<wchar_t, 65536>& UpperCaseTable()
{
    // One call folds every character; CharUpperBuffW maps one code unit to one, as the shell's matcher does.
    static const std::array<wchar_t, 65536> table = [] {
        std::array<wchar_t, 65536> result{};
        for (size_t index = 0; index < result.size(); ++index)
            result[index] = static_cast<wchar_t>(index);
        // The call begins at index 1 and converts the other 65535 entries in place, so character 0
        // keeps its own value.
        CharUpperBuffW(result.data() + 1, static_cast<DWORD>(result.size() - 1));
        return result;
    }();
    return table;
}

/// One mask of a ";" list, folded, its runs of "*" made one and a final "*.*" made "*".
std::wstring CompileAlternative(std::wstring_view pMask)
{
    // CloseStars steps over one "*" only, so two adjacent stars must never reach the automaton;
    // "a**b" becomes "A*B" here.
    std::wstring result;
    for (wchar_t c : pMask) {
        if (c == L'*' && !result.empty() && result.back() == L'*')
            continue;
        result += FoldMaskCharacter(c);
    }
    if (result.ends_with(L"*.*")) {
        // Dropping two characters leaves the first "*" of the ending: "A.*.*" becomes "A.*", and
        // "*.*" becomes "*".
        result.resize(result.size() - 2);
    }
    return result;
}

void SetBit(std::vector<uint64_t>& pBits, size_t pWordOffset, size_t pPosition)
{
    // Position 70 is bit 6 of the second word of the row that starts at pWordOffset.
    pBits[pWordOffset + pPosition / 64] |= uint64_t{1} << (pPosition % 64);
}

/// The masks that PathMatchesMask met last, compiled, so that matching many names against one mask text compiles
/// it once. A look-up that finds its mask allocates nothing.
class TCompiledMasks {
public:
    // The mask is compiled between the two locks, so that other threads can go on matching
    // meanwhile. Two threads that miss the same text may both store it; the entries are equal and
    // the first is found. The shared pointer keeps a mask alive for its user after its entry has
    // been replaced.
    std::shared_ptr<const TMask> Find(std::wstring_view pMask)
    {
        {
            const std::shared_lock lock(fLock);
            for (const TEntry& entry : fEntries)
                if (entry.Text == pMask)
                    return entry.Mask;
        }
        // Entries are stored under the text as the caller gave it, not the converted one, since
        // the next look-up compares with that text.
        const bool convert = pMask.find(L"*.*") != std::wstring_view::npos;
        auto mask = std::make_shared<const TMask>(convert ? ConvertMaskForPathMatchSpec(pMask) : std::wstring(pMask));
        const std::unique_lock lock(fLock);
        // Once 16 entries exist, they are replaced in turn, the oldest first: the 17th mask takes
        // slot 0, the 18th slot 1.
        if (fEntries.size() < cCapacity)
            fEntries.push_back({std::wstring(pMask), mask});
        else
            fEntries[fNextReplaced++ % cCapacity] = {std::wstring(pMask), mask};
        return mask;
    }

private:
    static constexpr size_t cCapacity = 16;
    struct TEntry {
        std::wstring Text;
        std::shared_ptr<const TMask> Mask;
    };
    TSlimLock fLock;
    std::vector<TEntry> fEntries;
    size_t fNextReplaced = 0;
};

TCompiledMasks& CompiledMasks()
{
    static TCompiledMasks masks;
    return masks;
}

} // namespace

wchar_t FoldMaskCharacter(wchar_t pChar) noexcept
{
    if (pChar < 128)
        return AsciiUpper(pChar);
    return UpperCaseTable()[pChar];
}

// Every character of a mask takes one position, and one more marks its end. The end position is
// neither star nor literal, so a state there dies with the next character and cannot run into the
// mask that follows.
TMask::TMask(std::wstring_view pMask)
{
    // As the shell does: a mask starts at the beginning and after every ";" that is not the last character.
    std::vector<std::wstring> alternatives;
    // "a;" gives one mask, because start is then past the end, while "a;;b" gives three, the
    // middle one empty and matching only an empty name.
    for (size_t start = 0; start < pMask.size();) {
        size_t end = pMask.find(L';', start);
        if (end == std::wstring_view::npos)
            end = pMask.size();
        std::wstring_view alternative = pMask.substr(start, end - start);
        while (alternative.starts_with(L' '))
            alternative.remove_prefix(1);
        // No name on Windows ends in a blank: one before the ";" only made the mask match nothing.
        while (alternative.ends_with(L' '))
            alternative.remove_suffix(1);
        alternatives.push_back(CompileAlternative(alternative));
        start = end + 1;
    }
    // An empty mask text leaves fWords at 0, which Matches and Start test before they touch any
    // row.
    if (alternatives.empty())
        return;

    // "*.c;ab" needs 4 + 3 = 7 positions and so one word; 65 positions need two.
    size_t positions = 0;
    for (const std::wstring& alternative : alternatives)
        positions += alternative.size() + 1;
    fWords = (positions + 63) / 64;
    fStartBits.assign(fWords, 0);
    fAcceptBits.assign(fWords, 0);
    fStarBits.assign(fWords, 0);
    fAnyCharBits.assign(fWords, 0);

    std::vector<std::pair<wchar_t, size_t>> literals;
    size_t base = 0;
    for (const std::wstring& alternative : alternatives) {
        SetBit(fStartBits, 0, base);
        for (size_t index = 0; index < alternative.size(); ++index) {
            const wchar_t c = alternative[index];
            if (c == L'*')
                SetBit(fStarBits, 0, base + index);
            else if (c == L'?')
                SetBit(fAnyCharBits, 0, base + index);
            else
                literals.emplace_back(c, base + index);
        }
        base += alternative.size();
        SetBit(fAcceptBits, 0, base);
        ++base;
    }

    // Sorting brings the positions of one character together, so that it gets a single row, and
    // creates the rows in character order, which the binary search in CharacterRow over fWideRows
    // relies on.
    std::ranges::sort(literals);
    for (size_t index = 0; index < literals.size(); ++index) {
        const wchar_t c = literals[index].first;
        if (index == 0 || literals[index - 1].first != c) {
            // The row number is taken before fRows grows, so it is the index of the row about to
            // be added.
            const auto row = static_cast<uint16_t>(fRows.size() / fWords);
            fRows.resize(fRows.size() + fWords, 0);
            if (c < 128)
                fAsciiRow[c] = static_cast<uint16_t>(row + 1);
            else
                fWideRows.emplace_back(c, row);
        }
        // The row in work is the last one, as the literals come sorted by character.
        SetBit(fRows, fRows.size() - fWords, literals[index].second);
    }
}

// A null result means that no mask holds this character as a literal; it can then be taken only by
// "?" or "*".
const uint64_t* TMask::CharacterRow(wchar_t pFolded) const noexcept
{
    if (pFolded < 128) {
        const uint16_t row = fAsciiRow[pFolded];
        return row ? fRows.data() + (row - 1) * fWords : nullptr;
    }
    const auto found = std::ranges::lower_bound(fWideRows, pFolded, {}, &std::pair<wchar_t, uint16_t>::first);
    if (found == fWideRows.end() || found->first != pFolded)
        return nullptr;
    return fRows.data() + found->second * fWords;
}

void TMask::CloseStars(uint64_t* pBits) const noexcept
{
    // Sets the position after each active "*", as a star may match nothing: for "A*" the state {1}
    // becomes {1, 2}, and 2 is the end. A star in bit 63 carries into bit 0 of the next word.
    uint64_t carry = 0;
    for (size_t word = 0; word < fWords; ++word) {
        const uint64_t stars = pBits[word] & fStarBits[word];
        pBits[word] |= (stars << 1) | carry;
        carry = stars >> 63;
    }
}

bool TMask::Advance(std::wstring_view pText, uint64_t*& pState, uint64_t*& pNext) const noexcept
{
    // pState holds every position the mask can be in. A character moves each literal or "?" position that accepts
    // it one on, and a "*" position stays; after each step a "*" may also be left without consuming.
    for (wchar_t c : pText) {
        // Example with "A*" and the name "ab": {0} moves on "A" to {1} and closes to {1, 2}; on
        // "B" the star keeps 1 and closes to {1, 2} again, and 2 accepts.
        const uint64_t* row = CharacterRow(FoldMaskCharacter(c));
        uint64_t carry = 0;
        uint64_t alive = 0;
        for (size_t word = 0; word < fWords; ++word) {
            const uint64_t accepting = fAnyCharBits[word] | (row ? row[word] : 0);
            const uint64_t moving = pState[word] & ~fStarBits[word] & accepting;
            pNext[word] = (moving << 1) | carry | (pState[word] & fStarBits[word]);
            carry = moving >> 63;
            alive |= pNext[word];
        }
        // No position is left, so no further text can match, and the rest of the name need not be
        // read.
        if (!alive)
            return false;
        CloseStars(pNext);
        // The pointers trade places instead of the rows being copied; afterwards pState names the
        // current row, whichever buffer that is.
        std::swap(pState, pNext);
    }
    return true;
}

bool TMask::AcceptsBits(const uint64_t* pState) const noexcept
{
    for (size_t word = 0; word < fWords; ++word)
        if (pState[word] & fAcceptBits[word])
            return true;
    return false;
}

bool TMask::Run(std::wstring_view pName, uint64_t* pState, uint64_t* pNext) const noexcept
{
    std::copy_n(fStartBits.begin(), fWords, pState);
    CloseStars(pState);
    return Advance(pName, pState, pNext) && AcceptsBits(pState);
}

TMask::TState TMask::Start() const noexcept
{
    // A mask with no positions, or with more than fit into fBits, gives an unusable state, for
    // which Accepts, IsDead and AcceptsAnyRest are all false.
    TState state;
    if (fWords == 0 || fWords > cStackWords)
        return state;
    state.fUsable = true;
    state.fAlive = true;
    std::copy_n(fStartBits.begin(), fWords, state.fBits.begin());
    CloseStars(state.fBits.data());
    return state;
}

TMask::TState TMask::Continue(const TState& pState, std::wstring_view pText) const noexcept
{
    if (!pState.fUsable || !pState.fAlive)
        return pState;
    TState result;
    result.fUsable = true;
    std::array<uint64_t, cStackWords> state = pState.fBits, next;
    uint64_t* current = state.data();
    uint64_t* spare = next.data();
    result.fAlive = Advance(pText, current, spare);
    // After an odd number of characters the result lies in the second buffer, so it is copied from
    // current and not from state.
    if (result.fAlive)
        std::copy_n(current, fWords, result.fBits.begin());
    return result;
}

bool TMask::Accepts(const TState& pState) const noexcept
{
    return pState.fUsable && pState.fAlive && AcceptsBits(pState.fBits.data());
}

bool TMask::AcceptsAnyRest(const TState& pState) const noexcept
{
    if (!pState.fUsable || !pState.fAlive)
        return false;
    // A "*" that the state holds and that is followed by a mask's end takes any rest.
    for (size_t word = 0; word < fWords; ++word) {
        const uint64_t stars = pState.fBits[word] & fStarBits[word];
        // Bit n is set when position n + 1 is a mask's end; the top bit of a word comes from bit 0
        // of the next word.
        const uint64_t nextAccepts =
            (fAcceptBits[word] >> 1) | (word + 1 < fWords ? fAcceptBits[word + 1] << 63 : uint64_t{0});
        if (stars & nextAccepts)
            return true;
    }
    return false;
}

bool TMask::Matches(std::wstring_view pName) const noexcept
{
    if (fWords == 0)
        return false;
    // Up to 512 positions run on the stack, up to 32768 in the thread's scratch rows, and longer
    // masks on the heap, where a failed allocation counts as no match.
    if (fWords <= cStackWords) {
        std::array<uint64_t, cStackWords> state, next;
        return Run(pName, state.data(), next.data());
    }
    if (fWords <= cScratchWords) {
        // Trivial, so safe as thread-local data; every thread that matches long masks keeps one.
        thread_local std::array<uint64_t, 2 * cScratchWords> scratch;
        return Run(pName, scratch.data(), scratch.data() + cScratchWords);
    }
    try {
        std::vector<uint64_t> state(fWords), next(fWords);
        return Run(pName, state.data(), next.data());
    } catch (const std::bad_alloc&) {
        return false;
    }
}

std::wstring ConvertMaskForPathMatchSpec(std::wstring_view pMask)
{
    // "*.*" becomes "*.*.*", which TMask shortens to "*.*" with a literal dot; unconverted, it
    // would be shortened to "*" and match names without a dot as well.
    if (pMask.size() >= 3 && EndsText(pMask, L"*.*"))
        return std::wstring(pMask) + L".*";
    return std::wstring(pMask);
}

bool PathMatchesMask(std::wstring_view pFileName, std::wstring_view pMask)
{
    // As a plain mask "*." demands a dot at the end, so names without a dot are accepted here;
    // "readme." still goes through the automaton.
    if (pMask == L"*." && pFileName.find(L'.') == std::wstring_view::npos)
        return true;
    return CompiledMasks().Find(pMask)->Matches(pFileName);
}

} // namespace zub
