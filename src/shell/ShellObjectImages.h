// The pictures of a namespace browser's current object: its icons in the system image list, its overlay, and its
// thumbnail from the shell (or from a provider of the program's own), as a bitmap or saved as a JPEG file.
#pragma once

#include "platform/runtime/ComPtr.h"
#include "platform/runtime/Handle.h"
#include "platform/runtime/Locks.h"
#include "platform/widgets/WidgetTypes.h"
#include "shell/ItemIdList.h"
#include "shell/SystemImageList.h"

#include <functional>
#include <memory>
#include <string>

namespace zub {

class TImage;

/// What the pictures ask of the browser that owns them.
class IShellImageSource {
public:
    virtual ~IShellImageSource() = default;
    /// The current object as an absolute list; without one the folder's own list, invalid without a folder.
    virtual TItemIdListRef ImageItemIdList() = 0;
    virtual IShellFolder* ImageFolder() = 0;
    /// The current object as a child of that folder; null without a valid object.
    virtual PCUITEMID_CHILD ImageObject() = 0;
    virtual std::wstring ImageFullPath() = 0;
    /// Makes the object at pPath the current one.
    virtual void SetImageObjectName(std::wstring_view pPath) = 0;
    /// The shell's UI object of the current object for pInterface; null when it has none.
    virtual TComPtr<IUnknown> ImageUIObject(REFIID pInterface) = 0;
};

/// Gives a thumbnail that the shell could not: pBitmap receives it, or stays empty.
using TOnThumbnailUnavailable =
    std::function<void(const std::wstring& pPath, int pWidth, int pHeight, TGdiObjectHandle& pBitmap)>;

/// The shell's image factory of an absolute list; replaced in tests.
using TImageFactoryCreator = std::function<HRESULT(PCIDLIST_ABSOLUTE pList, IShellItemImageFactory** pFactory)>;
/// An empty creator restores the shell's own.
void SetImageFactoryCreator(TImageFactoryCreator pCreator);

/// The loaded common controls' version as major << 16 | minor; 0 when they do not tell.
DWORD ComCtlVersion();
/// Stands in for the loaded common controls' version (major << 16 | minor); 0 restores it.
void SetComCtlVersionForTests(DWORD pVersion) noexcept;

/// Serialises the shell's extraction interface across all browsers and threads.
TSlimLock& ThumbnailLock() noexcept;

/// Runs on the thread that owns the browser.
class TShellObjectImages {
public:
    /// The shell asks at most this many pixels for a side when the caller gives none.
    static constexpr int cDefaultThumbnailSize = 200;

    explicit TShellObjectImages(IShellImageSource& pSource) noexcept : fSource(pSource) {}

    int IconNumber();
    int SelectedIconNumber();
    /// The overlay's index in the system list (0 the share hand, 1 the link arrow), -1 for none.
    int GetOverlayIndex();
    static int GetDesktopIconIndex();
    static std::wstring GetDesktopName();

    /// A new bitmap of the object's thumbnail, at most pWidth x pHeight (200 x 200 for a size below 1), or with
    /// pIconInstead its extra-large icon; empty when there is none.
    TGdiObjectHandle GetThumbnailBitmap(int pWidth, int pHeight, bool pIconInstead, TColor pBackgroundColor);
    /// The thumbnail in the image's size; false when there is none.
    bool GetThumbnailImage(TImage& pImage);
    /// Raises EJpegError when the source has no thumbnail.
    void SaveThumbnailToJPEG(const std::wstring& pSourceFilename, const std::wstring& pThumbnailFilename, int pWidth,
                             int pHeight, int pQuality);
    /// One provider for all browsers; set on the main thread.
    static void SetThumbnailProvider(TOnThumbnailUnavailable pProvider);

    /// The browser's own list, jumbo on Vista and later, made on first use.
    TZubSystemImageList& GetExtraLargeImageList();

private:
    TGdiObjectHandle ExtractedThumbnail(int pWidth, int pHeight);
    TGdiObjectHandle FactoryThumbnail(int pWidth, int pHeight, bool pIconInstead);

    IShellImageSource& fSource;
    std::unique_ptr<TZubSystemImageList> fExtraLargeImageList;
};

} // namespace zub
