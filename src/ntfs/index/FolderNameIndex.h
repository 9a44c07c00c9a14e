// The folders of a volume image by parent and name, so that a path is found in the image component by component.
#pragma once

#include "ntfs/index/FolderDictionary.h"

#include <cstdint>
#include <string_view>
#include <unordered_map>

namespace zub {

/// Valid for the dictionary it was built from until that changes. Names compare ignoring ASCII case, as the
/// dictionaries do.
class TFolderNameIndex {
public:
    void Build(const TFolderDictionary& pFolders);
    /// The record of the folder pName in the folder pParentMftRecordNumber, or -1.
    int64_t Find(const TFolderDictionary& pFolders, int64_t pParentMftRecordNumber, std::wstring_view pName) const;

private:
    static uint64_t Key(int64_t pParentMftRecordNumber, std::wstring_view pName) noexcept;

    std::unordered_multimap<uint64_t, int64_t> fRecords;
};

} // namespace zub
