// Guards a walk down a folder tree against folder links that lead back into the walk: a folder that is already on
// the current descent (the same volume and file id) is never entered a second time.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zub {

/// The volume serial number and file id of a folder, with links followed.
struct TFolderIdentity {
    uint32_t Volume = 0;
    uint64_t File = 0;
    bool operator==(const TFolderIdentity&) const = default;
};

/// Nullopt when the folder cannot be opened.
std::optional<TFolderIdentity> GetFolderIdentity(std::wstring_view pPath);

/// The folders from the walk's root down to the one being walked. Only a folder link can bring a walk back to a
/// folder it is in, so identities are read only at a link and below one: a plain tree costs no extra file opens.
class TFolderDescent {
public:
    /// Enters pPath, a child of the innermost folder (or the root when empty); false, and nothing entered, when
    /// it is a folder already on the descent.
    bool Enter(std::wstring_view pPath, bool pIsReparsePoint);
    /// Leaves the innermost folder.
    void Leave() noexcept;
    void Clear() noexcept { fFolders.clear(); }
    bool Empty() const noexcept { return fFolders.empty(); }

private:
    struct TFolder {
        std::wstring Path;
        bool BelowLink = false;
        bool IdentityRead = false;
        std::optional<TFolderIdentity> Identity;
    };
    const std::optional<TFolderIdentity>& IdentityOf(TFolder& pFolder);

    std::vector<TFolder> fFolders;
};

} // namespace zub
