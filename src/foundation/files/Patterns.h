// Name filters kept as sorted lists of shell masks: the older form of the pattern lists, still used by the filter
// enumerators, the file-type filters of dialogs and the stored settings that predate pattern objects.
#pragma once

#include "foundation/text/Mask.h"
#include "platform/runtime/StringList.h"

#include <optional>
#include <string>
#include <string_view>

namespace zub {

class TDispatchObject;

/// A sorted, case-insensitive list of mask texts without duplicates, ";" as its strict delimiter. An entry that
/// begins with "<||" is unchecked: it stays in the list but counts for nothing that leaves unchecked entries out.
class TCustomPatterns : public TStringList {
public:
    TCustomPatterns(std::wstring pName, bool pEmptyPatternsMatchAll);
    TCustomPatterns(const TCustomPatterns& pSource, bool pExcludeUnchecked);
    explicit TCustomPatterns(const TStringList& pSource);
    TCustomPatterns(const TCustomPatterns& pOther) : TCustomPatterns(pOther, false) {}
    TCustomPatterns& operator=(const TCustomPatterns&) = delete;

    const std::wstring& Name() const noexcept { return fName; }
    void SetName(std::wstring pName) { fName = std::move(pName); }
    bool MatchesAll() const noexcept { return fMatchesAll; }
    bool MatchesNothing() const noexcept { return fMatchesNothing; }
    bool EmptyPatternsMatchAll() const noexcept { return fEmptyPatternsMatchAll; }
    void SetEmptyPatternsMatchAll(bool pValue);

    /// The entries and list settings of pSource; from another pattern set also its name and EmptyPatternsMatchAll,
    /// taken first.
    virtual void AssignFrom(const TStringList& pSource);
    /// Name, EmptyPatternsMatchAll and every entry of pSource that is not unchecked.
    void AssignWithoutUnchecked(const TCustomPatterns& pSource);
    /// Splits pText at ",", ";", the two characters "#9" and the locale's list separator, or at blanks when it
    /// holds none of them; empty parts are dropped. The set is cleared first.
    void AssignFromString(std::wstring_view pText);

    /// An empty text without a value is not stored; AddObject then gives the current count.
    int AddObject(std::wstring_view pText, std::any pObject) override;
    void InsertObject(int pIndex, std::wstring_view pText, std::any pObject) override;

    /// Same count, same EmptyPatternsMatchAll, and every entry found (ignoring case) in the other set.
    bool Equals(const TCustomPatterns* pPatterns) const;
    /// The first entry, in list order, that pString matches; empty when none does.
    std::wstring GetMatchingPattern(std::wstring_view pString) const;
    static bool PatternIsUnchecked(std::wstring_view pPattern);

    /// The delimited text with a blank as delimiter, entries quoted as needed.
    std::wstring SpaceText() const;
    /// The checked entries joined with ";", unquoted, without a trailing ";".
    std::wstring DelimitedTextNoUnchecked() const;

    /// Clears the set and takes the key names of the section; a missing section gives an empty set.
    void LoadFromIniFile(const std::wstring& pFileName, std::wstring_view pSection);
    /// Replaces the section by one key with an empty value per non-empty entry and flushes the file.
    void SaveToIniFile(const std::wstring& pFileName, std::wstring_view pSection) const;
    /// Appends to an XML DOM node (an automation object) an element named after the set, holding one element
    /// "pattern" per entry with the entry as its text. A set without a name has no element name: the document
    /// refuses it.
    void WriteToXMLNode(const TDispatchObject& pParentNode) const;

protected:
    void Changed() override;
    /// Drops whatever was derived from the entries.
    virtual void DiscardConvertedPatterns() {}
    /// Derives what matching needs from the entries, unless that is already done.
    virtual void EnsureConvertedPatterns() const {}

private:
    void SetListSettings();

    std::wstring fName;
    bool fMatchesAll = false;
    bool fMatchesNothing = true;
    bool fEmptyPatternsMatchAll = false;
};

/// A pattern set that matches names and paths. With AutoWildcard on (the default) an entry without "*" or "?" also
/// matches as a folder anywhere on a path and as a path's last component. The masks are built and compiled once
/// per change of the set, on its first match; a set shared between threads must be matched once before.
class TPatterns : public TCustomPatterns {
public:
    TPatterns(std::wstring pName, bool pEmptyPatternsMatchAll);
    TPatterns(const TCustomPatterns& pSource, bool pExcludeUnchecked);
    explicit TPatterns(const TStringList& pSource);
    TPatterns(const TPatterns& pOther);

    bool AutoWildcard() const noexcept { return fAutoWildcard; }
    void SetAutoWildcard(bool pValue);
    /// Also takes AutoWildcard from another TPatterns.
    void AssignFrom(const TStringList& pSource) override;

    bool Matches(std::wstring_view pString) const;
    /// The masks actually matched, in list order.
    const TStringList& ConvertedPatterns() const;
    /// The converted masks as one ";"-delimited text.
    const std::wstring& ConvertedPatternsText() const;

protected:
    void DiscardConvertedPatterns() override;
    void EnsureConvertedPatterns() const override;

private:
    bool fAutoWildcard = true;
    mutable bool fConverted = false;
    mutable TStringList fConvertedPatterns;
    mutable std::wstring fConvertedPatternsText;
    /// Every converted mask except "*.", compiled as one.
    mutable std::optional<TMask> fMask;
    /// One of the converted masks is "*.": names without a dot match.
    mutable bool fHasNoDotMask = false;
};

/// Whether the name pString matches the mask text pPattern, which may hold several masks separated by ";".
bool MatchesPatternText(std::wstring_view pString, std::wstring_view pPattern);

} // namespace zub
