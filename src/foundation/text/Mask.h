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
public:
    explicit TMask(std::wstring_view pMask);
    bool Matches(std::wstring_view pName) const noexcept;
    bool IsEmpty() const noexcept { return fStartBits.empty(); }

private:
    using TBits = std::vector<uint64_t>;
    static constexpr size_t cStackWords = 8;
    /// Up to 32768 positions, more than any path holds, a thread's scratch rows serve.
    static constexpr size_t cScratchWords = 512;

    const uint64_t* CharacterRow(wchar_t pFolded) const noexcept;
    bool Run(std::wstring_view pName, uint64_t* pState, uint64_t* pNext) const noexcept;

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
