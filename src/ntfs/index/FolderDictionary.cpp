/*
 * Keeps each folder in three structures that must change together: the map owns the entries, the
 * record table points into the map, and the name blocks hold the characters the entries refer to.
 * Adding stores the name first, then the map element, then the pointer to it. Removing erases the
 * map element last. TryGetValue hands out a rebuilt copy, while Find hands out a pointer that ends
 * with the folder's removal or Clear.
 */
#include "ntfs/index/FolderDictionary.h"

#include "ntfs/index/FileDictionary.h"
#include "platform/runtime/Exception.h"

#include <algorithm>

namespace zub {

// Keeps a pointer to the characters and no copy, so pStoredName must be the text in the name
// blocks and not the caller's own string, which may go away first.
TFolderEntry::TFolderEntry(const TMftHardlinkData& pFolder, std::u16string_view pStoredName) noexcept
    : fName(pStoredName.data()), fNameLength(static_cast<uint32_t>(pStoredName.size())),
      fAttributes(pFolder.MftCommonHardlinkData.Attributes),
      fParentMftRecordNumber(pFolder.MftUniqueHardlinkData.parentMftRecordNumber),
      fCreationDate(pFolder.MftCommonHardlinkData.CreationDate),
      fLastChangeDate(pFolder.MftCommonHardlinkData.LastChangeDate),
      fLastAccessDate(pFolder.MftCommonHardlinkData.LastAccessDate)
{
}

TMftHardlinkData TFolderEntry::ToHardlinkData(int64_t pMftRecordNumber) const
{
    TMftHardlinkData folder;
    folder.MftUniqueHardlinkData.parentMftRecordNumber = fParentMftRecordNumber;
    folder.MftUniqueHardlinkData.Name.assign(Name());
    auto& common = folder.MftCommonHardlinkData;
    common.CreationDate = fCreationDate;
    common.LastChangeDate = fLastChangeDate;
    common.LastAccessDate = fLastAccessDate;
    common.Attributes = fAttributes;
    common.MftRecordNumber = pMftRecordNumber;
    return folder;
}

TFolderDictionary::TFolderDictionary(int pCapacity)
{
    // A negative capacity would become a huge size_t, so only a positive one reserves.
    if (pCapacity > 0) {
        fFolders.reserve(static_cast<size_t>(pCapacity));
        fRecords.Reserve(static_cast<size_t>(pCapacity));
    }
}

std::u16string_view TFolderDictionary::StoreName(const TMftHardlinkData& pFolder)
{
    const std::u16string_view name = pFolder.MftUniqueHardlinkData.Name;
    return fNames.View(fNames.Store(name), name.size());
}

void TFolderDictionary::Add(const TMftHardlinkData& pMftHardlinkData)
{
    const int64_t key = pMftHardlinkData.MftCommonHardlinkData.MftRecordNumber;
    // Checked before StoreName runs, so that a refused duplicate leaves no name behind in the
    // blocks.
    if (ContainsKey(key))
        throw EListError(L"Duplicates not allowed");
    const auto added = fFolders.emplace(key, TFolderEntry(pMftHardlinkData, StoreName(pMftHardlinkData))).first;
    // An unordered_map does not move its elements when it rehashes, so this pointer holds until
    // the element is erased.
    fRecords.Insert(key, &added->second);
}

void TFolderDictionary::AddOrSetValue(const TMftHardlinkData& pMftHardlinkData)
{
    const int64_t key = pMftHardlinkData.MftCommonHardlinkData.MftRecordNumber;
    TFolderEntry* const found = fRecords.Find(key);
    const TFolderEntry entry(pMftHardlinkData, StoreName(pMftHardlinkData));
    if (found != nullptr) {
        // The old length has to be read before the entry is overwritten. Overwriting in place
        // keeps the record table's pointer valid.
        fNames.Release(found->Name().size());
        *found = entry;
    } else {
        const auto added = fFolders.emplace(key, entry).first;
        fRecords.Insert(key, &added->second);
    }
}

bool TFolderDictionary::RemoveFolder(int64_t pMftRecordNumber, TFileDictionary* pFileDictionary)
{
    // The folder's files leave the file dictionary with their list, and its FileCount counts them no more.
    if (pFileDictionary != nullptr)
        pFileDictionary->Remove(pMftRecordNumber);
    return Remove(pMftRecordNumber);
}

bool TFolderDictionary::Remove(int64_t pMftRecordNumber)
{
    const TFolderEntry* found = fRecords.Find(pMftRecordNumber);
    if (found == nullptr)
        return false;
    // found points into the map, so its name length is needed before the element is erased below.
    fNames.Release(found->Name().size());
    fRecords.Erase(pMftRecordNumber);
    fFolders.erase(pMftRecordNumber);
    return true;
}

const TFolderEntry* TFolderDictionary::Find(int64_t pMftRecordNumber) const
{
    return fRecords.Find(pMftRecordNumber);
}

// pValue keeps its former content when the folder is absent.
bool TFolderDictionary::TryGetValue(int64_t pMftRecordNumber, TMftHardlinkData& pValue) const
{
    const TFolderEntry* entry = Find(pMftRecordNumber);
    if (entry == nullptr)
        return false;
    pValue = entry->ToHardlinkData(pMftRecordNumber);
    return true;
}

void TFolderDictionary::Clear() noexcept
{
    fFolders.clear();
    fRecords.Clear();
    fNames.Clear();
}

size_t TFolderDictionary::AllocatedBytes() const noexcept
{
    // An estimate: each element counts with two pointers of node overhead, and each bucket as one
    // pointer.
    constexpr size_t nodeBytes = sizeof(TFolders::value_type) + 2 * sizeof(void*);
    return fNames.AllocatedBytes() + fFolders.bucket_count() * sizeof(void*) + fFolders.size() * nodeBytes +
           fRecords.AllocatedBytes();
}

} // namespace zub
