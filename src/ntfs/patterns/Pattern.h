// One name pattern as the user typed it (a shell wildcard, a regular expression or a whole name), aimed at one part
// of a file-system object and marked as an include or an exclude.
#pragma once

#include "enumerators/HierarchicalEnumerator.h"
#include "ntfs/patterns/PatternKinds.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace zub {

class IOptionsReaderWriter;
class TXmlFileStream;
class IPattern;
using IPatternRef = std::shared_ptr<IPattern>;
/// The value of an element's attribute by name, or none when the element lacks it.
using TXmlAttributeReader = std::function<std::optional<std::wstring>(std::wstring_view)>;

/// The characters outside ASCII whose case partner is an ASCII letter (dotted and dotless i, long s, Kelvin sign):
/// a text that holds one may match an ASCII literal where folding the ASCII letters alone sees no match.
constexpr bool FoldsToAscii(wchar_t pCharacter) noexcept
{
    return pCharacter == 0x130 || pCharacter == 0x131 || pCharacter == 0x17F || pCharacter == 0x212A;
}

/// An object of a volume image as a pattern sees it, without touching the disk: its name, whether it is a folder,
/// and its full path, which is built only when a pattern asks for it and then kept.
class TPatternSubject {
public:
    TPatternSubject(std::wstring_view pName, bool pIsFolder) noexcept : fName(pName), fIsFolder(pIsFolder) {}
    virtual ~TPatternSubject() = default;
    std::wstring_view Name() const noexcept { return fName; }
    bool IsFolder() const noexcept { return fIsFolder; }
    std::wstring_view FullPath()
    {
        if (!fFullPathBuilt) {
            fFullPath = BuildFullPath();
            fFullPathBuilt = true;
        }
        return fFullPath;
    }

protected:
    virtual std::wstring BuildFullPath() = 0;

private:
    std::wstring_view fName;
    bool fIsFolder;
    bool fFullPathBuilt = false;
    std::wstring fFullPath;
};

/// Tested from several search threads at once; it must not be changed while a search uses it. Every change of
/// text, target, type or options converts (or compiles) the pattern again at once, never per match.
class IPattern {
public:
    virtual ~IPattern() = default;

    /// Same class, same type and target, the same text (ignoring case, but exactly for regular expressions), and
    /// with pConsiderActive the same Active flag. None is never equal.
    virtual bool Equals(const IPattern* pPattern, bool pConsiderActive) const = 0;
    /// The class's own test of one text.
    virtual bool MatchesString(std::wstring_view pString) const = 0;
    /// Picks the text that the target names from a path (the disk is asked for folders, owners and content); with
    /// pConsiderPatternType an exclude inverts the result.
    virtual bool Matches(std::wstring_view pPath, bool pConsiderPatternType) const = 0;
    /// The same for an enumerator's current object.
    virtual bool Matches(IHierarchicalEnumerator& pEnumerator, bool pConsiderPatternType) const = 0;
    /// The same for an object of a volume image: the name and path targets as above, without disk access; owner
    /// and content targets never match here.
    virtual bool Matches(TPatternSubject& pSubject, bool pConsiderPatternType) const = 0;
    /// The pattern restricts nothing.
    virtual bool MatchesAll() const = 0;
    /// Whether an object at or below the folder pFullPath can still match: prunes folder walks.
    virtual bool FullPathCanBeReached(std::wstring_view pFullPath) const = 0;
    virtual std::wstring ToString() const = 0;
    virtual TPatternClass PatternClass() const noexcept = 0;
    /// The stored class name: "TWildcardPattern", "TRegExPattern" or "TExactPattern".
    virtual std::wstring_view ClassName() const noexcept = 0;

    virtual const std::wstring& GetPattern() const noexcept = 0;
    virtual TPatternTarget GetPatternTarget() const noexcept = 0;
    virtual TPatternType GetPatternType() const noexcept = 0;
    virtual bool GetActive() const noexcept = 0;
    virtual void Assign(const IPattern& pSource) = 0;
    /// EInvalidArgumentValue for an empty text.
    virtual void SetPattern(std::wstring_view pString) = 0;
    virtual void UpdatePattern(std::wstring_view pString, TPatternTarget pPatternTarget, TPatternType pPatternType) = 0;
    virtual void SetPatternTarget(TPatternTarget pPatternTarget) = 0;
    virtual void SetPatternType(TPatternType pPatternType) = 0;
    virtual void SetActive(bool pActive) = 0;

