/*
 * Keeps an ordered list of texts with attached values and converts it to and from lines, delimited
 * text and encoded bytes. Adding runs through AddObject, which picks the index, and InsertItem,
 * which stores the entry; a sorted list relies on its entries staying in CompareStrings order,
 * because Find searches by halving. Each change to the entries is bracketed by Changing and
 * Changed, and InUpdate nests such brackets so that a compound operation reports once. Loading
 * decodes bytes and hands the text to SetText, while saving encodes the result of Text. The
 * encoding found by a load is remembered for later saves.
 */
#include "platform/runtime/StringList.h"

#include "platform/runtime/Exception.h"
#include "platform/runtime/FileBytes.h"
#include "platform/runtime/ScopeGuard.h"
#include "platform/runtime/Stream.h"
#include "platform/runtime/TextCase.h"

namespace zub {

namespace {

constexpr std::wstring_view cListIndexError = L"List index out of bounds (%d)";
constexpr std::wstring_view cSortedListError = L"Operation not allowed on sorted list";
constexpr std::wstring_view cDuplicateString = L"String list does not allow duplicates";

bool IsBlank(wchar_t pChar) noexcept
{
    return pChar >= 1 && pChar <= L' ';
}

// Doubles each quote character inside the text so that ExtractQuoted can tell it from the closing
// one: with '"' as the quote, a"b becomes "a""b".
std::wstring Quoted(std::wstring_view pText, wchar_t pQuote)
{
    std::wstring result(1, pQuote);
    for (const wchar_t c : pText) {
        result += c;
        if (c == pQuote)
            result += pQuote;
    }
    result += pQuote;
    return result;
}

/// Reads a quoted text at pText[pIndex] (the opening quote); doubled quotes are one; leaves pIndex after the
/// closing quote, or at the end when there is none.
std::wstring ExtractQuoted(std::wstring_view pText, size_t& pIndex, wchar_t pQuote)
{
    std::wstring result;
    ++pIndex;
    while (pIndex < pText.size()) {
        const wchar_t c = pText[pIndex++];
        if (c == pQuote) {
            // Two quotes in a row stand for one in the text; a single quote, or one at the very
            // end, closes it. So "a""b" yields a"b.
            if (pIndex < pText.size() && pText[pIndex] == pQuote) {
                result += pQuote;
                ++pIndex;
                continue;
            }
            break;
        }
        result += c;
    }
    return result;
}

} // namespace

// Clones every entry, because each one is owned by a unique_ptr; afterwards the two lists share no
// entry.
TStringList::TItems::TItems(const TItems& pOther)
{
    fItems.reserve(pOther.fItems.size());
    for (const auto& item : pOther.fItems)
        fItems.push_back(std::make_unique<TItem>(*item));
}

TStringList::TItems& TStringList::TItems::operator=(const TItems& pOther)
{
    // The full copy is built first and then moved in, so the old entries survive if copying
    // throws. The temporary selects the move assignment, so this does not call itself.
    if (this != &pOther)
        *this = TItems(pOther);
    return *this;
}

// pOrder must name every index exactly once: pointers are moved out, so a repeated index would
// yield a null entry and an omitted one would lose its entry. For a, b, c the order 2, 0, 1 gives
// c, a, b.
void TStringList::TItems::Reorder(const std::vector<int>& pOrder)
{
    std::vector<std::unique_ptr<TItem>> ordered;
    ordered.reserve(fItems.size());
    for (const int index : pOrder)
        ordered.push_back(std::move(fItems[static_cast<size_t>(index)]));
    fItems = std::move(ordered);
}

// Virtual calls made during construction reach this class's own AddObject, so a derived list's
// override does not see these texts.
TStringList::TStringList(std::initializer_list<std::wstring_view> pTexts)
{
    AddStrings(pTexts);
}

TStringList::TStringList(const TStringList& pOther)
    : fItems(pOther.fItems), fSorted(pOther.fSorted), fCaseSensitive(pOther.fCaseSensitive),
      fUseLocale(pOther.fUseLocale), fDuplicates(pOther.fDuplicates)
{
    CopySettings(pOther);
}

TStringList& TStringList::operator=(const TStringList& pOther)
{
    if (this == &pOther)
        return *this;
    // Entries go in through InsertItem rather than AddObject, which keeps pOther's order and its
    // duplicates exactly. The sorting fields are set directly for the same reason: the entries
    // arrive already ordered under those settings, so no sort is needed.
    InUpdate([&] {
        Clear();
        CopySettings(pOther);
        fSorted = pOther.fSorted;
        fCaseSensitive = pOther.fCaseSensitive;
        fUseLocale = pOther.fUseLocale;
        fDuplicates = pOther.fDuplicates;
        for (size_t i = 0; i < pOther.fItems.size(); ++i)
            InsertItem(Count(), pOther.fItems[i].fText, pOther.fItems[i].fObject);
    });
    return *this;
}

// Holds just the text-form settings. Sorting, case, locale and duplicates are left out because
// Assign must keep the target's own; copying and copy assignment take those separately.
void TStringList::CopySettings(const TStringList& pOther)
{
    fDelimiter = pOther.fDelimiter;
    fQuoteChar = pOther.fQuoteChar;
    fStrictDelimiter = pOther.fStrictDelimiter;
    fNameValueSeparator = pOther.fNameValueSeparator;
    fLineBreak = pOther.fLineBreak;
    fTrailingLineBreak = pOther.fTrailingLineBreak;
    fDefaultEncoding = pOther.fDefaultEncoding;
    fWriteBOM = pOther.fWriteBOM;
}

void TStringList::CheckIndex(int pIndex, bool pAllowEnd) const
{
    // An index equal to Count passes only with pAllowEnd, which insertion needs in order to
    // append. With 3 entries, 0 to 2 are valid for access and 3 just for inserting.
    if (pIndex < 0 || pIndex > Count() || (pIndex == Count() && !pAllowEnd)) {
        std::wstring message(cListIndexError);
        message.replace(message.find(L"%d"), 2, std::to_wstring(pIndex));
        throw EListError(std::move(message));
    }
}

void TStringList::RaiseSortedListError()
{
    throw EListError(std::wstring(cSortedListError));
}

const std::wstring& TStringList::Get(int pIndex) const
{
    CheckIndex(pIndex);
    return fItems[static_cast<size_t>(pIndex)].fText;
}

void TStringList::Put(int pIndex, std::wstring_view pText)
{
    // A new text could belong at another place, and Find would then miss entries, so sorted lists
    // refuse this.
    if (fSorted)
        RaiseSortedListError();
    CheckIndex(pIndex);
    Changing();
    fItems[static_cast<size_t>(pIndex)].fText = pText;
    Changed();
}

const std::any& TStringList::Object(int pIndex) const
{
    CheckIndex(pIndex);
    return fItems[static_cast<size_t>(pIndex)].fObject;
}

// Allowed in a sorted list too, since values play no part in the ordering.
void TStringList::PutObject(int pIndex, std::any pObject)
{
    CheckIndex(pIndex);
    Changing();
    fItems[static_cast<size_t>(pIndex)].fObject = std::move(pObject);
    Changed();
}

int TStringList::AddObject(std::wstring_view pText, std::any pObject)
{
    int index = Count();
    // The duplicates policy applies to sorted lists alone; an unsorted one appends without
    // searching. When Find reports no match it has still set index to the place of insertion.
    if (fSorted && Find(pText, index)) {
        switch (fDuplicates) {
        case TDuplicates::Ignore:
            // The present entry keeps its old value; pObject is dropped.
            return index;
        case TDuplicates::Error:
            throw EListError(std::wstring(cDuplicateString));
        case TDuplicates::Accept:
            // After the equal entries, so that equal texts keep the order in which they came.
            while (index < Count() && CompareStrings(fItems[static_cast<size_t>(index)].fText, pText) == 0)
                ++index;
            break;
        }
    }
    InsertItem(index, pText, std::move(pObject));
    return index;
}

void TStringList::AddStrings(const TStringList& pOther)
{
    // pOther may be this list: copy first.
    const TItems items = pOther.fItems;
    // If an add throws, for example on a refused duplicate, the entries added before it stay and
    // the update is still closed.
    InUpdate([&] {
        for (size_t i = 0; i < items.size(); ++i)
            AddObject(items[i].fText, items[i].fObject);
    });
}

void TStringList::AddStrings(std::initializer_list<std::wstring_view> pTexts)
{
    InUpdate([&] {
        for (const std::wstring_view text : pTexts)
            Add(text);
    });
}

void TStringList::InsertObject(int pIndex, std::wstring_view pText, std::any pObject)
{
    if (fSorted)
        RaiseSortedListError();
    CheckIndex(pIndex, true);
    InsertItem(pIndex, pText, std::move(pObject));
}

// Does not check the index or the sorted state; callers must have settled both.
void TStringList::InsertItem(int pIndex, std::wstring_view pText, std::any pObject)
{
    Changing();
    fItems.Insert(static_cast<size_t>(pIndex), TItem{std::wstring(pText), std::move(pObject)});
    Changed();
}

void TStringList::Delete(int pIndex)
{
    CheckIndex(pIndex);
    Changing();
    fItems.Erase(static_cast<size_t>(pIndex));
    Changed();
}

void TStringList::Clear()
{
    // Clearing an empty list raises no events. Otherwise the entries go all at once, without a
    // call to Delete for each, so a derived list that watches removals has to handle both methods.
    if (fItems.empty())
        return;
    Changing();
    fItems.Clear();
    Changed();
}

void TStringList::Exchange(int pIndex1, int pIndex2)
{
    CheckIndex(pIndex1);
    CheckIndex(pIndex2);
    Changing();
    fItems.Swap(static_cast<size_t>(pIndex1), static_cast<size_t>(pIndex2));
    Changed();
}

void TStringList::Move(int pCurrent, int pNew)
{
    if (pCurrent == pNew)
        return;
    CheckIndex(pCurrent);
    CheckIndex(pNew);
    // Checked before anything is removed: InsertObject would refuse as well, but only after Delete
    // had already dropped the entry.
    if (fSorted)
        RaiseSortedListError();
    InUpdate([&] {
        // A copy is needed because Delete destroys the entry. pNew counts in the list after the
        // removal, so the entry ends up exactly there: moving 0 to 2 in a, b, c, d leaves b, c, a,
        // d.
        TItem item = fItems[static_cast<size_t>(pCurrent)];
        Delete(pCurrent);
        InsertObject(pNew, item.fText, std::move(item.fObject));
    });
}

void TStringList::Assign(const TStringList& pOther)
{
    if (this == &pOther)
        return;
    InUpdate([&] {
        Clear();
        CopySettings(pOther);
        // AddObject applies this list's own order and duplicates policy, so a sorted list that
        // ignores duplicates can end up with fewer entries than pOther.
        for (size_t i = 0; i < pOther.fItems.size(); ++i)
            AddObject(pOther.fItems[i].fText, pOther.fItems[i].fObject);
    });
}

// Values and settings are not compared, and CompareStrings is not used: texts differing just in
// case make the lists unequal even when the list ignores case.
bool TStringList::Equals(const TStringList& pOther) const
{
    if (Count() != pOther.Count())
        return false;
    for (size_t i = 0; i < fItems.size(); ++i)
        if (fItems[i].fText != pOther.fItems[i].fText)
            return false;
    return true;
}

// Defines the order of a sorted list as well as equality for look-ups and names. Whatever alters
// its result must re-sort a sorted list, as SetCaseSensitive and SetUseLocale do.
int TStringList::CompareStrings(std::wstring_view pLeft, std::wstring_view pRight) const
{
    if (fUseLocale)
        return fCaseSensitive ? LocaleCompareStr(pLeft, pRight) : LocaleCompareText(pLeft, pRight);
    return fCaseSensitive ? CompareStr(pLeft, pRight) : CompareText(pLeft, pRight);
}

int TStringList::IndexOf(std::wstring_view pText) const
{
    // Both ways give the first match; the sorted one needs far fewer comparisons.
    if (fSorted) {
        int index = 0;
        return Find(pText, index) ? index : -1;
    }
    for (size_t i = 0; i < fItems.size(); ++i)
        if (CompareStrings(fItems[i].fText, pText) == 0)
            return static_cast<int>(i);
    return -1;
}

// Relies on the entries being in CompareStrings order and does not check it.
bool TStringList::Find(std::wstring_view pText, int& pIndex) const
{
    int low = 0;
    int high = Count() - 1;
    bool found = false;
    while (low <= high) {
        const int middle = low + (high - low) / 2;
        const int result = CompareStrings(fItems[static_cast<size_t>(middle)].fText, pText);
        if (result < 0) {
            low = middle + 1;
        } else {
            // A match does not end the search but continues to the left, so low ends at the first
            // of several equal entries. In a, b, b, c a search for b tries index 1 (match), then 0
            // (less), and returns 1; a search for bb ends at 3, where it would be inserted.
            high = middle - 1;
            if (result == 0)
                found = true;
        }
    }
    pIndex = low;
    return found;
}

std::wstring TStringList::Name(int pIndex) const
{
    const std::wstring& text = Get(pIndex);
    const size_t separator = text.find(fNameValueSeparator);
    return separator == std::wstring::npos ? std::wstring() : text.substr(0, separator);
}

std::wstring TStringList::ValueFromIndex(int pIndex) const
{
    const std::wstring& text = Get(pIndex);
    const size_t separator = text.find(fNameValueSeparator);
    // Only the first separator splits, so a=b=c has the name a and the value b=c.
    return separator == std::wstring::npos ? std::wstring() : text.substr(separator + 1);
}

void TStringList::SetValueFromIndex(int pIndex, std::wstring_view pValue)
{
    if (pValue.empty()) {
        Delete(pIndex);
        return;
    }
    std::wstring name = Name(pIndex);
    Put(pIndex, name + fNameValueSeparator + std::wstring(pValue));
}

int TStringList::IndexOfName(std::wstring_view pName) const
{
    // Scans from the start even in a sorted list, because the order is that of whole entries, not
    // of names. Entries without a separator are passed over and never match, not even an empty
    // name.
    for (size_t i = 0; i < fItems.size(); ++i) {
        const std::wstring_view text = fItems[i].fText;
        const size_t separator = text.find(fNameValueSeparator);
        if (separator != std::wstring_view::npos && CompareStrings(text.substr(0, separator), pName) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

std::wstring TStringList::Value(std::wstring_view pName) const
{
    const int index = IndexOfName(pName);
    // An empty result can mean an absent name or an empty value; IndexOfName tells them apart.
    return index < 0 ? std::wstring() : ValueFromIndex(index);
}

void TStringList::SetValue(std::wstring_view pName, std::wstring_view pValue)
{
    const int index = IndexOfName(pName);
    if (pValue.empty()) {
        if (index >= 0)
            Delete(index);
        return;
    }
    std::wstring entry = std::wstring(pName) + fNameValueSeparator + std::wstring(pValue);
    // In a sorted list a new name is added at its place, but changing an existing one raises
    // EListError, because Put refuses there.
    if (index < 0)
        Add(entry);
    else
        Put(index, entry);
}

std::wstring TStringList::Text() const
{
    std::wstring result;
    for (size_t i = 0; i < fItems.size(); ++i) {
        result += fItems[i].fText;
        // Without the trailing break, a last empty entry does not survive a round trip: a and an
        // empty text give "a\r\n", which SetText reads as a alone.
        if (fTrailingLineBreak || i + 1 < fItems.size())
            result += fLineBreak;
    }
    return result;
}

void TStringList::SetText(std::wstring_view pText)
{
    InUpdate([&] {
        Clear();
        size_t start = 0;
        while (start < pText.size()) {
            size_t stop = start;
            while (stop < pText.size() && pText[stop] != L'\r' && pText[stop] != L'\n')
                ++stop;
            Add(pText.substr(start, stop - start));
            // CR and then LF are consumed as one break, while LF followed by CR counts as two. So
            // "a\r\nb\n\nc" gives a, b, an empty entry and c.
            if (stop < pText.size() && pText[stop] == L'\r')
                ++stop;
            if (stop < pText.size() && pText[stop] == L'\n')
                ++stop;
            start = stop;
        }
    });
}

std::wstring TStringList::CommaText() const
{
    // A fresh list brings the default comma, double quote and non-strict mode, so this list's own
    // settings neither matter nor change. Its entries are assigned directly and keep their order.
    TStringList copy;
    copy.fItems = fItems;
    return copy.DelimitedText();
}

void TStringList::SetCommaText(std::wstring_view pText)
{
    const wchar_t delimiter = fDelimiter;
    const wchar_t quote = fQuoteChar;
    const bool strict = fStrictDelimiter;
    // SetDelimitedText reads these settings from the fields, so they are swapped for the call and
    // put back on leaving, also when an add throws.
    TScopeGuard restore([&] {
        fDelimiter = delimiter;
        fQuoteChar = quote;
        fStrictDelimiter = strict;
    });
    fDelimiter = L',';
    fQuoteChar = L'"';
    fStrictDelimiter = false;
    SetDelimitedText(pText);
}

std::wstring TStringList::DelimitedText() const
{
    // One empty entry would otherwise give an empty text, which reads back as no entries at all.
    if (fItems.size() == 1 && fItems[0].fText.empty())
        return std::wstring(2, fQuoteChar);
    std::wstring result;
    for (size_t i = 0; i < fItems.size(); ++i) {
        const std::wstring& text = fItems[i].fText;
        // In non-strict mode blanks separate entries, so a text holding one must be quoted: a and
        // b c become a,"b c". In strict mode the blank is plain content and the result is a,b c.
        const bool quote = std::any_of(text.begin(), text.end(), [&](wchar_t c) {
            return c == fQuoteChar || c == fDelimiter || c == L'\0' || (!fStrictDelimiter && c <= L' ');
        });
        if (i > 0)
            result += fDelimiter;
        result += quote ? Quoted(text, fQuoteChar) : text;
    }
    return result;
}

void TStringList::SetDelimitedText(std::wstring_view pText)
{
    InUpdate([&] {
        Clear();
        size_t i = 0;
        const auto skipBlanks = [&] {
            if (!fStrictDelimiter)
                while (i < pText.size() && IsBlank(pText[i]))
                    ++i;
        };
        skipBlanks();
        while (i < pText.size()) {
            if (pText[i] == fQuoteChar) {
                Add(ExtractQuoted(pText, i, fQuoteChar));
            } else {
                const size_t start = i;
                // In non-strict mode a blank ends the entry as well, so "a b,c" gives a, b and c;
                // in strict mode it gives "a b" and c.
                while (i < pText.size() && pText[i] != fDelimiter && (fStrictDelimiter || pText[i] > L' '))
                    ++i;
                Add(pText.substr(start, i - start));
            }
            skipBlanks();
            if (i < pText.size() && pText[i] == fDelimiter) {
                // A delimiter as the last character announces one more, empty entry, which the
                // loop would not reach: "a," gives a and an empty text. In "a,,b" the empty entry
                // comes from the next round, which starts on the second comma.
                if (i + 1 == pText.size())
                    Add(L"");
                ++i;
                skipBlanks();
            }
        }
    });
}

std::vector<std::wstring> TStringList::ToVector() const
{
    std::vector<std::wstring> result;
    result.reserve(fItems.size());
    for (size_t i = 0; i < fItems.size(); ++i)
        result.push_back(fItems[i].fText);
    return result;
}

void TStringList::LoadFromFile(const std::wstring& pPath, std::optional<TEncoding> pEncoding)
{
    LoadFromBytes(ReadFileBytes(pPath), pEncoding);
}

void TStringList::LoadFromBytes(std::span<const std::byte> pBytes, std::optional<TEncoding> pEncoding)
{
    TEncoding used = fDefaultEncoding;
    const std::wstring text = TEncoding::DecodeWithMark(pBytes, pEncoding.value_or(fDefaultEncoding), &used);
    SetText(text);
    // Stored last, so a failure while decoding or adding leaves the earlier encoding in place;
    // SaveToBytes falls back on it when given none.
    fEncoding = used;
}

void TStringList::LoadFromStream(TStream& pStream, std::optional<TEncoding> pEncoding)
{
    LoadFromBytes(pStream.ReadToEnd(), pEncoding);
}

void TStringList::SaveToStream(TStream& pStream, std::optional<TEncoding> pEncoding) const
{
    // The content is encoded completely before the first byte is written to the stream.
    pStream.WriteBuffer(SaveToBytes(pEncoding));
}

std::vector<std::byte> TStringList::SaveToBytes(std::optional<TEncoding> pEncoding) const
{
    const TEncoding encoding = pEncoding ? *pEncoding : fEncoding.value_or(fDefaultEncoding);
    std::vector<std::byte> bytes;
    if (fWriteBOM) {
        const auto mark = encoding.Mark();
        bytes.assign(mark.begin(), mark.end());
    }
    const std::vector<std::byte> text = encoding.Encode(Text());
    bytes.insert(bytes.end(), text.begin(), text.end());
    return bytes;
}

void TStringList::SaveToFile(const std::wstring& pPath, std::optional<TEncoding> pEncoding) const
{
    ReplaceFileBytes(pPath, SaveToBytes(pEncoding));
}

void TStringList::BeginUpdate()
{
    // Must come before the count is raised, since Changing stays silent during an update. If the
    // handler throws, the count is unchanged and no EndUpdate is owed.
    if (fUpdateCount == 0)
        Changing();
    ++fUpdateCount;
}

void TStringList::EndUpdate()
{
    // The count drops to 0 before Changed runs, otherwise the handler would be skipped. A surplus
    // call is ignored, and the outermost one reports even if nothing changed in between.
    if (fUpdateCount > 0 && --fUpdateCount == 0)
        Changed();
}

void TStringList::Changing()
{
    // Only the handler is held back during an update; an override of this method is still called
    // for each single change.
    if (fUpdateCount == 0 && fOnChanging)
        fOnChanging(*this);
}

void TStringList::Changed()
{
    if (fUpdateCount == 0 && fOnChange)
        fOnChange(*this);
}

// Raises no events and ignores fSorted, so the setters can use it on a list already marked as
// sorted, where Sort returns at once.
void TStringList::SortItems()
{
    fItems.StableSort(
        [this](const TItem& pLeft, const TItem& pRight) { return CompareStrings(pLeft.fText, pRight.fText) < 0; });
}

void TStringList::Sort()
{
    if (fSorted || fItems.size() < 2)
        return;
    Changing();
    SortItems();
    Changed();
}

void TStringList::CustomSort(const TCompare& pCompare)
{
    if (fSorted || fItems.size() < 2)
        return;
    Changing();
    // The comparison sees indexes: sort a permutation, then apply it.
    std::vector<int> order(fItems.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<int>(i);
    // pCompare gets positions in this list, so the entries must stay where they are until the
    // whole order is known; pCompare must not change the list.
    std::stable_sort(order.begin(), order.end(),
                     [&](int pLeft, int pRight) { return pCompare(*this, pLeft, pRight) < 0; });
    fItems.Reorder(order);
    Changed();
}

void TStringList::SetSorted(bool pSorted)
{
    if (fSorted == pSorted)
        return;
    // Sorting comes before the flag is set, because Sort does nothing on a list marked as sorted.
    // Duplicates already present stay, and switching off leaves the order as it is.
    if (pSorted)
        Sort();
    fSorted = pSorted;
}

void TStringList::SetCaseSensitive(bool pCaseSensitive)
{
    if (fCaseSensitive == pCaseSensitive)
        return;
    fCaseSensitive = pCaseSensitive;
    // The new setting must be in the field before sorting, as CompareStrings reads it. Ordinally,
    // a, B is in order without case but must become B, a with it ('B' is 66, 'a' is 97); left as
    // it was, Find could miss entries.
    if (fSorted) {
        Changing();
        SortItems();
        Changed();
    }
}

void TStringList::SetUseLocale(bool pUseLocale)
{
    if (fUseLocale == pUseLocale)
        return;
    fUseLocale = pUseLocale;
    // Locale and ordinal order differ, so a sorted list has to be rearranged here too; an unsorted
    // one keeps its order and raises no events.
    if (fSorted) {
        Changing();
        SortItems();
        Changed();
    }
}

} // namespace zub
