/*
 * Wraps the PCRE2 library for UTF-16 text. The TRegEx constructor compiles a pattern once and
 * keeps the code, the match settings and the group names in TImpl; matching then goes through
 * TImpl::Execute, which turns library errors into exceptions. RunMatch builds a TRegExMatch with
 * all groups on top of it, while IsMatch asks for a yes or no and reuses a block per thread.
 * Matches, Split and Replace walk the subject with Match followed by NextMatch, so the rules for
 * empty matches live in NextMatch. Before a match the subject is turned into valid UTF-16 of equal
 * length, since Execute switches the library's own check off.
 */
#include "platform/runtime/RegEx.h"

#include <pcre2.h>

#include <cwctype>

namespace zub {

namespace {

constexpr uint32_t cDefaultMatchLimit = 1'000'000;
// Kibibytes of backtracking memory one interpreted match may use.
constexpr uint32_t cHeapLimit = 64 * 1024;
constexpr wchar_t cReplacementCharacter = 0xFFFD;

// The casts between wchar_t and the library's 16-bit units below rely on both having the same
// size; elsewhere wchar_t may be four bytes, and the build must stop there.
static_assert(sizeof(wchar_t) == sizeof(PCRE2_UCHAR16));

PCRE2_SPTR16 Units(std::wstring_view pText) noexcept
{
    return reinterpret_cast<PCRE2_SPTR16>(pText.data());
}

// The library returns a negative number when it does not know the code or the buffer is too small;
// the bare number is reported then.
std::wstring LibraryMessage(int pErrorCode)
{
    std::array<PCRE2_UCHAR16, 256> buffer{};
    const int length = pcre2_get_error_message(pErrorCode, buffer.data(), buffer.size());
    if (length < 0)
        return L"regular expression error " + std::to_wstring(pErrorCode);
    return std::wstring(reinterpret_cast<const wchar_t*>(buffer.data()), static_cast<size_t>(length));
}

bool IsHigh(wchar_t pUnit) noexcept
{
    return pUnit >= 0xD800 && pUnit <= 0xDBFF;
}
bool IsLow(wchar_t pUnit) noexcept
{
    return pUnit >= 0xDC00 && pUnit <= 0xDFFF;
}

/// pSubject as valid UTF-16 of the same length: a lone surrogate becomes U+FFFD in pBuffer, so that the library
/// can skip its own check and offsets keep their meaning.
std::wstring_view ValidUtf16(std::wstring_view pSubject, std::wstring& pBuffer)
{
    // The mask keeps the top five bits, which are the same for D800 to DFFF: 0xDC41 & 0xF800 gives
    // 0xD800, so high and low halves are both found.
    const auto isSurrogate = [](wchar_t pUnit) { return (pUnit & 0xF800) == 0xD800; };
    // Text without surrogates, the usual case, leaves here without a copy.
    auto first = std::find_if(pSubject.begin(), pSubject.end(), isSurrogate);
    if (first == pSubject.end())
        return pSubject;
    bool repaired = false;
    for (size_t i = static_cast<size_t>(first - pSubject.begin()); i < pSubject.size(); ++i) {
        const wchar_t unit = pSubject[i];
        if (!isSurrogate(unit))
            continue;
        // A high half followed by a low half is a valid pair; both units are skipped so that the
        // low one is not taken for a lone one in the next round.
        if (IsHigh(unit) && i + 1 < pSubject.size() && IsLow(pSubject[i + 1])) {
            ++i;
            continue;
        }
        // The copy is made at the first lone surrogate. The loop goes on reading pSubject, so
        // earlier repairs do not influence how later units are judged.
        if (!repaired) {
            pBuffer.assign(pSubject);
            repaired = true;
        }
        pBuffer[i] = cReplacementCharacter;
    }
    // The view may point into pBuffer, so the caller must keep pBuffer alive and unchanged while
    // it uses the result.
    return repaired ? std::wstring_view(pBuffer) : pSubject;
}

/// The offset of the character boundary at or after pOffset.
size_t CharacterStart(std::wstring_view pSubject, size_t pOffset) noexcept
{
    // An offset between the two halves of a pair moves past the low half, because the library must
    // not start inside a character once its UTF check is off. With a pair at offsets 3 and 4,
    // offset 4 becomes 5 and offset 3 stays.
    if (pOffset > 0 && pOffset < pSubject.size() && IsLow(pSubject[pOffset]) && IsHigh(pSubject[pOffset - 1]))
        return pOffset + 1;
    return pOffset;
}

// Owns a match data block with room for every group of the pattern. Copying is deleted because two
// owners would free the block twice.
struct TMatchData {
    explicit TMatchData(const pcre2_code* pCode) : fData(pcre2_match_data_create_from_pattern(pCode, nullptr))
    {
        if (!fData)
            throw std::bad_alloc();
    }
    TMatchData(const TMatchData&) = delete;
    TMatchData& operator=(const TMatchData&) = delete;
    ~TMatchData() { pcre2_match_data_free(fData); }
    pcre2_match_data* fData;
};

void WINAPI FreeThreadMatchData(void* pData)
{
    pcre2_match_data_free(static_cast<pcre2_match_data*>(pData));
}

/// One match data block per thread for the tests that need no groups: making one per call would cost more than
/// matching a file name. It lives in a fiber-local slot, whose callback frees it when the thread ends.
pcre2_match_data* ThreadMatchData()
{
    // The slot is allocated once for the process and shared by all threads, each of which sees its
    // own value in it. When no slot is to be had, IsMatch falls back to a block per call.
    static const DWORD cSlot = FlsAlloc(FreeThreadMatchData);
    if (cSlot == FLS_OUT_OF_INDEXES)
        return nullptr;
    auto* data = static_cast<pcre2_match_data*>(FlsGetValue(cSlot));
    if (!data) {
        // One pair is enough: a match that has more groups than pairs still reports success.
        data = pcre2_match_data_create(1, nullptr);
        // A block that could not be stored would have no owner to free it at thread end, so it is
        // released at once.
        if (data && !FlsSetValue(cSlot, data)) {
            pcre2_match_data_free(data);
            return nullptr;
        }
    }
    return data;
}

} // namespace

// What a compiled expression needs for matching. Execute reads it without changing it and writes
// its result into the caller's match data, which is why threads can share one expression but not
// one match data block.
struct TRegEx::TImpl {
    std::wstring fPattern;
    TRegExOption fOptions = TRegExOption::None;
    pcre2_code* fCode = nullptr;
    pcre2_match_context* fMatchContext = nullptr;
    bool fJit = false;
    uint32_t fMatchLimit = cDefaultMatchLimit;
    size_t fCaptureCount = 0;
    // Shared with the matches made from it, so a match can still look up groups by name after its
    // expression is gone.
    std::shared_ptr<std::vector<std::pair<std::wstring, size_t>>> fNames =
        std::make_shared<std::vector<std::pair<std::wstring, size_t>>>();

