// File-name masks as the shell reads them: "*" and "?", several masks separated by ";", case ignored.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zub {

/// A mask compiled once and matched against many names, also from several threads at a time.
///
/// Rules: "*" matches any run of characters, "?" exactly one; ";" separates masks, and blanks at the start and the
/// end of each are skipped; case is ignored for every letter, not only ASCII. A mask that ends in "*.*" takes that
/// ending for any rest, so "*.*" matches every name and "*.*.*" every name with a dot. Matching runs the mask as a
/// bit-parallel automaton: time linear in the name, no backtracking, and no allocation for masks of up to 32767
/// positions.
class TMask {
    static constexpr size_t cStackWords = 8;

public:
    /// Where the automaton stands after the first part of a text, so that texts that share that part (the paths of
    /// one folder's entries) are matched by running only the rest of each.
    class TState {
    public:
        /// False for a mask of more than 512 positions, whose texts are matched whole.
        bool IsUsable() const noexcept { return fUsable; }

    private:
        friend class TMask;
        std::array<uint64_t, cStackWords> fBits{};
        bool fUsable = false;
        bool fAlive = false;
    };

    explicit TMask(std::wstring_view pMask);
    bool Matches(std::wstring_view pName) const noexcept;
    bool IsEmpty() const noexcept { return fStartBits.empty(); }

    /// The state before any text. Matches(A + B) is Accepts(Continue(Continue(Start(), A), B)).
    TState Start() const noexcept;
    TState Continue(const TState& pState, std::wstring_view pText) const noexcept;
    /// The text so far matches.
    bool Accepts(const TState& pState) const noexcept;
    /// No text that goes on from here matches.
    static bool IsDead(const TState& pState) noexcept { return pState.fUsable && !pState.fAlive; }
    /// Every text that goes on from here matches: a mask's last "*" has been reached.
    bool AcceptsAnyRest(const TState& pState) const noexcept;

private:
    using TBits = std::vector<uint64_t>;
    /// Up to 32768 positions, more than any path holds, a thread's scratch rows serve.
    static constexpr size_t cScratchWords = 512;

    const uint64_t* CharacterRow(wchar_t pFolded) const noexcept;
    bool Run(std::wstring_view pName, uint64_t* pState, uint64_t* pNext) const noexcept;
    void CloseStars(uint64_t* pBits) const noexcept;
    /// Moves pState over pText, using pNext as the second row; False once no position is left.
    bool Advance(std::wstring_view pText, uint64_t*& pState, uint64_t*& pNext) const noexcept;
    bool AcceptsBits(const uint64_t* pState) const noexcept;

    /// A position is a state of the automaton: how much of one mask has been consumed.
    size_t fWords = 0;
    TBits fStartBits, fAcceptBits, fStarBits, fAnyCharBits;
    /// One bit row per distinct character of the masks, fWords words each.
    TBits fRows;
    std::array<uint16_t, 128> fAsciiRow{};               // row + 1 of an ASCII character, 0 for none
    std::vector<std::pair<wchar_t, uint16_t>> fWideRows; // sorted by character
};

/// The text holds "*" or "?".
inline bool HasMaskWildcards(std::wstring_view pText) noexcept
{
    return pText.find_first_of(L"*?") != std::wstring_view::npos;
}

/// The shell's upper case of a character, the same for every user.
wchar_t FoldMaskCharacter(wchar_t pChar) noexcept;

/// A mask ending in "*.*" (any case) gets ".*" appended, so that it needs a dot; any other mask is unchanged.
std::wstring ConvertMaskForPathMatchSpec(std::wstring_view pMask);
/// "*." matches names without a dot (and names ending in one); a mask holding "*.*" is converted first. The last
/// masks met stay compiled, so a mask text used again allocates nothing.
bool PathMatchesMask(std::wstring_view pFileName, std::wstring_view pMask);

} // namespace zub
