// Bounded most-recently-used lists of texts, each with the moment of its last use, saved through an options store;
// the variant for paths keeps canonical paths that exist.
#pragma once

#include "foundation/core/OptionsReaderWriter.h"
#include "platform/runtime/DateTime.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zub {

/// Texts compare ignoring ASCII case; entries keep the order in which they first came. Main thread only.
class TRecentlyUsedStrings : public IZubSerializable {
public:
    static constexpr std::wstring_view cClassName = L"TRecentlyUsedStrings";

    explicit TRecentlyUsedStrings(int pMaxEntries);

    /// Renews a present entry's time stamp, or adds it and then removes the oldest while the bound is passed.
    virtual void Add(std::wstring_view pString);
    /// Adds or re-stamps without applying the bound; '' is ignored.
    virtual void AddWithTimeStamp(std::wstring_view pString, TDateTime pTimeStamp);
    virtual void Delete(std::wstring_view pString);
    void Clear() noexcept { fEntries.clear(); }
    void Assign(const TRecentlyUsedStrings& pSource);

    int GetCount() const noexcept { return static_cast<int>(fEntries.size()); }
    int MaxEntries() const noexcept { return fMaxEntries; }
    /// A copy of the texts, so the list may change while the caller walks it.
    std::vector<std::wstring> Entries() const;
    std::optional<TDateTime> TimeStamp(std::wstring_view pString) const;
    /// '' for an empty list; of equal stamps the first entry wins.
    std::wstring GetNewest() const;
    std::wstring GetOldest() const;

    void ReadProperties(IOptionsReaderWriter& pReader, std::wstring_view pPrefix) override;
    void WriteProperties(IOptionsReaderWriter& pWriter, std::wstring_view pPrefix) override;
    /// Not available: raises ENotImplemented.
    void FillMenuItem();

protected:
    virtual std::wstring_view ClassName() const noexcept { return cClassName; }
    /// The local time now, as the installed clock tells it.
    static TDateTime Now();

private:
    std::vector<std::pair<std::wstring, TDateTime>>::iterator Find(std::wstring_view pString);
    std::vector<std::pair<std::wstring, TDateTime>>::const_iterator Find(std::wstring_view pString) const;

    int fMaxEntries;
    std::vector<std::pair<std::wstring, TDateTime>> fEntries;
};

/// Paths in canonical form. A fresh path must exist (or be a network path or a pattern); one read back from the
/// options, a minute old or more, is kept even when it is gone. Files added are also reported to the shell.
class TRecentlyUsedPaths : public TRecentlyUsedStrings {
public:
    static constexpr std::wstring_view cClassName = L"TRecentlyUsedPaths";
    using TRecentlyUsedStrings::TRecentlyUsedStrings;

    void Add(std::wstring_view pPath) override;
    void AddWithTimeStamp(std::wstring_view pPath, TDateTime pTimeStamp) override;
    void Delete(std::wstring_view pPath) override;

protected:
    std::wstring_view ClassName() const noexcept override { return cClassName; }
};

} // namespace zub
