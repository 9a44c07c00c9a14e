// The shell's system image list, in which every file type, folder and special object has an icon index, and the
// routines that turn a path, an extension or an item identifier list into such an index.
#pragma once

#include "foundation/files/ShellFolders.h"
#include "platform/runtime/Handle.h"
#include "platform/widgets/ImageList.h"
#include "platform/widgets/WidgetTypes.h"
#include "shell/ItemIdList.h"

#include <string>
#include <string_view>

namespace zub {

enum class TZubImageListSize { si_small, si_large, si_extralarge, si_jumbo };

/// Shows one of the system's lists. The shared instance and the caches are made and read on the main thread; the
/// class functions that only ask the shell for an index also run on workers.
class TZubSystemImageList : public TImageList {
public:
    static constexpr std::wstring_view cClassName = L"TZubSystemImageList";

    /// A small list, sharing the system's images.
    TZubSystemImageList();
    explicit TZubSystemImageList(TZubImageListSize pSize);

    /// The class name and the program's version.
    static std::wstring Version();
    TZubImageListSize Size() const noexcept { return fSize; }
    void SetSize(TZubImageListSize pValue);
    bool ShareImages() const noexcept { return fShareImages; }
    /// Off, the images are copied into a list of this object's own.
    void SetShareImages(bool pValue);
    TColor BkColor() const noexcept { return fBkColor; }
    void SetBkColor(TColor pValue);

    /// -1 when the system has no such folder.
    int GetSpecialFolderIcon(TZubShellFolder pFolder) const;

    /// The shared small list; made on first use, on the main thread.
    static TZubSystemImageList& GetInstance();
    /// Frees the shared list at program end, before the shell is released; a later use makes it anew.
    static void FreeInstance() noexcept;

    /// The icon of a file type: "txt", ".txt" and '' ask for "test.txt", "test.txt" and "test" in the root of the
    /// drive that holds Windows, which need not exist.
    static int GetIndexFromExtension(std::wstring_view pExtension, TZubImageListSize pSize, bool pOpened);
    static int GetIndexFromItemIdList(const TItemIdListRef& pAbsoluteItemIdList, TZubImageListSize pSize, bool pOpened);
    /// The object's own icon; for a missing one the folder's icon or its extension's.
    static int GetIndexFromPath(std::wstring_view pFullPath, TZubImageListSize pSize, bool pOpened);
    static int GetIndexFromFileName(std::wstring_view pFullPath, TZubImageListSize pSize, bool pOpened)
    {
        return GetIndexFromPath(pFullPath, pSize, pOpened);
    }
    /// By the text alone: a path ending in "\" and a share or server root are folders.
    static int GetIndexFromPathByExt(std::wstring_view pPath, TZubImageListSize pSize, bool pOpened);
    /// The open and the closed folder icon, each found once.
    static int GetFolderIconNumber(bool pOpened);
    static int GetUnknownFileIconNumber();
    /// The shell's type name of the extension; '' when it has none.
    static std::wstring GetFileType(std::wstring_view pExtension);
    /// The made-up file name asked for an extension.
    static std::wstring MadeUpFileName(std::wstring_view pExtension);

    /// A new bitmap of pWidth x pHeight (the list's own size for a negative value) with the image drawn centred
    /// on pBackgroundColor, framed in pBorderColor unless that is cColorNone.
    static TGdiObjectHandle GetAsBitmap(const TImageList& pImageList, int pIconNumber, int pHeight, int pWidth,
                                        TColor pBorderColor, TColor pBackgroundColor);
    /// A bitmap of pWidth x pHeight of a bitmap handle; 256 pixels and more keep pBitmap itself.
    static TGdiObjectHandle BitmapFromHBitmap(TGdiObjectHandle pBitmap, int pWidth, int pHeight, TColor pBgColor);
    /// 32-bit colour on Vista and later.
    static void ConvertTo32BitImageList(TImageList* pImageList);
    /// Adds the system image pIconNumber in the target's size; its index in the target.
    static int CopySystemImageTo(TImageList& pImageList, int pIconNumber);
    /// Behind the class functions; -1 on failure.
    static int GetIconIndexOfPath(std::wstring_view pPath, TZubImageListSize pSize, bool pOpened, bool pUseAttributes);

private:
    void LoadSystemImageList();

    TZubImageListSize fSize = TZubImageListSize::si_small;
    bool fShareImages = true;
    TColor fBkColor = cColorNone;
};

} // namespace zub
