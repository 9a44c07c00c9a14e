// An ordered list of texts with an attached value per entry: sorted or in insertion order, with a duplicates
// policy, name=value access, line, comma and delimited text forms, files in any encoding, and change events.
#pragma once

#include "platform/runtime/Encoding.h"

#include <algorithm>
#include <any>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zub {

class TStream;

/// What adding a text that a sorted list already holds does.
enum class TDuplicates { Ignore, Accept, Error };

/// Entries are indexed from 0; a bad index raises EListError "List index out of bounds (%d)". Sorting, look-up and
/// duplicates compare by the user locale (UseLocale) or ordinally, with or without case (CaseSensitive, default
/// without). Derived lists refine the virtual steps (normalising what is added, watching what leaves).
/// Not thread-safe: a list belongs to the thread that uses it.
class TStringList {
public:
    using TNotify = std::function<void(TStringList& pSender)>;
    /// Below 0, 0 or above 0 for the entries at two indexes.
    using TCompare = std::function<int(const TStringList& pList, int pLeft, int pRight)>;

    TStringList() = default;
    TStringList(std::initializer_list<std::wstring_view> pTexts);
    /// Copy and copy assignment take entries, values and all settings, not the events.
    TStringList(const TStringList& pOther);
    TStringList& operator=(const TStringList& pOther);
    virtual ~TStringList() = default;

    int Count() const noexcept { return static_cast<int>(fItems.size()); }
    bool Empty() const noexcept { return fItems.empty(); }
    const std::wstring& operator[](int pIndex) const { return Get(pIndex); }
    const std::wstring& Get(int pIndex) const;
    /// Replaces an entry's text; refused in a sorted list.
    virtual void Put(int pIndex, std::wstring_view pText);
    const std::any& Object(int pIndex) const;
    /// The entry's value as T, or nullptr when it holds none or another type.
    template <class T>
    const T* ObjectAs(int pIndex) const
    {
        return std::any_cast<T>(&Object(pIndex));
    }
    virtual void PutObject(int pIndex, std::any pObject);

    /// Adds at the end, or at the sorted place; returns the index, the present one when a duplicate is ignored.
    int Add(std::wstring_view pText) { return AddObject(pText, {}); }
    virtual int AddObject(std::wstring_view pText, std::any pObject);
    void Append(std::wstring_view pText) { Add(pText); }
    void AddStrings(const TStringList& pOther);
    void AddStrings(std::initializer_list<std::wstring_view> pTexts);
    /// Inserts at pIndex (0 to Count); refused in a sorted list.
    void Insert(int pIndex, std::wstring_view pText) { InsertObject(pIndex, pText, {}); }
    virtual void InsertObject(int pIndex, std::wstring_view pText, std::any pObject);
    virtual void Delete(int pIndex);
    virtual void Clear();
    void Exchange(int pIndex1, int pIndex2);
    /// Moves the entry at pCurrent to pNew (a delete and an insert, so refused in a sorted list).
    void Move(int pCurrent, int pNew);
    /// Replaces the entries by pOther's entries and values, added one by one (so a sorted list stays sorted and
    /// a derived list sees each), and takes pOther's text-form settings (delimiters, quote, separator, line break,
    /// encodings). Order, case and duplicates settings stay this list's own.
    void Assign(const TStringList& pOther);
    /// Same count and the same texts, compared ordinally.
    bool Equals(const TStringList& pOther) const;

    /// The index of pText, -1 when absent.
    virtual int IndexOf(std::wstring_view pText) const;
    /// Binary search of a sorted list: true when found; pIndex gets the first match or the place of insertion.
    virtual bool Find(std::wstring_view pText, int& pIndex) const;
    template <class T>
    int IndexOfObject(const T& pObject) const
    {
        for (int i = 0; i < Count(); ++i)
            if (const T* value = ObjectAs<T>(i); value && *value == pObject)
                return i;
        return -1;
    }
    bool Contains(std::wstring_view pText) const { return IndexOf(pText) >= 0; }

    // Name=value entries (NameValueSeparator).
    /// The text before the first separator; empty when the entry has none.
    std::wstring Name(int pIndex) const;
    std::wstring ValueFromIndex(int pIndex) const;
    void SetValueFromIndex(int pIndex, std::wstring_view pValue);
    /// The index of the first entry whose name equals pName, by the list's comparison; -1 when absent.
    int IndexOfName(std::wstring_view pName) const;
    /// The value of the first entry named pName; empty when absent.
    std::wstring Value(std::wstring_view pName) const;
    /// Sets the value of pName, adding "name=value" when absent; an empty value deletes the entry.
    void SetValue(std::wstring_view pName, std::wstring_view pValue);