    /// The persisted properties in the store's current section: "Pattern", "Active", "PatternTarget",
    /// "PatternType", and for regular expressions "CaseSensitive" and "Compile". Enumeration values are stored by
    /// their member names.
    virtual void WriteProperties(IOptionsReaderWriter& pWriter) const = 0;
    /// Values missing from the section keep their current ones; a section without a text leaves the text empty,
    /// and such a pattern matches nothing.
    virtual void ReadProperties(IOptionsReaderWriter& pReader) = 0;
    /// One empty element "Pattern" with the attributes "Class", "Text", "Active" ("-1" or "0"), "PatternTarget"
    /// and "PatternType" (ordinals).
    virtual void WriteToXMLFile(TXmlFileStream& pXmlWriter) const = 0;
};

/// The shared half of the three pattern classes.
class TCustomPattern : public IPattern {
public:
    bool Equals(const IPattern* pPattern, bool pConsiderActive) const override;
    bool Matches(std::wstring_view pPath, bool pConsiderPatternType) const override;
    bool Matches(IHierarchicalEnumerator& pEnumerator, bool pConsiderPatternType) const override;
    bool Matches(TPatternSubject& pSubject, bool pConsiderPatternType) const override;
    bool MatchesAll() const override { return !fActive; }
    bool FullPathCanBeReached(std::wstring_view pFullPath) const override;
    std::wstring ToString() const override { return fPattern; }

    const std::wstring& GetPattern() const noexcept override { return fPattern; }
    TPatternTarget GetPatternTarget() const noexcept override { return fPatternTarget; }
    TPatternType GetPatternType() const noexcept override { return fPatternType; }
    bool GetActive() const noexcept override { return fActive; }
    void Assign(const IPattern& pSource) override;
    void SetPattern(std::wstring_view pString) override;
    void UpdatePattern(std::wstring_view pString, TPatternTarget pPatternTarget, TPatternType pPatternType) override;
    void SetPatternTarget(TPatternTarget pPatternTarget) override;
    void SetPatternType(TPatternType pPatternType) override;
    void SetActive(bool pActive) override { fActive = pActive; }
    void WriteProperties(IOptionsReaderWriter& pWriter) const override;
    void ReadProperties(IOptionsReaderWriter& pReader) override;
    void WriteToXMLFile(TXmlFileStream& pXmlWriter) const override;
    /// The pattern of a "Pattern" element; "Active" may be a number (0 is False) or True or False. An unknown
    /// class raises EUnknownValueException; a missing attribute or a bad number, EConvertError.
    static IPatternRef CreateForXML(const TXmlAttributeReader& pAttributes);

    /// The text actually matched.
    virtual const std::wstring& GetConvertedPattern() const noexcept { return fPattern; }
    /// ptaFullPath when the text holds a backslash, else ptaObjectName.
    static TPatternTarget GuessTarget(std::wstring_view pPattern) noexcept;

protected:
    TCustomPattern() = default;
    /// Runs after the text, the target or the type changed.
    virtual void PatternChanged() {}
    virtual bool MatchesAnyParentFolder(std::wstring_view pPath) const;
    /// The typed text found in the file; a file that cannot be read gives no match.
    bool MatchesFileContent(std::wstring_view pPath) const;
    /// The rest of a constructor: rejects an empty text, then UpdatePattern. Called by the final classes.
    void Initialize(std::wstring_view pPattern, TPatternTarget pPatternTarget, TPatternType pPatternType);
    bool ApplyType(bool pMatches, bool pConsiderPatternType) const noexcept
    {
        return pConsiderPatternType && fPatternType == TPatternType::ptyExclude ? !pMatches : pMatches;
    }

    std::wstring fPattern;
    TPatternTarget fPatternTarget = TPatternTarget::ptaObjectName;
    TPatternType fPatternType = TPatternType::ptyInclude;
    bool fActive = true;
};

/// A pattern of the named class, or EUnknownEnumException.
IPatternRef CreatePattern(TPatternClass pPatternClass, std::wstring_view pPattern, TPatternTarget pPatternTarget,
                          TPatternType pPatternType);
/// A pattern of the named class with its defaults (an empty text), for a reader to fill in; the class name is
/// compared ignoring case, and another raises EUnknownValueException with pUnknownMessage.
IPatternRef CreateDefaultPattern(std::wstring_view pClassName, std::wstring_view pUnknownMessage);

} // namespace zub