    /// Runs one match of pSubject, which must be valid UTF-16; the library's result code.
    int Execute(std::wstring_view pSubject, size_t pStart, uint32_t pFlags, pcre2_match_data* pData) const
    {
        // NotEmpty is no compile flag; it acts here, on each match, and therefore holds for
        // IsMatch as well as for RunMatch.
        if (HasOption(fOptions, TRegExOption::NotEmpty))
            pFlags |= PCRE2_NOTEMPTY;
        // Skipping the check spares a scan of the whole subject on each call, but makes valid
        // UTF-16 a hard precondition: callers pass the result of ValidUtf16 and a start from
        // CharacterStart.
        pFlags |= PCRE2_NO_UTF_CHECK;
        int rc = pcre2_match(fCode, Units(pSubject), pSubject.size(), pStart, pFlags, pData, fMatchContext);
        // Machine code runs on a small fixed stack; the interpreter, bounded by the heap limit, tries again.
        if (rc == PCRE2_ERROR_JIT_STACKLIMIT)
            rc = pcre2_match(fCode, Units(pSubject), pSubject.size(), pStart, pFlags | PCRE2_NO_JIT, pData,
                             fMatchContext);
        // Not finding a match is an ordinary result; other negative codes, such as an exceeded
        // match or heap limit, become exceptions. Callers thus see either PCRE2_ERROR_NOMATCH or a
        // value of zero or more.
        if (rc < 0 && rc != PCRE2_ERROR_NOMATCH)
            throw ERegularExpressionError(LibraryMessage(rc));
        return rc;
    }