    /// Every entry followed by LineBreak (the last one only with TrailingLineBreak).
    std::wstring Text() const;
    /// Splits at CR LF, CR or LF; a final line break adds no empty entry.
    void SetText(std::wstring_view pText);
    /// Entries separated by ",", quoted with '"' when they hold blanks, control characters, quotes or commas.
    std::wstring CommaText() const;
    void SetCommaText(std::wstring_view pText);
    /// Entries separated by Delimiter and quoted with QuoteChar as needed; with StrictDelimiter only the delimiter
    /// separates, otherwise blanks and control characters do as well. A single empty entry is two quote characters.
    std::wstring DelimitedText() const;
    void SetDelimitedText(std::wstring_view pText);
    std::vector<std::wstring> ToVector() const;

    /// Reads a whole file; its byte-order mark decides the encoding, else pEncoding, else DefaultEncoding.
    /// Raises EFileStreamError when the file cannot be read.
    void LoadFromFile(const std::wstring& pPath, std::optional<TEncoding> pEncoding = std::nullopt);
    void LoadFromBytes(std::span<const std::byte> pBytes, std::optional<TEncoding> pEncoding = std::nullopt);
    /// Reads pStream from its position to its end.
    void LoadFromStream(TStream& pStream, std::optional<TEncoding> pEncoding = std::nullopt);
    /// Writes Text() in pEncoding, else the encoding last loaded, else DefaultEncoding, with its mark when
    /// WriteBOM; the old file stays untouched until the new content is complete. Raises EFileStreamError.
    void SaveToFile(const std::wstring& pPath, std::optional<TEncoding> pEncoding = std::nullopt) const;
    std::vector<std::byte> SaveToBytes(std::optional<TEncoding> pEncoding = std::nullopt) const;
    /// Writes at pStream's position.
    void SaveToStream(TStream& pStream, std::optional<TEncoding> pEncoding = std::nullopt) const;

    /// Changes are reported once, at the outermost EndUpdate.
    void BeginUpdate();
    void EndUpdate();
    int UpdateCount() const noexcept { return fUpdateCount; }

    void Sort();
    /// Sorts an unsorted list by pCompare (stable).
    virtual void CustomSort(const TCompare& pCompare);
    /// The list's comparison of two texts.
    virtual int CompareStrings(std::wstring_view pLeft, std::wstring_view pRight) const;

    bool Sorted() const noexcept { return fSorted; }
    void SetSorted(bool pSorted);
    bool CaseSensitive() const noexcept { return fCaseSensitive; }
    void SetCaseSensitive(bool pCaseSensitive);
    bool UseLocale() const noexcept { return fUseLocale; }
    void SetUseLocale(bool pUseLocale);
    TDuplicates Duplicates() const noexcept { return fDuplicates; }
    void SetDuplicates(TDuplicates pDuplicates) noexcept { fDuplicates = pDuplicates; }
    wchar_t Delimiter() const noexcept { return fDelimiter; }
    void SetDelimiter(wchar_t pDelimiter) noexcept { fDelimiter = pDelimiter; }
    wchar_t QuoteChar() const noexcept { return fQuoteChar; }
    void SetQuoteChar(wchar_t pQuoteChar) noexcept { fQuoteChar = pQuoteChar; }
    bool StrictDelimiter() const noexcept { return fStrictDelimiter; }
    void SetStrictDelimiter(bool pStrict) noexcept { fStrictDelimiter = pStrict; }
    wchar_t NameValueSeparator() const noexcept { return fNameValueSeparator; }
    void SetNameValueSeparator(wchar_t pSeparator) noexcept { fNameValueSeparator = pSeparator; }
    const std::wstring& LineBreak() const noexcept { return fLineBreak; }
    void SetLineBreak(std::wstring pLineBreak) { fLineBreak = std::move(pLineBreak); }
    bool TrailingLineBreak() const noexcept { return fTrailingLineBreak; }
    void SetTrailingLineBreak(bool pTrailing) noexcept { fTrailingLineBreak = pTrailing; }
    /// The encoding of the last load; nullopt before.
    const std::optional<TEncoding>& Encoding() const noexcept { return fEncoding; }
    const TEncoding& DefaultEncoding() const noexcept { return fDefaultEncoding; }
    void SetDefaultEncoding(TEncoding pEncoding) noexcept { fDefaultEncoding = pEncoding; }
    bool WriteBOM() const noexcept { return fWriteBOM; }
    void SetWriteBOM(bool pWriteBOM) noexcept { fWriteBOM = pWriteBOM; }

