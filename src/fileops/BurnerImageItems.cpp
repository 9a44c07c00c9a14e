/*
 * Places queued files and folders into a disc image below a given root. GetRelativePath turns the
 * source path and the preserve level into a path on the disc, FolderChain finds or makes the
 * folders of that path, and the item then adds a stream for a file or a tree for a folder. Sources
 * that cannot be read are raised as an exception carrying their path, which lets the caller report
 * one item and go on with the next.
 */
#include "fileops/BurnerImageItems.h"

#include "fileops/DiscBurnerTexts.h"
#include "fileops/ZubDiscBurner.h"
#include "foundation/text/Path.h"

#include <shlwapi.h>

namespace zub {

namespace texts = burner_texts;

namespace {

// These are plain Win32 codes and not HRESULT_FROM_WIN32 values, so FAILED() is false for them.
// They travel as the item's code to the burn callback, which looks up their text as system errors.
constexpr HRESULT cNotFound = ERROR_FILE_NOT_FOUND;
constexpr HRESULT cReadError = ERROR_ACCESS_DENIED;
constexpr HRESULT cFolderNotFound = ERROR_PATH_NOT_FOUND;

/// Every folder of pRootPath below pRoot, made where missing; null when pRootPath names none.
std::unique_ptr<IDiscDirectoryItem> FolderChain(IDiscDirectoryItem& pRoot, const std::wstring& pRootPath)
{
    // Walks the path part by part and skips empty parts, so leading and doubled backslashes do not
    // matter: "\Music\Live\" visits Music, then Live. A path without parts leaves the pointer
    // null, and the callers then use the root.
    std::unique_ptr<IDiscDirectoryItem> current;
    const std::wstring path = TPath::ExcludeTrailingPathDelimiter(pRootPath);
    size_t start = 0;
    while (start <= path.size()) {
        // For the last part find returns npos, which min turns into the length; start then lies
        // one past the end and the loop stops.
        const size_t end = std::min(path.find(L'\\', start), path.size());
        const std::wstring part = path.substr(start, end - start);
        start = end + 1;
        if (part.empty())
            continue;
        // Refers to the object held by current, which therefore must not be replaced until next
        // has been fetched from it.
        IDiscDirectoryItem& parent = current ? *current : pRoot;
        std::unique_ptr<IDiscDirectoryItem> next;
        try {
            next = parent.Item(part);
        } catch (const EComError& error) {
            // A missing folder is the one error dealt with here. AddDirectory hands back no item,
            // so the new folder is looked up again.
            if (error.Result() != disc_service::cItemNotFound)
                throw;
            parent.AddDirectory(part);
            next = parent.Item(part);
        }
        current = std::move(next);
    }
    return current;
}

} // namespace

// Keeps the source path with the failure and sets the message to the bare text given, whatever the
// base class made of it.
EZubCommonDiscBurnerImageExeption::EZubCommonDiscBurnerImageExeption(HRESULT pCode, std::wstring_view pMessage,
                                                                     std::wstring pPath, std::source_location pWhere)
    : EComError(pCode, pMessage, pWhere), fPath(std::move(pPath)), fText(pMessage)
{
    SetMessage(fText);
}

TMediaItem::TMediaItem(const std::wstring& pPath, int pPreserveDirectoryLevel)
    : fPath(pPath), fPreserveDirectoryLevel(pPreserveDirectoryLevel)
{
}

// Takes ownership of pRoot. When pRootPath names a folder, the root item is released on return and
// the caller holds just the innermost folder.
std::unique_ptr<IDiscDirectoryItem> TMediaItem::CreateDirectoryItemSubItems(std::unique_ptr<IDiscDirectoryItem> pRoot,
                                                                            const std::wstring& pRootPath)
{
    std::unique_ptr<IDiscDirectoryItem> chain = FolderChain(*pRoot, pRootPath);
    return chain ? std::move(chain) : std::move(pRoot);
}

// For "C:\A\B\c.txt", level -1 gives "c.txt", level 0 the whole path below a folder for the drive,
// and level 1 "B\c.txt". Every negative level acts like -1.
std::wstring TMediaItem::GetRelativePath(const std::wstring& pPath, int pPreserveDirectoryLevel)
{
    if (pPreserveDirectoryLevel < 0)
        return TPath::ExtractFileName(pPath);
    if (pPreserveDirectoryLevel == 0)
        return TPath::RemoveDriveIndicatorChar(pPath);
    return TPath::RemoveLeadingParentDirectories(TPath::ExtractFullPathWithoutDrive(pPath), pPreserveDirectoryLevel);
}

void TZubBurnerImageFileItem::AddToFileSystem(IDiscDirectoryItem& pRootItem)
{
    // The stream owns the file; others may go on reading and writing it meanwhile.
    TComPtr<IStream> stream;
    if (const HRESULT opened =
            SHCreateStreamOnFileEx(TPath::GetUnicodeAPICallPath(fPath).c_str(), STGM_READ | STGM_SHARE_DENY_NONE,
                                   FILE_ATTRIBUTE_NORMAL, FALSE, nullptr, stream.Put());
        FAILED(opened)) {
        // A file that is there but held or guarded by others is unreadable, not missing.
        const bool missing = opened == HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND) ||
                             opened == HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND) ||
                             opened == HRESULT_FROM_WIN32(ERROR_INVALID_NAME);
        if (missing)
            throw EZubCommonDiscBurnerImageExeption(cNotFound, texts::cFileUnreadable, fPath);
        throw EZubCommonDiscBurnerImageExeption(cReadError, texts::cFileReadError, fPath);
    }
    // Reading one byte brings a file that opens but cannot be read to light now, as an error of
    // this item, instead of during the write. An empty file passes, since reading nothing is no
    // failure. The seek goes back to the start, or the disc copy would lack its first byte.
    std::byte probe[1];
    ULONG read = 0;
    if (FAILED(stream->Read(probe, sizeof probe, &read)) ||
        FAILED(stream->Seek(LARGE_INTEGER{}, STREAM_SEEK_SET, nullptr)))
        throw EZubCommonDiscBurnerImageExeption(cReadError, texts::cFileReadError, fPath);
    try {
        if (fPreserveDirectoryLevel < 0) {
            pRootItem.AddFile(TPath::ExtractFileName(fPath), stream);
            return;
        }
        const std::wstring relative = GetRelativePath(fPath, fPreserveDirectoryLevel);
        // The folder is null when the relative path is a bare file name; the file then goes
        // directly below the root.
        const std::unique_ptr<IDiscDirectoryItem> folder = FolderChain(pRootItem, TPath::ExtractDirectory(relative));
        (folder ? *folder : pRootItem).AddFile(TPath::ExtractFileName(relative), stream);
    } catch (const EZubCommonDiscBurnerImageExeption&) {
        throw;
    } catch (const EComError& error) {
        throw EZubCommonDiscBurnerImageExeption(error.Result(), error.Message(), fPath);
    }
}

