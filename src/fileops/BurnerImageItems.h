// The queued paths as items of a disc image: a file added as a stream, a folder added as a tree, each placed below
// the root by the preserve-directory level.
#pragma once

#include "fileops/DiscService.h"

#include <memory>
#include <string>

namespace zub {

/// Used on the burner's worker only.
class TMediaItem {
public:
    TMediaItem(const std::wstring& pPath, int pPreserveDirectoryLevel);
    virtual ~TMediaItem() = default;

    /// The source path as given (a folder without trailing backslash).
    const std::wstring& Path() const noexcept { return fPath; }
    virtual int64_t SizeOnDisc() const { return 0; }
    /// Raises EZubCommonDiscBurnerImageExeption for a source that cannot be read; the service's size limit and
    /// other errors pass as EComError.
    virtual void AddToFileSystem(IDiscDirectoryItem& pRootItem) = 0;

    /// The folder pRootPath below pRoot, made where missing; pRoot itself when pRootPath names none.
    static std::unique_ptr<IDiscDirectoryItem> CreateDirectoryItemSubItems(std::unique_ptr<IDiscDirectoryItem> pRoot,
                                                                           const std::wstring& pRootPath);
    /// The path of pPath below the disc's root: the file name at level -1, the whole path with the drive as a
    /// folder at 0, else without its root and its first pPreserveDirectoryLevel folders.
    static std::wstring GetRelativePath(const std::wstring& pPath, int pPreserveDirectoryLevel);

protected:
    std::wstring fPath;
    int fPreserveDirectoryLevel;
};

class TZubBurnerImageFileItem final : public TMediaItem {
public:
    using TMediaItem::TMediaItem;
    void AddToFileSystem(IDiscDirectoryItem& pRootItem) override;
};

class TZubBurnerImageDirectoryItem final : public TMediaItem {
public:
    TZubBurnerImageDirectoryItem(const std::wstring& pPath, int pPreserveDirectoryLevel);
    void AddToFileSystem(IDiscDirectoryItem& pRootItem) override;
};

} // namespace zub
