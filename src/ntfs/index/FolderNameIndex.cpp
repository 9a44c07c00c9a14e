#include "ntfs/index/FolderNameIndex.h"

#include "platform/runtime/TextCase.h"

#include <algorithm>

namespace zub {

void TFolderNameIndex::TTable::Assign(std::vector<std::pair<uint64_t, int64_t>> pSorted)
{
    fSorted = std::move(pSorted);
    fAdded.clear();
}

void TFolderNameIndex::TTable::Add(uint64_t pKey, int64_t pRecord)
{
    fAdded.emplace(pKey, pRecord);
    // Merged into the table once they are many, so that a look-up stays one search and a few steps.
    if (fAdded.size() > 1024 + fSorted.size() / 8) {
        const size_t sorted = fSorted.size();
        fSorted.insert(fSorted.end(), fAdded.begin(), fAdded.end());
        std::sort(fSorted.begin() + static_cast<std::ptrdiff_t>(sorted), fSorted.end());
        std::inplace_merge(fSorted.begin(), fSorted.begin() + static_cast<std::ptrdiff_t>(sorted), fSorted.end());
        fAdded.clear();
    }
}

template <typename TEach>
void TFolderNameIndex::TTable::ForEach(uint64_t pKey, TEach&& pEach) const
{
    const auto first = std::lower_bound(fSorted.begin(), fSorted.end(), std::pair<uint64_t, int64_t>(pKey, INT64_MIN));
    for (auto entry = first; entry != fSorted.end() && entry->first == pKey; ++entry)
        if (!pEach(entry->second))
            return;
    const auto [from, to] = fAdded.equal_range(pKey);
    for (auto entry = from; entry != to; ++entry)
        if (!pEach(entry->second))
            return;
}

uint64_t TFolderNameIndex::NameKey(int64_t pParentMftRecordNumber, std::wstring_view pName) noexcept
{
    // FNV-1a over the parent and the name with ASCII letters in upper case.
    uint64_t hash = 14695981039346656037ull ^ static_cast<uint64_t>(pParentMftRecordNumber);
    hash *= 1099511628211ull;
    for (const wchar_t character : pName) {
        hash ^= static_cast<uint64_t>(AsciiUpper(character));
        hash *= 1099511628211ull;
    }
    return hash;
}

void TFolderNameIndex::Build(const TFolderDictionary& pFolders)
{
    const uint64_t generation = fGeneration;
    std::vector<std::pair<uint64_t, int64_t>> byName, byParent;
    byName.reserve(pFolders.Count());
    byParent.reserve(pFolders.Count());
    for (const auto& [record, folder] : pFolders)
        if (record != cRootMftRecordNumber) {
            byName.emplace_back(NameKey(folder.ParentMftRecordNumber(), AsWideText(folder.Name())), record);
            byParent.emplace_back(static_cast<uint64_t>(folder.ParentMftRecordNumber()), record);
        }
    std::sort(byName.begin(), byName.end());
    std::sort(byParent.begin(), byParent.end());
    fByName.Assign(std::move(byName));
    fByParent.Assign(std::move(byParent));
    fBuiltFrom = &pFolders;
    fBuiltGeneration = generation;
    fFolderCount = pFolders.Count();
}

bool TFolderNameIndex::BuiltFrom(const TFolderDictionary& pFolders) const noexcept
{
    return fBuiltFrom == &pFolders && fBuiltGeneration == fGeneration;
}

void TFolderNameIndex::Follow(const TFolderDictionary& pFolders)
{
    if (!BuiltFrom(pFolders) || fFolderCount != pFolders.Count())
        Build(pFolders);
}

int64_t TFolderNameIndex::Find(const TFolderDictionary& pFolders, int64_t pParentMftRecordNumber,
                               std::wstring_view pName) const
{
    int64_t found = -1;
    fByName.ForEach(NameKey(pParentMftRecordNumber, pName), [&](int64_t pRecord) {
        const TFolderEntry* folder = pFolders.Find(pRecord);
        if (folder && folder->ParentMftRecordNumber() == pParentMftRecordNumber &&
            SameText(AsWideText(folder->Name()), pName))
            found = pRecord;
        return found == -1;
    });
    return found;
}

void TFolderNameIndex::ChildrenOf(const TFolderDictionary& pFolders, int64_t pParentMftRecordNumber,
                                  std::vector<int64_t>& pChildren) const
{
    pChildren.clear();
    fByParent.ForEach(static_cast<uint64_t>(pParentMftRecordNumber), [&](int64_t pChild) {
        const TFolderEntry* folder = pFolders.Find(pChild);
        if (folder && folder->ParentMftRecordNumber() == pParentMftRecordNumber && pChild != pParentMftRecordNumber)
            pChildren.push_back(pChild);
        return true;
    });
    // A folder renamed within its parent is listed there once more.
    std::sort(pChildren.begin(), pChildren.end());
    pChildren.erase(std::unique(pChildren.begin(), pChildren.end()), pChildren.end());
}

void TFolderNameIndex::Note(const TFolderDictionary& pFolders, int64_t pMftRecordNumber)
{
    // An index not built yet is built from the dictionary as it is when it is first asked.
    if (!BuiltFrom(pFolders))
        return;
    const TFolderEntry* folder = pFolders.Find(pMftRecordNumber);
    // Filed under both keys together: a folder that its name key finds is also listed under its parent.
    if (folder && pMftRecordNumber != cRootMftRecordNumber &&
        Find(pFolders, folder->ParentMftRecordNumber(), AsWideText(folder->Name())) != pMftRecordNumber) {
        fByName.Add(NameKey(folder->ParentMftRecordNumber(), AsWideText(folder->Name())), pMftRecordNumber);
        fByParent.Add(static_cast<uint64_t>(folder->ParentMftRecordNumber()), pMftRecordNumber);
    }
    fFolderCount = pFolders.Count();
    // Entries of folders that were renamed, moved or removed stay behind until they outnumber the folders.
    if (fByName.Size() > 2 * fFolderCount + 1024)
        Build(pFolders);
}

} // namespace zub