// The trailing backslash goes, so that the folder's own name is the last part of fPath.
TZubBurnerImageDirectoryItem::TZubBurnerImageDirectoryItem(const std::wstring& pPath, int pPreserveDirectoryLevel)
    : TMediaItem(TPath::ExcludeTrailingPathDelimiter(pPath), pPreserveDirectoryLevel)
{
}

void TZubBurnerImageDirectoryItem::AddToFileSystem(IDiscDirectoryItem& pRootItem)
{
    try {
        if (fPreserveDirectoryLevel < 0) {
            // Below level 0 the tree brings its own top folder along. Otherwise FolderChain has
            // already made that folder, so its contents alone are added: "D:\Pics\2015" at level 1
            // makes "2015" and fills it.
            pRootItem.AddTree(fPath, true);
            return;
        }
        const std::unique_ptr<IDiscDirectoryItem> folder =
            FolderChain(pRootItem, GetRelativePath(fPath, fPreserveDirectoryLevel));
        (folder ? *folder : pRootItem).AddTree(fPath, false);
    } catch (const EZubCommonDiscBurnerImageExeption&) {
        throw;
    } catch (const EComError& error) {
        // The service's codes for a missing or unreadable folder are translated into this item's
        // own errors. Any other code goes on as the EComError it was, with its result intact for
        // the caller to examine.
        const HRESULT code = error.Result();
        if (code == disc_service::cDirectoryNotFound)
            throw EZubCommonDiscBurnerImageExeption(cFolderNotFound, texts::cDirectoryMissing, fPath);
        if (code >= disc_service::cFirstReadError && code <= disc_service::cLastReadError)
            throw EZubCommonDiscBurnerImageExeption(cReadError, texts::cDirectoryReadError, fPath);
        throw;
    }
}

} // namespace zub
