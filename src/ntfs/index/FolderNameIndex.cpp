#include "ntfs/index/FolderNameIndex.h"

#include "platform/runtime/TextCase.h"

namespace zub {

uint64_t TFolderNameIndex::Key(int64_t pParentMftRecordNumber, std::wstring_view pName) noexcept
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
    fRecords.clear();
    fRecords.reserve(pFolders.Count());
    for (const auto& [record, folder] : pFolders)
        if (record != cRootMftRecordNumber)
            fRecords.emplace(Key(folder.ParentMftRecordNumber(), AsWideText(folder.Name())), record);
}

int64_t TFolderNameIndex::Find(const TFolderDictionary& pFolders, int64_t pParentMftRecordNumber,
                               std::wstring_view pName) const
{
    const auto [first, last] = fRecords.equal_range(Key(pParentMftRecordNumber, pName));
    for (auto candidate = first; candidate != last; ++candidate) {
        const TFolderEntry* folder = pFolders.Find(candidate->second);
        if (folder && folder->ParentMftRecordNumber() == pParentMftRecordNumber &&
            SameText(AsWideText(folder->Name()), pName))
            return candidate->second;
    }
    return -1;
}

} // namespace zub
