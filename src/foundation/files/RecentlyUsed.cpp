#include "foundation/files/RecentlyUsed.h"

#include "foundation/core/Exceptions.h"
#include "foundation/files/Files.h"
#include "foundation/text/Path.h"
#include "foundation/text/PathTests.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/TextCase.h"
#include "platform/widgets/PopupMenu.h"

namespace zub {

namespace {

constexpr std::wstring_view cItemSection = L"Item";
constexpr std::wstring_view cPathValue = L"Path";
constexpr std::wstring_view cTimeStampValue = L"TimeStamp";
constexpr std::wstring_view cFillMenuItemMissing = L"Aks author to implement this method if needed.";
/// An entry at least this old (one minute, in days) was read back rather than freshly used.
constexpr TDateTime cFreshness = 1.0 / 1440;

std::wstring ItemSection(size_t pIndex)
{
    return std::wstring(cItemSection) + std::to_wstring(pIndex);
}

/// Leaves every section entered through it when the scope ends, also by an exception.
class TSectionGuard {
public:
    explicit TSectionGuard(IOptionsReaderWriter& pStore) : fStore(pStore) {}
    ~TSectionGuard()
    {
        while (fDepth-- > 0)
            fStore.MoveToParentSection();
    }
    TSectionGuard(const TSectionGuard&) = delete;
    TSectionGuard& operator=(const TSectionGuard&) = delete;

