// A pattern list in the options store: its own section with one child section per pattern.
#include "ntfs/patterns/PatternList.h"
#include "ntfs/patterns/Texts.h"
#include "platform/runtime/StringList.h"
#include "platform/runtime/TextCase.h"

#include <algorithm>

namespace zub {

namespace {

constexpr std::wstring_view cEmptyPatternListMatchesAll = pattern_texts::cEmptyPatternListMatchesAllName;
/// Object types of the older pattern sets, which stored their lines as a list of strings.
constexpr std::wstring_view cStringListForms[] = {L"TPatterns", L"TPathPatterns", L"TStringList"};
/// Entries of those string lists that held settings, not patterns.
constexpr std::wstring_view cStringListSettings[] = {L"ClassName", L"EmptyPatternsMatchAll"};

std::wstring ItemSection(int pIndex)
{
    return L"Item" + std::to_wstring(pIndex);
}

/// Enters the child section for the rest of the scope when pPrefix names one.
class TSectionScope {
public:
    // fEntered is true only for a prefix that is not empty and a move that succeeded. The
    // destructor moves back in just that case, so an empty prefix works in the current section,
    // and an exception still restores the position.
    TSectionScope(IOptionsReaderWriter& pStore, std::wstring_view pPrefix, bool pCreate)
        : fStore(pStore), fEntered(!pPrefix.empty() && pStore.MoveToChildSection(pPrefix, pCreate))
    {
    }
    ~TSectionScope()
    {
        if (fEntered)
            fStore.MoveToParentSection();
    }
    // A copy would move to the parent section a second time.
    TSectionScope(const TSectionScope&) = delete;
    TSectionScope& operator=(const TSectionScope&) = delete;
    bool Entered() const noexcept { return fEntered; }

private:
    IOptionsReaderWriter& fStore;
    bool fEntered;
};

} // namespace

void TPatternList::WriteProperties(IOptionsReaderWriter& pWriter, std::wstring_view pPrefix)
{
    TSectionScope section(pWriter, pPrefix, true);
    // ReadProperties goes on as long as the next ItemN exists, so an Item2 left from a longer list
    // would be read back into one that now has two patterns.
    pWriter.EraseCurrentSection();
    // ClassName is virtual, so an exclude list stores its own type. ReadProperties compares the
    // type with the string-list forms alone and reads both kinds of list alike.
    pWriter.WriteObjectType(ClassName());
    pWriter.WriteBool(cEmptyPatternListMatchesAll, fEmptyPatternListMatchesAll);
    for (int index = 0; index < Count(); ++index) {
        TSectionScope item(pWriter, ItemSection(index), true);
        pWriter.WriteObjectType(fItems[static_cast<size_t>(index)]->ClassName());
        fItems[static_cast<size_t>(index)]->WriteProperties(pWriter);
    }
}

void TPatternList::ReadProperties(IOptionsReaderWriter& pReader, std::wstring_view pPrefix)
{
    // Clearing comes first, so a missing section leaves an empty list that keeps its former flag
    // for the empty list.
    Clear();
    TSectionScope section(pReader, pPrefix, false);
    if (!pPrefix.empty() && !section.Entered())
        return;

    const std::wstring objectType = pReader.ReadObjectType();
    const bool isStringList = std::any_of(std::begin(cStringListForms), std::end(cStringListForms),
                                          [&](std::wstring_view pForm) { return SameText(objectType, pForm); });
    if (isStringList) {
        TStringList stored;
        pReader.ReadStrings(stored);
        TStringList lines;
        for (int index = 0; index < stored.Count(); ++index)
            if (std::find(std::begin(cStringListSettings), std::end(cStringListSettings), stored[index]) ==
                std::end(cStringListSettings))
                lines.Add(stored[index]);
        // The virtual overload is used, so in an exclude list the lines without a prefix become
        // excludes.
        Assign(lines);
        return;
    }

    // Set while the list is still empty, so that fMatchesAll follows at once; each Add below then
    // recomputes it.
    SetEmptyPatternListMatchesAll(pReader.ReadBool(cEmptyPatternListMatchesAll, fEmptyPatternListMatchesAll));
    // Reading stops at the first gap: with Item0, Item1 and Item3 stored, Item3 is not read.
    for (int index = 0; pReader.SectionExists(ItemSection(index)); ++index) {
        IPatternRef pattern;
        {
            // The inner block returns to the list's section before the loop looks for the next
            // item there.
            TSectionScope item(pReader, ItemSection(index), false);
            pattern = CreateDefaultPattern(pReader.ReadObjectType(), pattern_texts::cUnknownPatternType);
            pattern->ReadProperties(pReader);
        }
        // Added once its properties are read, because Add compares it with the patterns already
        // held and drops a duplicate.
        Add(std::move(pattern));
    }
}

} // namespace zub