    // Also runs when the TRegEx constructor throws halfway, with one or both pointers still null;
    // the library's free functions accept null.
    ~TImpl()
    {
        pcre2_match_context_free(fMatchContext);
        pcre2_code_free(fCode);
    }
};

const std::wstring& TRegExMatch::Value() const noexcept
{
    return Group(size_t{0}).Value;
}

const TRegExGroup& TRegExMatch::Group(size_t pNumber) const noexcept
{
    // One unsuccessful group stands in for all missing ones, so the returned reference stays valid
    // and callers need no null check.
    static const TRegExGroup cMissing;
    return pNumber < fGroups.size() ? fGroups[pNumber] : cMissing;
}

const TRegExGroup& TRegExMatch::Group(std::wstring_view pName) const noexcept
{
    // A name may stand for several groups (with (?J)); the first one that took part counts.
    const TRegExGroup* found = nullptr;
    // A result without a match has no name table. The number fGroups.size() is one past the last
    // group, so asking for it yields the missing group.
    if (!fNames)
        return Group(fGroups.size());
    for (const auto& [name, number] : *fNames) {
        if (name != pName)
            continue;
        const TRegExGroup& group = Group(number);
        if (group.Success)
            return group;
        // Remembers the first group of that name in case none of them took part.
        if (!found)
            found = &group;
    }
    return found ? *found : Group(fGroups.size());
}

TRegEx::TRegEx(std::wstring_view pPattern, TRegExOption pOptions) : fImpl(std::make_unique<TImpl>())
{
    fImpl->fPattern.assign(pPattern);
    fImpl->fOptions = pOptions;

    // UTF makes the library treat surrogate pairs as one character; UCP lets \w, \d and \b follow
    // Unicode properties instead of ASCII.
    uint32_t flags = PCRE2_UTF | PCRE2_UCP;
    if (HasOption(pOptions, TRegExOption::IgnoreCase))
        flags |= PCRE2_CASELESS;
    if (HasOption(pOptions, TRegExOption::MultiLine))
        flags |= PCRE2_MULTILINE;
    if (HasOption(pOptions, TRegExOption::ExplicitCapture))
        flags |= PCRE2_NO_AUTO_CAPTURE;
    if (HasOption(pOptions, TRegExOption::SingleLine))
        flags |= PCRE2_DOTALL;
    if (HasOption(pOptions, TRegExOption::IgnorePatternSpace))
        flags |= PCRE2_EXTENDED;

    pcre2_compile_context* context = pcre2_compile_context_create(nullptr);
    if (!context)
        throw std::bad_alloc();
    // Windows text breaks lines with CR LF; a lone CR or LF counts too.
    pcre2_set_newline(context, PCRE2_NEWLINE_ANYCRLF);
    int errorCode = 0;
    PCRE2_SIZE errorOffset = 0;
    fImpl->fCode = pcre2_compile(Units(pPattern), pPattern.size(), flags, &errorCode, &errorOffset, context);
    // The context is needed for the compile call alone and is freed before the result is tested,
    // so the throw below does not leak it.
    pcre2_compile_context_free(context);
    if (!fImpl->fCode)
        throw ERegularExpressionError(LibraryMessage(errorCode) + L" at offset " + std::to_wstring(errorOffset));

    // Where the platform forbids machine code the interpreter serves; the results are the same.
    if (HasOption(pOptions, TRegExOption::Compiled))
        fImpl->fJit = pcre2_jit_compile(fImpl->fCode, PCRE2_JIT_COMPLETE) == 0;

    // The limits sit in the match context, not in the compiled code, so SetMatchLimit can change
    // them without compiling again.
    fImpl->fMatchContext = pcre2_match_context_create(nullptr);
    if (!fImpl->fMatchContext)
        throw std::bad_alloc();
    pcre2_set_match_limit(fImpl->fMatchContext, fImpl->fMatchLimit);
    pcre2_set_heap_limit(fImpl->fMatchContext, cHeapLimit);

    uint32_t captures = 0;
    pcre2_pattern_info(fImpl->fCode, PCRE2_INFO_CAPTURECOUNT, &captures);
    fImpl->fCaptureCount = captures;

    uint32_t nameCount = 0;
    uint32_t entrySize = 0;
    PCRE2_SPTR16 table = nullptr;
    pcre2_pattern_info(fImpl->fCode, PCRE2_INFO_NAMECOUNT, &nameCount);
    // Entries have one fixed width in code units, set by the longest name. With a width of 6,
    // entry 2 starts 12 units into the table.
    pcre2_pattern_info(fImpl->fCode, PCRE2_INFO_NAMEENTRYSIZE, &entrySize);
    pcre2_pattern_info(fImpl->fCode, PCRE2_INFO_NAMETABLE, &table);
    for (uint32_t i = 0; i < nameCount; ++i) {
        // Each entry: the group number in one code unit, then the name ended by a zero.
        const PCRE2_SPTR16 entry = table + static_cast<size_t>(i) * entrySize;
        fImpl->fNames->emplace_back(reinterpret_cast<const wchar_t*>(entry + 1), static_cast<size_t>(entry[0]));
    }
}

// The destructor and the moves are defined here because unique_ptr needs the complete TImpl, which
// the header merely declares.
TRegEx::~TRegEx() = default;
// Leaves the source without an implementation; it may then be assigned to or destroyed, but not
// used for matching.
TRegEx::TRegEx(TRegEx&&) noexcept = default;
TRegEx& TRegEx::operator=(TRegEx&&) noexcept = default;

const std::wstring& TRegEx::Pattern() const noexcept
{
    return fImpl->fPattern;
}

TRegExOption TRegEx::Options() const noexcept
{
    return fImpl->fOptions;
}

bool TRegEx::IsJitCompiled() const noexcept
{
    // False when Compiled was not asked for and also when the library could not produce machine
    // code.
    return fImpl->fJit;
}

size_t TRegEx::CaptureCount() const noexcept
{
    return fImpl->fCaptureCount;
}

uint32_t TRegEx::MatchLimit() const noexcept
{
    return fImpl->fMatchLimit;
}

void TRegEx::SetMatchLimit(uint32_t pLimit)
{
    // The limit is kept twice: this copy answers MatchLimit, the one in the context is what the
    // library obeys. Both must change together.
    fImpl->fMatchLimit = pLimit;
    pcre2_set_match_limit(fImpl->fMatchContext, pLimit);
}

TRegExMatch TRegEx::RunMatch(std::wstring_view pSubject, size_t pStart, uint32_t pExtraFlags) const
{
    TRegExMatch result;
    pStart = CharacterStart(pSubject, pStart);
    // A start equal to the size is allowed, since a pattern such as $ or x* can match the empty
    // text at the end. Beyond it the answer is a plain failure, not an exception.
    if (pStart > pSubject.size())
        return result;

    std::wstring repaired;
    const std::wstring_view subject = ValidUtf16(pSubject, repaired);
    TMatchData data(fImpl->fCode);
    const int rc = fImpl->Execute(subject, pStart, pExtraFlags, data.fData);
    if (rc == PCRE2_ERROR_NOMATCH)
        return result;

    const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(data.fData);
    // Groups are sized by the pattern, not by the result. For (a)|(b)|(c) on "b" the library
    // returns 3: groups 0 and 2 are filled, group 1 is unset, and group 3 lies past the result
    // code, yet GroupCount is 4.
    result.fGroups.resize(fImpl->fCaptureCount + 1);
    for (size_t i = 0; i < result.fGroups.size() && i < static_cast<size_t>(rc); ++i) {
        const PCRE2_SIZE begin = ovector[2 * i];
        const PCRE2_SIZE end = ovector[2 * i + 1];
        // Also keeps the unsigned subtraction below from wrapping around.
        if (begin == PCRE2_UNSET || end < begin)
            continue;
        TRegExGroup& group = result.fGroups[i];
        group.Success = true;
        group.Index = begin;
        group.Length = end - begin;
        // Values come from the caller's text, lone surrogates and all.
        group.Value.assign(pSubject.substr(begin, end - begin));
    }
    result.fNames = fImpl->fNames;
    return result;
}

bool TRegEx::IsMatch(std::wstring_view pSubject, size_t pStart) const
{
    pStart = CharacterStart(pSubject, pStart);
    if (pStart > pSubject.size())
        return false;
    std::wstring repaired;
    const std::wstring_view subject = ValidUtf16(pSubject, repaired);
    // The shared block has room for one pair, so a pattern with groups can return 0 here. That is
    // still a match, hence the test for zero or more.
    if (pcre2_match_data* shared = ThreadMatchData())
        return fImpl->Execute(subject, pStart, 0, shared) >= 0;
    TMatchData data(fImpl->fCode);
    return fImpl->Execute(subject, pStart, 0, data.fData) >= 0;
}

TRegExMatch TRegEx::Match(std::wstring_view pSubject, size_t pStart) const
{
    return RunMatch(pSubject, pStart, 0);
}

TRegExMatch TRegEx::NextMatch(std::wstring_view pSubject, const TRegExMatch& pPrevious) const
{
    // An unsuccessful match ends the walk; without this test its Index and Length of 0 would start
    // the search over from the beginning.
    if (!pPrevious.Success())
        return {};
    const size_t end = pPrevious.Index() + pPrevious.Length();
    // After a non-empty match the search resumes at its end, and an empty match right there
    // counts: a* on "aa" gives "aa" and then an empty match at 2.
    if (pPrevious.Length() > 0)
        return RunMatch(pSubject, end, 0);
    if (end >= pSubject.size())
        return {};
    // After an empty match, first a non-empty match at the same place, then the search goes on one character on.
    TRegExMatch match = RunMatch(pSubject, end, PCRE2_NOTEMPTY_ATSTART | PCRE2_ANCHORED);
    if (match.Success())
        return match;
    // A CR LF pair and a surrogate pair count as one character, so the next search does not begin
    // in the middle of either.
    size_t step = 1;
    if ((pSubject[end] == L'\r' && end + 1 < pSubject.size() && pSubject[end + 1] == L'\n') ||
        (IsHigh(pSubject[end]) && end + 1 < pSubject.size() && IsLow(pSubject[end + 1])))
        step = 2;
    return RunMatch(pSubject, end + step, 0);
}

std::vector<TRegExMatch> TRegEx::Matches(std::wstring_view pSubject) const
{
    std::vector<TRegExMatch> result;
    for (TRegExMatch match = Match(pSubject); match.Success(); match = NextMatch(pSubject, match))
        result.push_back(match);
    return result;
}

std::vector<std::wstring> TRegEx::Split(std::wstring_view pSubject, size_t pCount) const
{
    std::vector<std::wstring> parts;
    size_t last = 0;
    for (TRegExMatch match = Match(pSubject); match.Success(); match = NextMatch(pSubject, match)) {
        // The last part is reserved for the rest of the subject. Splitting "a,b,c" at commas with
        // pCount 2 stores "a", stops at the second comma and returns "a" and "b,c".
        if (pCount > 0 && parts.size() + 1 >= pCount)
            break;
        // Skipped matches leave last alone, so no text is lost.
        if (match.Length() == 0 && (match.Index() == 0 || match.Index() >= pSubject.size()))
            continue;
        parts.emplace_back(pSubject.substr(last, match.Index() - last));
        last = match.Index() + match.Length();
    }
    parts.emplace_back(pSubject.substr(last));
    return parts;
}

std::wstring TRegEx::Substitute(const TRegExMatch& pMatch, std::wstring_view pSubject,
                                std::wstring_view pReplacement) const
{
    std::wstring result;
    for (size_t i = 0; i < pReplacement.size(); ++i) {
        const wchar_t c = pReplacement[i];
        // A dollar sign at the very end has nothing to introduce and is copied as it is.
        if (c != L'$' || i + 1 >= pReplacement.size()) {
            result += c;
            continue;
        }
        const wchar_t next = pReplacement[i + 1];
        if (next == L'$') {
            result += L'$';
            ++i;
        } else if (next == L'&') {
            result += pMatch.Value();
            ++i;
        } else if (next == L'`') {
            result += pSubject.substr(0, pMatch.Index());
            ++i;
        } else if (next == L'\'') {
            result += pSubject.substr(pMatch.Index() + pMatch.Length());
            ++i;
        } else if (next >= L'0' && next <= L'9') {
            // Two digits when the pattern has that many groups, else one.
            size_t number = static_cast<size_t>(next - L'0');
            size_t used = 1;
            // With 12 groups $12 is group 12; with 5 groups it is group 1 followed by the
            // character 2.
            if (i + 2 < pReplacement.size() && pReplacement[i + 2] >= L'0' && pReplacement[i + 2] <= L'9') {
                const size_t two = number * 10 + static_cast<size_t>(pReplacement[i + 2] - L'0');
                if (two <= fImpl->fCaptureCount) {
                    number = two;
                    used = 2;
                }
            }
            // A number the pattern lacks adds nothing, since Group then returns the missing group.
            result += pMatch.Group(number).Value;
            i += used;
        } else if (next == L'{') {
            const size_t close = pReplacement.find(L'}', i + 2);
            // Without a closing brace the dollar sign is plain text, and the brace follows as an
            // ordinary character in the next round.
            if (close == std::wstring_view::npos) {
                result += c;
                continue;
            }
            const std::wstring_view name = pReplacement.substr(i + 2, close - i - 2);
            // Digits can be told from names safely because a group name may not begin with a
            // digit. ${1}0 puts a zero after group 1, where $10 could mean group 10.
            const bool numeric = !name.empty() && std::all_of(name.begin(), name.end(),
                                                              [](wchar_t d) { return d >= L'0' && d <= L'9'; });
            result += numeric ? pMatch.Group(static_cast<size_t>(std::stoul(std::wstring(name)))).Value
                              : pMatch.Group(name).Value;
            i = close;
        } else {
            // Just the dollar sign is copied; the character after it is handled by the next round,
            // so $x stays $x.
            result += c;
        }
    }
    return result;
}

std::wstring TRegEx::Replace(std::wstring_view pSubject, std::wstring_view pReplacement, size_t pCount) const
{
    // The lambda refers to the arguments by reference, which holds because the other overload
    // calls it before returning and does not keep it.
    return Replace(
        pSubject, [&](const TRegExMatch& pMatch) { return Substitute(pMatch, pSubject, pReplacement); }, pCount);
}

std::wstring TRegEx::Replace(std::wstring_view pSubject,
                             const std::function<std::wstring(const TRegExMatch&)>& pEvaluator, size_t pCount) const
{
    std::wstring result;
    size_t last = 0;
    size_t done = 0;
    for (TRegExMatch match = Match(pSubject); match.Success(); match = NextMatch(pSubject, match)) {
        // Tested before the match is used, so the text from last onwards, including this match, is
        // copied unchanged after the loop.
        if (pCount > 0 && done == pCount)
            break;
        result += pSubject.substr(last, match.Index() - last);
        result += pEvaluator(match);
        last = match.Index() + match.Length();
        ++done;
    }
    result += pSubject.substr(last);
    return result;
}

bool TRegEx::IsValid(std::wstring_view pPattern, TRegExOption pOptions, std::wstring* pErrorMessage)
{
    try {
        // Compiled is dropped because producing machine code costs time and has no say in whether
        // a pattern is valid.
        TRegEx expression(pPattern, pOptions & ~TRegExOption::Compiled);
        return true;
    } catch (const ERegularExpressionError& error) {
        if (pErrorMessage)
            *pErrorMessage = error.Message();
        return false;
    }
}

bool TRegEx::IsMatch(std::wstring_view pSubject, std::wstring_view pPattern, TRegExOption pOptions)
{
    // Compiles the pattern anew on each call; a loop over many subjects is better served by one
    // TRegEx object.
    return TRegEx(pPattern, pOptions).IsMatch(pSubject);
}

std::wstring TRegEx::Escape(std::wstring_view pText)
{
    std::wstring result;
    result.reserve(pText.size() * 2);
    // "a.b_c" becomes "a\.b_c". Blanks and # are escaped too, so the result also keeps its meaning
    // under IgnorePatternSpace.
    for (const wchar_t c : pText) {
        // A backslash before any ASCII character that is neither letter nor digit always stands for that character.
        if (c < 0x80 && !std::iswalnum(c) && c != L'_')
            result += L'\\';
        result += c;
    }
    return result;
}

} // namespace zub
