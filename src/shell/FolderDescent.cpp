#include "shell/FolderDescent.h"

#include "foundation/files/Files.h"

namespace zub {

std::optional<TFolderIdentity> GetFolderIdentity(std::wstring_view pPath)
{
    // Without FILE_FLAG_OPEN_REPARSE_POINT: a link is the folder it leads to.
    const TFileHandle handle = CreateFileLong(pPath, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
    BY_HANDLE_FILE_INFORMATION info{};
    if (!handle || !GetFileInformationByHandle(handle.Get(), &info))
        return std::nullopt;
    return TFolderIdentity{info.dwVolumeSerialNumber, uint64_t(info.nFileIndexHigh) << 32 | info.nFileIndexLow};
}

const std::optional<TFolderIdentity>& TFolderDescent::IdentityOf(TFolder& pFolder)
{
    if (!pFolder.IdentityRead) {
        pFolder.Identity = GetFolderIdentity(pFolder.Path);
        pFolder.IdentityRead = true;
    }
    return pFolder.Identity;
}

bool TFolderDescent::Enter(std::wstring_view pPath, bool pIsReparsePoint)
{
    TFolder folder{std::wstring(pPath), pIsReparsePoint || (!fFolders.empty() && fFolders.back().BelowLink)};
    if (folder.BelowLink) {
        if (const std::optional<TFolderIdentity>& identity = IdentityOf(folder))
            for (TFolder& above : fFolders)
                if (IdentityOf(above) == identity)
                    return false;
    }
    fFolders.push_back(std::move(folder));
    return true;
}

void TFolderDescent::Leave() noexcept
{
    if (!fFolders.empty())
        fFolders.pop_back();
}

} // namespace zub