    /// Called before and after every change (outside BeginUpdate/EndUpdate).
    void SetOnChanging(TNotify pHandler) { fOnChanging = std::move(pHandler); }
    void SetOnChange(TNotify pHandler) { fOnChange = std::move(pHandler); }

    class TIterator {
    public:
        using value_type = std::wstring;
        using difference_type = std::ptrdiff_t;
        TIterator() = default;
        TIterator(const TStringList* pList, int pIndex) : fList(pList), fIndex(pIndex) {}
        const std::wstring& operator*() const { return fList->Get(fIndex); }
        TIterator& operator++()
        {
            ++fIndex;
            return *this;
        }
        TIterator operator++(int)
        {
            TIterator old = *this;
            ++fIndex;
            return old;
        }
        bool operator==(const TIterator& pOther) const = default;

    private:
        const TStringList* fList = nullptr;
        int fIndex = 0;
    };
    TIterator begin() const { return {this, 0}; }
    TIterator end() const { return {this, Count()}; }

protected:
    /// The one place where an entry enters the list; pIndex is already checked.
    virtual void InsertItem(int pIndex, std::wstring_view pText, std::any pObject);
    virtual void Changing();
    virtual void Changed();
    /// Raises EListError "List index out of bounds (%d)" unless 0 <= pIndex < Count (or <= Count with pAllowEnd).
    void CheckIndex(int pIndex, bool pAllowEnd = false) const;
    [[noreturn]] static void RaiseSortedListError();

private:
    struct TItem {
        std::wstring fText;
        std::any fObject;
    };
    /// The entries by pointer, so that inserting into a long list moves pointers rather than texts.
    class TItems {
    public:
        TItems() = default;
        TItems(const TItems& pOther);
        TItems& operator=(const TItems& pOther);
        TItems(TItems&&) noexcept = default;
        TItems& operator=(TItems&&) noexcept = default;

        size_t size() const noexcept { return fItems.size(); }
        bool empty() const noexcept { return fItems.empty(); }
        TItem& operator[](size_t pIndex) noexcept { return *fItems[pIndex]; }
        const TItem& operator[](size_t pIndex) const noexcept { return *fItems[pIndex]; }
        void Insert(size_t pIndex, TItem pItem)
        {
            fItems.insert(fItems.begin() + static_cast<std::ptrdiff_t>(pIndex),
                          std::make_unique<TItem>(std::move(pItem)));
        }
        void Erase(size_t pIndex) { fItems.erase(fItems.begin() + static_cast<std::ptrdiff_t>(pIndex)); }
        void Swap(size_t pLeft, size_t pRight) noexcept { fItems[pLeft].swap(fItems[pRight]); }
        void Clear() noexcept { fItems.clear(); }
        /// Orders the entries by pLess on their texts, keeping equal ones in order.
        template <class TLess>
        void StableSort(TLess pLess)
        {
            std::stable_sort(fItems.begin(), fItems.end(),
                             [&](const std::unique_ptr<TItem>& pLeft, const std::unique_ptr<TItem>& pRight) {
                                 return pLess(*pLeft, *pRight);
                             });
        }
        /// Puts the entries into the order of the indexes in pOrder.
        void Reorder(const std::vector<int>& pOrder);

    private:
        std::vector<std::unique_ptr<TItem>> fItems;
    };

    void SortItems();
    /// Runs pWork between BeginUpdate and EndUpdate, also when it throws.
    template <class TWork>
    void InUpdate(TWork&& pWork)
    {
        BeginUpdate();
        try {
            pWork();
        } catch (...) {
            EndUpdate();
            throw;
        }
        EndUpdate();
    }
    void CopySettings(const TStringList& pOther);

    TItems fItems;
    bool fSorted = false;
    bool fCaseSensitive = false;
    bool fUseLocale = true;
    TDuplicates fDuplicates = TDuplicates::Ignore;
    wchar_t fDelimiter = L',';
    wchar_t fQuoteChar = L'"';
    bool fStrictDelimiter = false;
    wchar_t fNameValueSeparator = L'=';
    std::wstring fLineBreak = L"\r\n";
    bool fTrailingLineBreak = true;
    std::optional<TEncoding> fEncoding;
    TEncoding fDefaultEncoding = TEncoding::Ansi();
    bool fWriteBOM = true;
    int fUpdateCount = 0;
    TNotify fOnChanging;
    TNotify fOnChange;
};

} // namespace zub
