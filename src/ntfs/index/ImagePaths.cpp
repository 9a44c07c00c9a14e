#include "ntfs/index/ImagePaths.h"

#include "foundation/messages/Debug.h"

#include <algorithm>
#include <vector>

namespace zub {
namespace {

constexpr std::wstring_view cParentNotFound = L".GetPath: Parent folder not found: ";
constexpr std::wstring_view cParentCycle = L".GetPath: Parent folders form a circle: ";

std::wstring_view WithoutDelimiter(std::wstring_view pDriveName)
{
    if (!pDriveName.empty() && pDriveName.back() == L'\\')
        pDriveName.remove_suffix(1);
    return pDriveName;
}

void WriteFailure(std::wstring_view pWhat, int64_t pMftRecordNumber)
{
    TDebug::Write(L"<" + std::wstring(cMftImageClassName) + std::wstring(pWhat) + std::to_wstring(pMftRecordNumber) +
                  L">");
}

} // namespace

std::wstring GetImagePath(const TFolderDictionary& pFolders, std::wstring_view pDriveName, int64_t pParentMftNumber)
{
    if (pParentMftNumber == 0)
        return std::wstring(WithoutDelimiter(pDriveName));
    // The names from the folder up to the root; a chain longer than the dictionary has come round again.
    std::vector<std::u16string_view> names;
    int64_t record = pParentMftNumber;
    while (record != cRootMftRecordNumber && record != -1) {
        if (names.size() > pFolders.Count()) {
            WriteFailure(cParentCycle, pParentMftNumber);
            return {};
        }
        const TFolderEntry* folder = pFolders.Find(record);
        if (!folder) {
            WriteFailure(cParentNotFound, record);
            return {};
        }
        names.push_back(folder->Name());
        record = folder->ParentMftRecordNumber();
    }
    std::wstring path(pDriveName);
    for (auto name = names.rbegin(); name != names.rend(); ++name) {
        path += AsWideText(*name);
        path += L'\\';
    }
    return path;
}

std::wstring GetImageFullPath(const TFolderDictionary& pFolders, std::wstring_view pDriveName, int64_t pParentMftNumber,
                              std::wstring_view pFileName)
{
    if (pParentMftNumber == 0)
        return std::wstring(WithoutDelimiter(pDriveName));
    std::wstring path = GetImagePath(pFolders, pDriveName, pParentMftNumber);
    if (path.empty())
        return path;
    if (path.back() != L'\\')
        path += L'\\';
    return path += pFileName;
}

TImagePathCache::TImagePathCache(const TFolderDictionary& pFolders, std::wstring_view pDriveName)
    : fFolders(pFolders), fDriveName(pDriveName)
{
}

void TImagePathCache::NoteLargestFolder(int64_t pRecord)
{
    if (fSlotOfRecord.empty())
        fSlotOfRecord.assign(static_cast<size_t>(std::max(pRecord, cRootMftRecordNumber)) + 1, 0);
}

uint32_t& TImagePathCache::SlotEntry(int64_t pRecord)
{
    if (fSlotOfRecord.empty()) {
        // Made on first use, so that a pass that needs no path pays nothing.
        int64_t largest = cRootMftRecordNumber;
        for (const auto& [record, folder] : fFolders)
            largest = std::max(largest, record);
        NoteLargestFolder(largest);
    }
    if (pRecord < 0 || static_cast<uint64_t>(pRecord) >= fSlotOfRecord.size())
        return fOtherSlots[pRecord];
    return fSlotOfRecord[static_cast<size_t>(pRecord)];
}

uint32_t TImagePathCache::AddSlot(uint32_t pParent, std::wstring_view pOwn)
{
    fSlots.push_back({{pParent, pOwn}, {}, false});
    return static_cast<uint32_t>(fSlots.size() - 1);
}

std::optional<std::wstring_view> TImagePathCache::Store(std::wstring_view pParent, std::wstring_view pText)
{
    const size_t length = pParent.size() + pText.size() + 1;
    if (fCharacters + length > cMaximumCharacters)
        return std::nullopt;
    constexpr size_t blockLength = size_t{1} << 20;
    if (fBlocks.empty() || length > fBlockLength - fUsedInBlock) {
        fBlockLength = std::max(blockLength, length);
        fBlocks.push_back(std::make_unique_for_overwrite<wchar_t[]>(fBlockLength));
        fUsedInBlock = 0;
    }
    wchar_t* const start = fBlocks.back().get() + fUsedInBlock;
    wchar_t* const at = std::copy(pText.begin(), pText.end(), std::copy(pParent.begin(), pParent.end(), start));
    *at = L'\\';
    fUsedInBlock += length;
    fCharacters += length;
    return std::wstring_view(start, length);
}

uint32_t TImagePathCache::Slot(int64_t pFolder)
{
    if (pFolder == -1)
        pFolder = cRootMftRecordNumber;
    if (const uint32_t known = SlotEntry(pFolder); known != 0)
        return known - 1;
    const auto whole = [&](int64_t pRecord) {
        // Such texts are short and few: each is kept by itself.
        const std::wstring_view path = fWholes.emplace_back(GetImagePath(fFolders, fDriveName, pRecord));
        const uint32_t slot = AddSlot(cNoSlot, path);
        fSlots[slot].Text = path;
        fSlots[slot].Built = true;
        SlotEntry(pRecord) = slot + 1;
        return slot;
    };
    // Folder 0's own path is the bare drive, which is no folder's prefix: a walk up goes on through it. A record
    // past the largest folder's is none.
    if (pFolder == 0 || pFolder == cRootMftRecordNumber || pFolder < 0 ||
        static_cast<uint64_t>(pFolder) >= fSlotOfRecord.size())
        return whole(pFolder);
    // Up to the root, or to the nearest folder that has a slot.
    fChain.clear();
    uint32_t base = cNoSlot;
    for (int64_t record = pFolder;;) {
        if (record == cRootMftRecordNumber || record == -1) {
            base = Slot(cRootMftRecordNumber);
            break;
        }
        if (const uint32_t known = record == 0 ? 0 : SlotEntry(record); known != 0) {
            // Below a broken chain every path is broken too.
            const TLink& link = fSlots[known - 1].Link;
            if (link.Parent == cNoSlot && link.Own.empty())
                return whole(pFolder);
            base = known - 1;
            break;
        }
        const TFolderEntry* folder = fChain.size() > fFolders.Count() ? nullptr : fFolders.Find(record);
        // A broken chain or a circle: the plain walk tells it in the log and gives the empty path.
        if (!folder)
            return whole(pFolder);
        fChain.emplace_back(record, folder);
        record = folder->ParentMftRecordNumber();
    }
    // Down again; folder 0 on the way has a path of its own here, which is not the one its record is given.
    for (auto link = fChain.rbegin(); link != fChain.rend(); ++link) {
        const auto [own, folder] = *link;
        base = AddSlot(base, AsWideText(folder->Name()));
        if (own != 0)
            SlotEntry(own) = base + 1;
    }
    return base;
}

std::wstring_view TImagePathCache::Text(uint32_t pSlot)
{
    if (fSlots[pSlot].Built)
        return fSlots[pSlot].Text;
    // Up to the nearest built path, then down again, keeping each.
    fWalk.clear();
    for (uint32_t slot = pSlot; slot != cNoSlot && !fSlots[slot].Built; slot = fSlots[slot].Link.Parent)
        fWalk.push_back(slot);
    // Paths made whole are built from the start, so the walk ends below one that is built.
    std::wstring_view parent = fSlots[fSlots[fWalk.back()].Link.Parent].Text;
    for (auto slot = fWalk.rbegin(); slot != fWalk.rend(); ++slot) {
        TSlot& entry = fSlots[*slot];
        const std::optional<std::wstring_view> kept = Store(parent, entry.Link.Own);
        if (!kept) {
            // Past the maximum: the rest is built here, and kept only until the next call.
            std::wstring path(parent);
            for (; slot != fWalk.rend(); ++slot)
                (path += fSlots[*slot].Link.Own) += L'\\';
            fUncached = std::move(path);
            return fUncached;
        }
        entry.Text = *kept;
        entry.Built = true;
        parent = *kept;
    }
    return fSlots[pSlot].Text;
}

} // namespace zub
