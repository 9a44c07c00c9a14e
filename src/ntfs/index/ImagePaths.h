// Turns the record numbers of a volume image back into paths, walking the parent links of its folder dictionary.
#pragma once

#include "ntfs/index/FolderDictionary.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace zub {

/// The class name under which the image writes to the debug log.
constexpr std::wstring_view cMftImageClassName = L"TMftImage";

/// The path of the folder pParentMftNumber with a trailing "\" (for a folder C:\A\B: "C:\A\B\"); for 0 the drive
/// without its delimiter ("C:"); for the root (5) or -1 the drive root. A chain that leaves the dictionary, or that
/// runs in a circle, gives an empty path and one debug-log line. pDriveName ends with "\".
std::wstring GetImagePath(const TFolderDictionary& pFolders, std::wstring_view pDriveName, int64_t pParentMftNumber);

/// The path of pFileName in the folder pParentMftNumber; for parent 0 the drive without delimiter, whatever the
/// name; empty when the folder's path is.
std::wstring GetImageFullPath(const TFolderDictionary& pFolders, std::wstring_view pDriveName, int64_t pParentMftNumber,
                              std::wstring_view pFileName);

} // namespace zub
