// The sorted mask lists, their splitting from a typed text, their INI section and XML element, and their matching.
#include "foundation/files/Patterns.h"

#include "foundation/files/SystemPaths.h"
#include "platform/runtime/DispatchObject.h"
#include "platform/runtime/FormatSettings.h"
#include "platform/runtime/IniFile.h"
#include "platform/runtime/TextCase.h"

namespace zub {

namespace {

constexpr std::wstring_view cUncheckedPrefix = L"<||";
constexpr std::wstring_view cNoDotMask = L"*.";

bool IsBlankOrControl(wchar_t pChar) noexcept
{
    return pChar <= L' ';
}

std::wstring_view TrimmedText(std::wstring_view pText) noexcept
{
    while (!pText.empty() && IsBlankOrControl(pText.front()))
        pText.remove_prefix(1);
    while (!pText.empty() && IsBlankOrControl(pText.back()))
        pText.remove_suffix(1);
    return pText;
}

void ReplaceAll(std::wstring& pText, std::wstring_view pWhat, std::wstring_view pBy)
{
    for (size_t at = pText.find(pWhat); at != std::wstring::npos; at = pText.find(pWhat, at + pBy.size()))
        pText.replace(at, pWhat.size(), pBy);
}

bool HasNoDot(std::wstring_view pName) noexcept
{
    return pName.find(L'.') == std::wstring_view::npos;
}

} // namespace

// TCustomPatterns

TCustomPatterns::TCustomPatterns(std::wstring pName, bool pEmptyPatternsMatchAll)
    : fName(std::move(pName)), fMatchesAll(pEmptyPatternsMatchAll), fMatchesNothing(!pEmptyPatternsMatchAll),
      fEmptyPatternsMatchAll(pEmptyPatternsMatchAll)
{
    SetListSettings();
}

TCustomPatterns::TCustomPatterns(const TCustomPatterns& pSource, bool pExcludeUnchecked) : TCustomPatterns({}, false)
{
    if (pExcludeUnchecked)
        AssignWithoutUnchecked(pSource);
    else
        AssignFrom(pSource);
}

TCustomPatterns::TCustomPatterns(const TStringList& pSource) : TCustomPatterns({}, false)
{
    AssignFrom(pSource);
}

void TCustomPatterns::SetListSettings()
{
    SetSorted(true);
    SetDuplicates(TDuplicates::Ignore);
    SetCaseSensitive(false);
    SetDelimiter(L';');
    SetStrictDelimiter(true);
}

void TCustomPatterns::SetEmptyPatternsMatchAll(bool pValue)
{
    fEmptyPatternsMatchAll = pValue;
    if (Empty()) {
        fMatchesAll = pValue;
        fMatchesNothing = !pValue;
    }
}

void TCustomPatterns::AssignFrom(const TStringList& pSource)
{
    if (&pSource == this)
        return;
    if (const auto* patterns = dynamic_cast<const TCustomPatterns*>(&pSource)) {
        fName = patterns->fName;
        SetEmptyPatternsMatchAll(patterns->fEmptyPatternsMatchAll);
    }
    Assign(pSource);
}

void TCustomPatterns::AssignWithoutUnchecked(const TCustomPatterns& pSource)
{
    if (&pSource == this)
        return;
    BeginUpdate();
    try {
        fName = pSource.fName;
        SetEmptyPatternsMatchAll(pSource.fEmptyPatternsMatchAll);
        Clear();
        for (const std::wstring& entry : pSource)
            if (!PatternIsUnchecked(entry))
                Add(entry);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TCustomPatterns::AssignFromString(std::wstring_view pText)
{
    const wchar_t separator = TFormatSettings::Current()->ListSeparator;
    const std::wstring separatorText(1, separator);
    std::wstring text(pText);
    for (wchar_t& c : text)
        if (c == L',' || c == L';')
            c = separator;
    ReplaceAll(text, L"#9", separatorText);
    if (text.find(separator) == std::wstring::npos)
        for (wchar_t& c : text)
            if (c == L' ')
                c = separator;
    text = std::wstring(TrimmedText(text)) + separatorText;

    BeginUpdate();
    try {
        Clear();
        // The whole rest is kept at every step: no mask is lost however long the text is.
        std::wstring_view rest = text;
        while (!rest.empty()) {
            const size_t at = rest.find(separator);
            const std::wstring_view part = rest.substr(0, at);
            if (!part.empty())
                Add(part);
            rest = at == std::wstring_view::npos ? std::wstring_view() : rest.substr(at + 1);
            while (!rest.empty() && IsBlankOrControl(rest.front()))
                rest.remove_prefix(1);
        }
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

int TCustomPatterns::AddObject(std::wstring_view pText, std::any pObject)
{
    if (pText.empty() && !pObject.has_value())
        return Count();
    return TStringList::AddObject(pText, std::move(pObject));
}

void TCustomPatterns::InsertObject(int pIndex, std::wstring_view pText, std::any pObject)
{
    if (pText.empty() && !pObject.has_value())
        return;
    TStringList::InsertObject(pIndex, pText, std::move(pObject));
}

bool TCustomPatterns::Equals(const TCustomPatterns* pPatterns) const
{
    if (pPatterns == nullptr || pPatterns->Count() != Count() ||
        pPatterns->fEmptyPatternsMatchAll != fEmptyPatternsMatchAll)
        return false;
    for (const std::wstring& entry : *this) {
        bool found = false;
        for (const std::wstring& other : *pPatterns)
            if (SameText(entry, other)) {
                found = true;
                break;
            }
        if (!found)
            return false;
    }
    return true;
}

std::wstring TCustomPatterns::GetMatchingPattern(std::wstring_view pString) const
{
    for (const std::wstring& entry : *this)
        if (MatchesPatternText(pString, entry))
            return entry;
    return {};
}

bool TCustomPatterns::PatternIsUnchecked(std::wstring_view pPattern)
{
    return StartsText(pPattern, cUncheckedPrefix);
}

std::wstring TCustomPatterns::SpaceText() const
{
    TStringList copy(*this);
    copy.SetDelimiter(L' ');
    return copy.DelimitedText();
}

std::wstring TCustomPatterns::DelimitedTextNoUnchecked() const
{
    std::wstring result;
    for (const std::wstring& entry : *this) {
        if (PatternIsUnchecked(entry))
            continue;
        if (!result.empty())
            result += L';';
        result += entry;
    }
    return result;
}

void TCustomPatterns::LoadFromIniFile(const std::wstring& pFileName, std::wstring_view pSection)
{
    const TIniFile file(pFileName);
    const std::vector<std::wstring> keys = file.ReadSection(pSection);
    BeginUpdate();
    try {
        Clear();
        for (const std::wstring& key : keys)
            Add(key);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TCustomPatterns::SaveToIniFile(const std::wstring& pFileName, std::wstring_view pSection) const
{
    TIniFile file(pFileName);
    file.EraseSection(pSection);
    for (const std::wstring& entry : *this)
        if (!entry.empty())
            file.WriteString(pSection, entry, L"");
    file.UpdateFile();
}

void TCustomPatterns::WriteToXMLNode(const TDispatchObject& pParentNode) const
{
    const TDispatchObject document = pParentNode.GetObject(L"ownerDocument");
    const auto createElement = [&document](std::wstring_view pName) {
        return TDispatchObject(document.Call(L"createElement", {TOleVariant(pName)}).AsDispatch());
    };
    const TDispatchObject set = createElement(fName);
    for (const std::wstring& entry : *this) {
        const TDispatchObject pattern = createElement(L"pattern");
        pattern.Put(L"text", TOleVariant(entry));
        set.Call(L"appendChild", {TOleVariant(pattern.Object())});
    }
    pParentNode.Call(L"appendChild", {TOleVariant(set.Object())});
}

void TCustomPatterns::Changed()
{
    bool allUnchecked = true;
    if (fEmptyPatternsMatchAll)
        for (const std::wstring& entry : *this)
            if (!PatternIsUnchecked(entry)) {
                allUnchecked = false;
                break;
            }
    fMatchesAll = (Count() == 1 && Get(0) == L"*") || (allUnchecked && fEmptyPatternsMatchAll);
    fMatchesNothing = Empty() && !fEmptyPatternsMatchAll;
    DiscardConvertedPatterns();
    TStringList::Changed();
}

// TPatterns

TPatterns::TPatterns(std::wstring pName, bool pEmptyPatternsMatchAll)
    : TCustomPatterns(std::move(pName), pEmptyPatternsMatchAll)
{
    fConvertedPatterns.SetDelimiter(L';');
    fConvertedPatterns.SetStrictDelimiter(true);
}

TPatterns::TPatterns(const TCustomPatterns& pSource, bool pExcludeUnchecked) : TPatterns({}, false)
{
    if (pExcludeUnchecked)
        AssignWithoutUnchecked(pSource);
    else
        AssignFrom(pSource);
}

TPatterns::TPatterns(const TStringList& pSource) : TPatterns({}, false)
{
    AssignFrom(pSource);
}

TPatterns::TPatterns(const TPatterns& pOther) : TPatterns({}, false)
{
    AssignFrom(pOther);
}

void TPatterns::SetAutoWildcard(bool pValue)
{
    if (fAutoWildcard == pValue)
        return;
    fAutoWildcard = pValue;
    DiscardConvertedPatterns();
}

void TPatterns::AssignFrom(const TStringList& pSource)
{
    if (const auto* patterns = dynamic_cast<const TPatterns*>(&pSource))
        SetAutoWildcard(patterns->fAutoWildcard);
    TCustomPatterns::AssignFrom(pSource);
}

void TPatterns::DiscardConvertedPatterns()
{
    fConverted = false;
    fConvertedPatterns.Clear();
    fConvertedPatternsText.clear();
    fMask.reset();
    fHasNoDotMask = false;
}

void TPatterns::EnsureConvertedPatterns() const
{
    if (fConverted)
        return;
    fConvertedPatterns.Clear();
    for (const std::wstring& entry : *this) {
        std::wstring mask = entry;
        if (EndsText(mask, L"*.*"))
            mask += L".*";
        mask = TSystemPaths::ExpandEnvironmentStrings(mask);
        fConvertedPatterns.Add(mask);
        if (fAutoWildcard && !HasMaskWildcards(mask)) {
            fConvertedPatterns.Add(L"*\\" + mask + L"\\*");
            fConvertedPatterns.Add(L"*\\" + mask);
        }
    }
    fConvertedPatternsText = fConvertedPatterns.DelimitedText();

    std::wstring compiled;
    fHasNoDotMask = false;
    for (const std::wstring& mask : fConvertedPatterns) {
        if (mask == cNoDotMask)
            fHasNoDotMask = true;
        if (!compiled.empty())
            compiled += L';';
        compiled += mask;
    }
    fMask.emplace(compiled);
    fConverted = true;
}

const TStringList& TPatterns::ConvertedPatterns() const
{
    EnsureConvertedPatterns();
    return fConvertedPatterns;
}

const std::wstring& TPatterns::ConvertedPatternsText() const
{
    EnsureConvertedPatterns();
    return fConvertedPatternsText;
}

bool TPatterns::Matches(std::wstring_view pString) const
{
    if (MatchesAll())
        return true;
    if (MatchesNothing())
        return false;
    EnsureConvertedPatterns();
    if (fHasNoDotMask && HasNoDot(pString))
        return true;
    return fMask->Matches(pString);
}

bool MatchesPatternText(std::wstring_view pString, std::wstring_view pPattern)
{
    if (pPattern == cNoDotMask)
        return HasNoDot(pString) || TMask(pPattern).Matches(pString);
    if (pPattern.find(L';') != std::wstring_view::npos) {
        TPatterns patterns({}, false);
        patterns.SetAutoWildcard(false);
        patterns.AssignFromString(pPattern);
        return patterns.Matches(pString);
    }
    return TMask(pPattern).Matches(pString);
}

} // namespace zub
