// An ordered list of name patterns matched as a whole: excludes veto, and includes of one kind need one hit. Also
// the text form of a list ("(-)*.tmp", "/^~/i", ...) and its form in the options store.
#pragma once

#include "foundation/core/OptionsReaderWriter.h"
#include "ntfs/patterns/Pattern.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zub {

class TStringList;
class TXmlFileStream;
class TPatternList;
using TPatternListRef = std::shared_ptr<TPatternList>;

/// Built and changed on the main thread. A search works on its own copy, which shares the pattern objects, so
/// patterns must not be changed while a search runs.
class TPatternList : public IZubSerializable {
public:
    explicit TPatternList(bool pEmptyPatternListMatchesAll = false,
                          TPatternType pDefaultPatternType = TPatternType::ptyInclude);
    /// A copy of pPatterns' patterns (only the active ones with pActiveOnly), sharing the pattern objects.
    TPatternList(const TPatternList& pPatterns, bool pActiveOnly);
    ~TPatternList() override = default;

    int Count() const noexcept { return static_cast<int>(fItems.size()); }
    const IPatternRef& Item(int pIndex) const;
    auto begin() const noexcept { return fItems.begin(); }
    auto end() const noexcept { return fItems.end(); }
    void Delete(int pIndex);
    void Clear();

    /// Appends the pattern unless an equal one (Active not considered) is already there.
    void Add(IPatternRef pPattern);
    /// A wildcard pattern whose target is guessed from the text.
    void Add(std::wstring_view pPattern, TPatternType pPatternType);
    /// A pattern of the named class; another class value raises EUnknownEnumException.
    void Add(std::wstring_view pPattern, TPatternTarget pPatternTarget, TPatternType pPatternType,
             TPatternClass pPatternClass);
    /// Parses every line of the text form and adds each pattern; lines without a prefix get pPatternType.
    void AddStrings(const TStringList& pStrings, TPatternType pPatternType);
    void AddStrings(const TStringList& pStrings) { AddStrings(pStrings, fDefaultPatternType); }
    /// The text is first split at ";" (a part in quotation marks may hold ";" and loses its quotes).
    void AddStrings(std::wstring_view pStrings, TPatternType pPatternType);

    /// Clears this list and takes the other's flag and patterns, sharing the pattern objects.
    void Assign(const TPatternList& pPatternList, bool pActiveOnly);
    virtual void Assign(const TStringList& pStrings) { Assign(pStrings, fDefaultPatternType); }
    virtual void Assign(const TStringList& pStrings, TPatternType pPatternType);
    /// Split as AddStrings does, then Assign of the lines.
    void Assign(std::wstring_view pString);
    /// One line per pattern: an expression as "/text/" (with "i" when it ignores case), any other as its text.
    void AssignTo(TStringList* pStrings) const;

    /// The list's verdict on the object at a path (the disk is asked where a target needs it).
    bool Matches(std::wstring_view pPath) const;
    /// The verdict on an enumerator's current object; for a folder, whether the walk should go on below it.
    bool Matches(IHierarchicalEnumerator& pEnumerator, bool pTraversingFullHierarchy) const;
    /// Any active pattern's own test of the text, whatever its type.
    bool MatchesString(std::wstring_view pString) const;
    /// An active exclude matches the enumerator's current object: a walk descends no further there.
    bool StopTraversing(IHierarchicalEnumerator& pEnumerator) const;

    /// An active pattern with a target in pPatternTargets and a type in pPatternTypes; an empty set means any.
    bool Contains(TPatternTargets pPatternTargets, TPatternTypes pPatternTypes) const;
    bool ContainsPattern(const IPattern* pPattern, bool pConsiderActive) const;
    /// Sets Active on the patterns of those targets and types; here an empty set selects nothing.
    void Activate(TPatternTargets pPatternTargets, TPatternTypes pPatternTypes, bool pActivate);
    /// Same length, and every pattern of this list (only the active ones with pActiveOnly) has an equal one, Active
    /// considered, in the other. Two missing lists are equal.
    static bool Equals(const TPatternList* pLeft, const TPatternList* pRight, bool pActiveOnly);
    bool Equals(const TPatternList* pPatterns, bool pActiveOnly) const { return Equals(this, pPatterns, pActiveOnly); }
    /// The first pattern whose text equals pPattern ignoring case, or -1.
    int IndexOf(std::wstring_view pPattern) const;
    /// The patterns that pass the filters as "a; b; c", each with "(-)" or "(+)" unless pPatternTypes is one type.
    std::wstring ToString(bool pActiveOnly, TPatternTargets pPatternTargets, TPatternTypes pPatternTypes) const;
    std::wstring ToString() const { return ToString(true, {}, {}); }

    /// The list's own section: object type, "EmptyPatternListMatchesAll", and "Item0", "Item1", ... per pattern.
    void WriteProperties(IOptionsReaderWriter& pWriter, std::wstring_view pPrefix) override;
    /// Also reads the older string-list forms; an unknown pattern class raises EUnknownValueException.
    void ReadProperties(IOptionsReaderWriter& pReader, std::wstring_view pPrefix) override;
    /// The element "TPatternList" (for an exclude list too) with "EmptyPatternListMatchesAll" and one "Pattern"
    /// element per pattern.
    void WriteToXMLFile(TXmlFileStream& pXmlWriter) const;

    bool MatchesAll() const noexcept { return fMatchesAll; }
    bool EmptyPatternListMatchesAll() const noexcept { return fEmptyPatternListMatchesAll; }
    void SetEmptyPatternListMatchesAll(bool pValue);
    TPatternType DefaultPatternType() const noexcept { return fDefaultPatternType; }
    /// "TPatternList" or "TExcludePatternList": stored as the section's object type.
    virtual std::wstring_view ClassName() const noexcept;

protected:
    void UpdateMatchesAll();

private:
    /// The pattern one line of the text form describes, or none for an empty line.
    static IPatternRef ParseLine(const std::wstring& pLine, TPatternType pPatternType);
    static void SplitPatternText(std::wstring_view pText, TStringList& pLines);

    std::vector<IPatternRef> fItems;
    bool fMatchesAll = false;
    bool fEmptyPatternListMatchesAll = false;
    TPatternType fDefaultPatternType = TPatternType::ptyInclude;
};

/// The list whose text form makes every line an exclude: the program's exclude list.
class TExcludePatternList : public TPatternList {
public:
    using TPatternList::Assign;
    using TPatternList::TPatternList;
    void Assign(const TStringList& pStrings) override { TPatternList::Assign(pStrings, TPatternType::ptyExclude); }
    std::wstring_view ClassName() const noexcept override;
};

} // namespace zub
