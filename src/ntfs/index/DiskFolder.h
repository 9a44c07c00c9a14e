// The entries of one folder as the file system lists them, with the record number of each.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace zub {

struct TDiskEntry {
    std::wstring Name;
    int64_t MftRecordNumber = -1;
    bool IsFolder = false;
};

/// Reads the folder's entries ("." and ".." left out); false when it cannot be opened or read.
bool ReadDiskFolder(const std::wstring& pFolder, std::vector<TDiskEntry>& pEntries);

using TDiskFolderReader = std::function<bool(const std::wstring& pFolder, std::vector<TDiskEntry>& pEntries)>;

} // namespace zub
