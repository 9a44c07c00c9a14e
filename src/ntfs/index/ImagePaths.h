// Turns the record numbers of a volume image back into paths, walking the parent links of its folder dictionary.
#pragma once

#include "ntfs/index/FolderDictionary.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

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

/// The folder paths of one pass over an image, each as GetImagePath gives it but built once, from its parent's path
/// and its own name, so that a pass that asks for every folder's path walks each parent link once. Reads the
/// dictionary only; the caller keeps writers off it while the cache lives.
class TImagePathCache {
public:
    TImagePathCache(const TFolderDictionary& pFolders, std::wstring_view pDriveName);
    TImagePathCache(const TImagePathCache&) = delete;
    TImagePathCache& operator=(const TImagePathCache&) = delete;

    /// GetImagePath(pFolders, pDriveName, pFolder). The text stays while the cache lives; once the cache holds
    /// cMaximumCharacters (a tree of very deep paths), further paths are built anew each time and stay only until
    /// the next call.
    const std::wstring& Get(int64_t pFolder);

    /// Characters kept at most: far more than a volume's folders need.
    static constexpr size_t cMaximumCharacters = size_t{1} << 26;

private:
    const TFolderDictionary& fFolders;
    std::wstring fDriveName;
    /// Node-based, so that a kept path stays where it is while others are added.
    std::unordered_map<int64_t, std::wstring> fPaths;
    size_t fCharacters = 0;
    std::wstring fUncached;
    /// The path a walk up ended at when no folder on the way was known: the drive's.
    std::wstring fTop;
    /// The folders between one asked for and the nearest whose path is known, reused between calls.
    std::vector<const TFolderEntry*> fChain;
};

} // namespace zub
