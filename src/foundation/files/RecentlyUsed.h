// Bounded most-recently-used lists of texts, each with the moment of its last use, saved through an options store;
// the variant for paths keeps canonical paths that exist.
#pragma once

#include "foundation/core/OptionsReaderWriter.h"
#include "platform/runtime/DateTime.h"
#include "platform/widgets/Action.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zub {

class TMenuItem;

/// Receives the entry whose menu action was chosen.
using TRecentlyUsedPathEvent = std::function<void(const std::wstring& pPath)>;

/// The menu action of one recently used entry: its caption is the entry, executing it hands the entry to the handler.
class TRecentlyUsedPathAction : public TAction {
public:
    TRecentlyUsedPathAction(TRecentlyUsedPathEvent pEventHandler, std::wstring pPath);
    const std::wstring& Path() const noexcept { return fPath; }
    /// Calls the handler with the path; always handled.
    bool Execute() override;

private:
    TRecentlyUsedPathEvent fEventHandler;
    std::wstring fPath;
};

/// Texts compare ignoring ASCII case; entries keep the order in which they first came. Main thread only.
class TRecentlyUsedStrings : public IZubSerializable {
public:
    static constexpr std::wstring_view cClassName = L"TRecentlyUsedStrings";

    explicit TRecentlyUsedStrings(int pMaxEntries);
    TRecentlyUsedStrings(const TRecentlyUsedStrings&) = delete;
    TRecentlyUsedStrings& operator=(const TRecentlyUsedStrings&) = delete;
    /// Frees the actions of FillActionClient, which takes their items out of the menu.
    ~TRecentlyUsedStrings() override;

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
    /// Replaces the items of pActionClient (a menu item whose children are the entries) with one item per entry, in
    /// the order of Entries(), each bound to an action of this list that calls pOnClick with the entry. The actions
    /// live until the next fill or the end of the list; an item of pActionClient not made here goes as well.
    void FillActionClient(TMenuItem& pActionClient, const TRecentlyUsedPathEvent& pOnClick);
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
    std::vector<std::unique_ptr<TRecentlyUsedPathAction>> fOwnedActions;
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
