// The images of network computers (custom server, computer, server), drawn for the program and stored as bitmap
// resources named after them.
#pragma once

#include "platform/runtime/EnumInfo.h"
#include "platform/runtime/Handle.h"

#include <cstdint>
#include <string_view>

namespace zub {

/// The image indexes of the computer image list.
enum class TNetworkComputerImages : uint8_t { imgCustomServer, imgComputer, imgServer };
ZUB_ENUM_INFO(TNetworkComputerImages, imgCustomServer, imgComputer, imgServer)

/// A list of 16 x 16 bitmaps from the program's resources, magenta (0xFF00FF) transparent. A descendant's
/// constructor loads its images.
class TZubRessourceImageList {
public:
    TZubRessourceImageList();
    virtual ~TZubRessourceImageList() = default;
    TZubRessourceImageList(const TZubRessourceImageList&) = delete;
    TZubRessourceImageList& operator=(const TZubRessourceImageList&) = delete;

    HIMAGELIST Handle() const noexcept { return fList.Get(); }
    int Count() const noexcept;

protected:
    virtual void LoadImages() = 0;
    /// Adds the bitmap resource of that name; EOSError when the program has none.
    void AddResourceBitmap(std::wstring_view pResName);

private:
    TImageListHandle fList;
};

/// The three computer images, in the order of TNetworkComputerImages.
class TNetworkComputerImageList final : public TZubRessourceImageList {
public:
    TNetworkComputerImageList() { LoadImages(); }

protected:
    void LoadImages() override;
};

/// The process-wide list, made on first request; main thread.
TNetworkComputerImageList& NetworkComputerImages();
/// Shutdown: frees the list.
void FreeNetworkComputerImages() noexcept;

} // namespace zub