    bool Enter(std::wstring_view pName, bool pCreate)
    {
        if (!fStore.MoveToChildSection(pName, pCreate))
            return false;
        ++fDepth;
        return true;
    }
    void Leave()
    {
        if (fDepth > 0) {
            --fDepth;
            fStore.MoveToParentSection();
        }
    }

private:
    IOptionsReaderWriter& fStore;
    int fDepth = 0;
};

} // namespace

TRecentlyUsedPathAction::TRecentlyUsedPathAction(TRecentlyUsedPathEvent pEventHandler, std::wstring pPath)
    : TAction(pPath), fEventHandler(std::move(pEventHandler)), fPath(std::move(pPath))
{
}

bool TRecentlyUsedPathAction::Execute()
{
    if (fEventHandler)
        fEventHandler(fPath);
    return true;
}

TRecentlyUsedStrings::TRecentlyUsedStrings(int pMaxEntries) : fMaxEntries(pMaxEntries)
{
    fEntries.reserve(static_cast<size_t>(std::max(pMaxEntries, 0)));
}

TRecentlyUsedStrings::~TRecentlyUsedStrings() = default;

TDateTime TRecentlyUsedStrings::Now()
{
    return ClockNow();
}

auto TRecentlyUsedStrings::Find(std::wstring_view pString) -> std::vector<std::pair<std::wstring, TDateTime>>::iterator
{
    return std::ranges::find_if(fEntries, [&](const auto& pEntry) { return SameText(pEntry.first, pString); });
}

auto TRecentlyUsedStrings::Find(std::wstring_view pString) const
    -> std::vector<std::pair<std::wstring, TDateTime>>::const_iterator
{
    return std::ranges::find_if(fEntries, [&](const auto& pEntry) { return SameText(pEntry.first, pString); });
}

void TRecentlyUsedStrings::Add(std::wstring_view pString)
{
    if (pString.empty())
        return;
    if (const auto entry = Find(pString); entry != fEntries.end()) {
        entry->second = Now();
        return;
    }
    AddWithTimeStamp(pString, Now());
    while (GetCount() > fMaxEntries && !fEntries.empty())
        fEntries.erase(Find(GetOldest()));
}

void TRecentlyUsedStrings::AddWithTimeStamp(std::wstring_view pString, TDateTime pTimeStamp)
{
    if (pString.empty())
        return;
    if (const auto entry = Find(pString); entry != fEntries.end())
        entry->second = pTimeStamp;
    else
        fEntries.emplace_back(pString, pTimeStamp);
}

void TRecentlyUsedStrings::Delete(std::wstring_view pString)
{
    if (const auto entry = Find(pString); entry != fEntries.end())
        fEntries.erase(entry);
}

void TRecentlyUsedStrings::Assign(const TRecentlyUsedStrings& pSource)
{
    if (&pSource == this)
        return;
    fEntries = pSource.fEntries;
}

std::vector<std::wstring> TRecentlyUsedStrings::Entries() const
{
    std::vector<std::wstring> texts;
    texts.reserve(fEntries.size());
    for (const auto& [text, timeStamp] : fEntries)
        texts.push_back(text);
    return texts;
}

std::optional<TDateTime> TRecentlyUsedStrings::TimeStamp(std::wstring_view pString) const
{
    const auto entry = Find(pString);
    return entry == fEntries.end() ? std::nullopt : std::optional(entry->second);
}

std::wstring TRecentlyUsedStrings::GetNewest() const
{
    const auto newest = std::ranges::max_element(
        fEntries, [](const auto& pLeft, const auto& pRight) { return pLeft.second < pRight.second; });
    return newest == fEntries.end() ? std::wstring() : newest->first;
}

std::wstring TRecentlyUsedStrings::GetOldest() const
{
    const auto oldest = std::ranges::min_element(
        fEntries, [](const auto& pLeft, const auto& pRight) { return pLeft.second < pRight.second; });
    return oldest == fEntries.end() ? std::wstring() : oldest->first;
}

void TRecentlyUsedStrings::ReadProperties(IOptionsReaderWriter& pReader, std::wstring_view pPrefix)
{
    Clear();
    TSectionGuard sections(pReader);
    if (!pPrefix.empty() && !sections.Enter(pPrefix, false))
        return;
    for (size_t index = 0; sections.Enter(ItemSection(index), false); ++index) {
        const std::wstring text = pReader.ReadString(cPathValue, L"");
        const TDateTime timeStamp = pReader.ReadFloat(cTimeStampValue, 0);
        AddWithTimeStamp(text, timeStamp);
        sections.Leave();
    }
}

void TRecentlyUsedStrings::WriteProperties(IOptionsReaderWriter& pWriter, std::wstring_view pPrefix)
{
    TSectionGuard sections(pWriter);
    if (!pPrefix.empty() && !sections.Enter(pPrefix, true))
        return;
    pWriter.EraseCurrentSection();
    pWriter.WriteObjectType(ClassName());
    for (size_t index = 0; index < fEntries.size(); ++index) {
        if (!sections.Enter(ItemSection(index), true))
            break;
        pWriter.WriteString(cPathValue, fEntries[index].first);
        pWriter.WriteFloat(cTimeStampValue, fEntries[index].second);
        sections.Leave();
    }
}

void TRecentlyUsedStrings::FillActionClient(TMenuItem& pActionClient, const TRecentlyUsedPathEvent& pOnClick)
{
    while (pActionClient.Count() > 0) {
        const size_t count = pActionClient.Count();
        const TAction* action = pActionClient.Item(0).Action();
        const auto owned =
            std::ranges::find_if(fOwnedActions, [action](const auto& pOwned) { return pOwned.get() == action; });
        if (owned != fOwnedActions.end())
            fOwnedActions.erase(owned); // its item goes with it
        // An item that is not ours, or that stayed: without this the loop would never end.
        if (pActionClient.Count() == count)
            pActionClient.Delete(0);
    }
    for (const std::wstring& text : Entries()) {
        auto action = std::make_unique<TRecentlyUsedPathAction>(pOnClick, text);
        TMenuItem& item = pActionClient.Add(text);
        item.SetAction(action.get());
        item.SetGoesWithAction(true);
        fOwnedActions.push_back(std::move(action));
    }
}

void TRecentlyUsedStrings::FillMenuItem()
{
    throw ENotImplemented(std::wstring(cFillMenuItemMissing));
}

void TRecentlyUsedPaths::Add(std::wstring_view pPath)
{
    // An empty text would be made the current folder.
    if (pPath.empty())
        return;
    const std::wstring path = TPath::MakeCanonic(pPath);
    if (FileExistsLong(path))
        SHAddToRecentDocs(SHARD_PATHW, path.c_str());
    TRecentlyUsedStrings::Add(path);
}

void TRecentlyUsedPaths::AddWithTimeStamp(std::wstring_view pPath, TDateTime pTimeStamp)
{
    const bool readBack = pTimeStamp <= Now() - cFreshness;
    if (readBack || IsNetworkPath(pPath) || pPath.find_first_of(L"*?") != std::wstring_view::npos ||
        LongPathDirectoryExists(pPath) || FileExistsLong(pPath))
        TRecentlyUsedStrings::AddWithTimeStamp(pPath, pTimeStamp);
}

void TRecentlyUsedPaths::Delete(std::wstring_view pPath)
{
    if (pPath.empty())
        return;
    TRecentlyUsedStrings::Delete(TPath::MakeCanonic(pPath));
}

} // namespace zub
