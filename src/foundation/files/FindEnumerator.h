// Walks the entries of one folder, or of a path with a file mask, through the system's find functions on the
// long-path form. The folder enumerators of the enumerator layer build on it.
#pragma once

#include "platform/runtime/Handle.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace zub {

class TFindEnumerator {
public:
    /// pPath is a folder ("C:\x", whose entries are walked) or a find pattern with a mask ("C:\x\*.txt").
    explicit TFindEnumerator(std::wstring_view pPath);
    /// Describes the single object at pPathToObject; EOSError when it does not exist, EInvalidArgumentValue for an
    /// empty path.
    static TFindEnumerator CreateForObject(std::wstring_view pPathToObject);

    /// Moves to the next entry ("." and ".." are skipped); false at the end. EOSError when the folder cannot be read.
    bool Next();
    bool IsFolder() const noexcept { return (fData.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }
    /// A reparse point: a folder link must be removed as a link and never entered.
    bool IsReparsePoint() const noexcept { return (fData.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0; }
    const WIN32_FIND_DATAW& FindData() const noexcept { return fData; }
    std::wstring_view Name() const noexcept { return fData.cFileName; }
    /// The enumerated folder and the entry's name; the path itself for a single object.
    std::wstring FullPath() const;
    int64_t GetSize() const noexcept;

private:
    TFindEnumerator() = default;
    std::wstring LongPattern() const;

    std::wstring fPattern;
    std::wstring fFolder;
    bool fSingleObject = false;
    bool fStarted = false;
    bool fFinished = false;
    TFindHandle fFind;
    WIN32_FIND_DATAW fData{};
};

} // namespace zub
