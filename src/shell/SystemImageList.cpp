/*
 * Wraps the system image list and finds icon indices in it. An instance loads its list through
 * LoadSystemImageList, again whenever size or sharing changes, and either borrows the system's
 * handle or copies the icons. The class functions work without an instance: lookups by path or
 * extension end in GetIconIndexOfPath and those by item list in PidlIconIndex, with -1 for
 * failure. The folder and unknown-file indices are cached once found. The bitmap functions draw
 * one image into a new bitmap, which CopySystemImageTo uses to carry a system image into another
 * list.
 */
#include "shell/SystemImageList.h"

#include "foundation/core/ComponentVersion.h"
#include "foundation/core/OsFlags.h"
#include "foundation/files/Directories.h"
#include "foundation/files/PathChecks.h"
#include "foundation/text/Path.h"
#include "platform/runtime/PixelBitmap.h"
#include "platform/runtime/ScopeGuard.h"
#include "shell/ShellApi.h"
#include "shell/ShellPaths.h"

#include <commoncontrols.h>

#include <algorithm>
#include <atomic>
#include <memory>

namespace zub {

namespace {

constexpr std::wstring_view cMadeUpName = L"test";
// Stands for an extension that no program has registered, so that the shell answers with its icon
// for unknown types.
constexpr std::wstring_view cUnknownExtension = L"lxvbf_unknown_extension";

// A value of -1 means not found yet, since valid indices start at 0. The caches are atomic because
// lookups may run on workers; at worst two threads both ask the shell.
std::atomic<int> gClosedFolderIcon{-1};
std::atomic<int> gOpenFolderIcon{-1};
std::atomic<int> gUnknownFileIcon{-1};

UINT SizeFlag(TZubImageListSize pSize) noexcept
{
    // Zero is the value of SHGFI_LARGEICON, so a large icon needs no flag.
    return pSize == TZubImageListSize::si_large ? 0 : SHGFI_SMALLICON;
}

/// The shell's list number for the size.
int ShellListNumber(TZubImageListSize pSize) noexcept
{
    switch (pSize) {
    case TZubImageListSize::si_small:
        return SHIL_SMALL;
    case TZubImageListSize::si_extralarge:
        return SHIL_EXTRALARGE;
    case TZubImageListSize::si_jumbo:
        // The jumbo list exists from Vista on; before that the large one takes its place.
        return IsVistaOrHigher() ? SHIL_JUMBO : SHIL_LARGE;
    default:
        return SHIL_LARGE;
    }
}

/// A device-independent bitmap of the system's colour depth for the drawing of icons.
TGdiObjectHandle NewBitmap(int pWidth, int pHeight)
{
    // From Vista on the bitmap has 32 bits per pixel, which leaves room for an alpha channel.
    const BITMAPINFO info = TopDownBitmapInfo(pWidth, pHeight, IsVistaOrHigher() ? 32 : 24);
    // CreateDIBSection reports the pixel address here. The pixels belong to the bitmap and the
    // callers draw through a device context, so the address is dropped.
    void* bits = nullptr;
    return TGdiObjectHandle(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
}

int PidlIconIndex(PCIDLIST_ABSOLUTE pPidl, UINT pFlags)
{
    // Keeps the system from showing an error box, for example for a drive without a disk, while
    // the shell looks at the object.
    const TThreadErrorMode errorsOff(SEM_FAILCRITICALERRORS);
    SHFILEINFOW info{};
    if (!SHGetFileInfoW(reinterpret_cast<LPCWSTR>(pPidl), 0, &info, sizeof(info),
                        SHGFI_SYSICONINDEX | SHGFI_PIDL | pFlags))
        return -1;
    return info.iIcon;
}

} // namespace

TZubSystemImageList::TZubSystemImageList() : TZubSystemImageList(TZubImageListSize::si_small) {}

TZubSystemImageList::TZubSystemImageList(TZubImageListSize pSize) : fSize(pSize)
{
    LoadSystemImageList();
}

std::wstring TZubSystemImageList::Version()
{
    return ComponentVersionText(cClassName);
}

void TZubSystemImageList::SetSize(TZubImageListSize pValue)
{
    // The test of Handle() lets the same size through while no list is loaded, so that setting it
    // again retries the load.
    if (pValue == fSize && Handle())
        return;
    fSize = pValue;
    LoadSystemImageList();
}

void TZubSystemImageList::SetShareImages(bool pValue)
{
    if (pValue == fShareImages)
        return;
    fShareImages = pValue;
    LoadSystemImageList();
}

void TZubSystemImageList::SetBkColor(TColor pValue)
{
    // The colour is remembered in either case but set only on a list of this object's own: a
    // shared handle is the system's list, and its other users would see the change.
    fBkColor = pValue;
    if (Handle() && !Shared())
        ImageList_SetBkColor(Handle(), pValue == cColorNone ? CLR_NONE : ColorToRgb(pValue));
}

void TZubSystemImageList::LoadSystemImageList()
{
    HIMAGELIST system = nullptr;
    // The entry point is looked up at run time and may be null; then, or when the call fails,
    // system stays null and the way below is taken.
    if (const auto getImageList = ShellEntryPoints().SHGetImageList) {
        TComPtr<IImageList> list;
        if (SUCCEEDED(getImageList(ShellListNumber(fSize), __uuidof(IImageList), list.PutVoid())) && list)
            system = reinterpret_cast<HIMAGELIST>(list.Get());
    }
    // With SHGFI_SYSICONINDEX the return value is the image list itself, and an existing path is
    // enough to get it; the root of the Windows drive serves. This way knows two sizes only, so
    // extra large and jumbo get the large list.
    if (!system) {
        SHFILEINFOW info{};
        const std::wstring root =
            TPath::IncludeTrailingPathDelimiter(TPath::ExtractDrivePart(GetWindowsDirectoryPath()));
        system = reinterpret_cast<HIMAGELIST>(
            SHGetFileInfoW(root.c_str(), 0, &info, sizeof(info),
                           SHGFI_SYSICONINDEX | (fSize == TZubImageListSize::si_small ? SHGFI_SMALLICON : 0)));
    }
    // These sizes remain when neither way gave a list.
    int width = 16, height = 16;
    if (system)
        ImageList_GetIconSize(system, &width, &height);
    if (fShareImages) {
        SetShared(system);
        return;
    }
    // The qualified name reaches the base's size in pixels, which this class's own SetSize hides.
    TImageList::SetSize(width, height);
    for (int i = 0, count = system ? ImageList_GetImageCount(system) : 0; i < count; ++i) {
        const HICON icon = ImageList_GetIcon(system, i, ILD_TRANSPARENT);
        AddIcon(icon);
        // ImageList_GetIcon makes a new icon that the caller must destroy; a system list may hold
        // very many, and keeping them would use up the process's handles.
        if (icon)
            DestroyIcon(icon);
    }
}

int TZubSystemImageList::GetSpecialFolderIcon(TZubShellFolder pFolder) const
{
    // The folder is asked for by item list, not by path, because virtual folders have no path in
    // the file system.
    const TItemIdListRef list = TZubItemIdList::CreateForSpecialFolder(pFolder, true);
    if (!list || list->IsInvalid())
        return -1;
    return PidlIconIndex(list->WindowsPointer(), SizeFlag(fSize));
}

namespace {

std::unique_ptr<TZubSystemImageList>& SharedInstance()
{
    // Made on the first call, so no other static object can meet it before its construction.
    static std::unique_ptr<TZubSystemImageList> instance;
    return instance;
}

} // namespace

TZubSystemImageList& TZubSystemImageList::GetInstance()
{
    std::unique_ptr<TZubSystemImageList>& instance = SharedInstance();
    if (!instance)
        instance = std::make_unique<TZubSystemImageList>();
    return *instance;
}

void TZubSystemImageList::FreeInstance() noexcept
{
    // The emptied pointer makes GetInstance build a new list later. References it returned before
    // this call are no longer valid.
    SharedInstance().reset();
}

int TZubSystemImageList::GetIconIndexOfPath(std::wstring_view pPath, TZubImageListSize pSize, bool pOpened,
                                            bool pUseAttributes)
{
    UINT flags = SHGFI_SYSICONINDEX | SizeFlag(pSize);
    if (pOpened)
        flags |= SHGFI_OPENICON;
    // With this flag the shell goes by the name and the attributes passed below and does not look
    // for the file. Without it the object must exist, else the result is -1.
    if (pUseAttributes)
        flags |= SHGFI_USEFILEATTRIBUTES;
    const TThreadErrorMode errorsOff(SEM_FAILCRITICALERRORS);
    // In a 32-bit process on 64-bit Windows, a path under System32 would otherwise be looked up in
    // SysWOW64. The guard restores the setting on both returns.
    const bool previous = Wow64RedirectionOff();
    TScopeGuard restore([&] { Wow64RedirectionRestore(previous); });
    SHFILEINFOW info{};
    // A string view need not end in a null, which the shell call requires.
    const std::wstring path(pPath);
    if (!SHGetFileInfoW(path.c_str(), pUseAttributes ? FILE_ATTRIBUTE_NORMAL : 0, &info, sizeof(info), flags))
        return -1;
    return info.iIcon;
}

std::wstring TZubSystemImageList::MadeUpFileName(std::wstring_view pExtension)
{
    std::wstring name = TPath::IncludeTrailingPathDelimiter(TPath::ExtractDrivePart(GetWindowsDirectoryPath())) +
                        std::wstring(cMadeUpName);
    if (!pExtension.empty()) {
        if (!pExtension.starts_with(L'.'))
            name += L'.';
        name += pExtension;
    }
    return name;
}

int TZubSystemImageList::GetIndexFromExtension(std::wstring_view pExtension, TZubImageListSize pSize, bool pOpened)
{
    return GetIconIndexOfPath(MadeUpFileName(pExtension), pSize, pOpened, true);
}

int TZubSystemImageList::GetIndexFromItemIdList(const TItemIdListRef& pAbsoluteItemIdList, TZubImageListSize pSize,
                                                bool pOpened)
{
    if (!pAbsoluteItemIdList || pAbsoluteItemIdList->IsInvalid())
        return -1;
    return PidlIconIndex(pAbsoluteItemIdList->WindowsPointer(), SizeFlag(pSize) | (pOpened ? SHGFI_OPENICON : 0));
}

int TZubSystemImageList::GetIndexFromPath(std::wstring_view pFullPath, TZubImageListSize pSize, bool pOpened)
{
    // The object's own icon counts (a program's, a folder's customised one); it is asked for closed.
    if (const int own = GetIconIndexOfPath(pFullPath, pSize, false, false); own != -1)
        return own;
    // Reached only when the shell found no such object. A real name cannot hold "*", so
    // "C:\Data\*.txt" is a mask and gets the folder icon, while a missing "C:\Data\a.txt" goes on
    // to its extension.
    if (pFullPath.find(L'*') != std::wstring_view::npos || IsDirectoryPath(pFullPath))
        return GetFolderIconNumber(false);
    return GetIndexFromPathByExt(pFullPath, pSize, pOpened);
}

int TZubSystemImageList::GetIndexFromPathByExt(std::wstring_view pPath, TZubImageListSize pSize, bool pOpened)
{
    // The count tells a root from what lies below it: "\\server\share" has three backslashes and
    // is a folder, "\\server\share\a.txt" has four and goes by its extension.
    const bool shareRoot = pPath.starts_with(L'\\') && std::ranges::count(pPath, L'\\') <= 3;
    if (pPath.ends_with(L'\\') || shareRoot)
        return GetFolderIconNumber(pOpened);
    return GetIndexFromExtension(TPath::ExtractFileExt(pPath), pSize, pOpened);
}

int TZubSystemImageList::GetFolderIconNumber(bool pOpened)
{
    std::atomic<int>& cache = pOpened ? gOpenFolderIcon : gClosedFolderIcon;
    if (const int known = cache.load(); known >= 0)
        return known;
    const std::wstring temp = GetTempDirectory();
    // The icon is read from a real folder, the temporary one if it exists, else the Windows
    // directory.
    const std::wstring folder = IsDirectoryPath(temp) ? temp : GetWindowsDirectoryPath();
    const int index = GetIconIndexOfPath(folder, TZubImageListSize::si_small, pOpened, false);
    // A failure is not stored, so the next call asks again.
    if (index >= 0)
        cache.store(index);
    return index;
}

int TZubSystemImageList::GetUnknownFileIconNumber()
{
    if (const int known = gUnknownFileIcon.load(); known >= 0)
        return known;
    const int index = GetIndexFromExtension(cUnknownExtension, TZubImageListSize::si_small, false);
    if (index >= 0)
        gUnknownFileIcon.store(index);
    return index;
}

std::wstring TZubSystemImageList::GetFileType(std::wstring_view pExtension)
{
    SHFILEINFOW info{};
    const std::wstring name = MadeUpFileName(pExtension);
    if (!SHGetFileInfoW(name.c_str(), FILE_ATTRIBUTE_NORMAL, &info, sizeof(info),
                        SHGFI_TYPENAME | SHGFI_USEFILEATTRIBUTES))
        return {};
    // Trims spaces and control characters at both ends; a name of nothing else ends up empty.
    std::wstring_view type(info.szTypeName);
    while (!type.empty() && type.front() <= L' ')
        type.remove_prefix(1);
    while (!type.empty() && type.back() <= L' ')
        type.remove_suffix(1);
    return std::wstring(type);
}

TGdiObjectHandle TZubSystemImageList::GetAsBitmap(const TImageList& pImageList, int pIconNumber, int pHeight,
                                                  int pWidth, TColor pBorderColor, TColor pBackgroundColor)
{
    int listWidth = 0, listHeight = 0;
    ImageList_GetIconSize(pImageList.Handle(), &listWidth, &listHeight);
    const int width = pWidth < 0 ? listWidth : pWidth;
    const int height = pHeight < 0 ? listHeight : pHeight;
    TGdiObjectHandle bitmap = NewBitmap(width, height);
    if (!bitmap)
        return bitmap;
    const TMemoryDcHandle dc(CreateCompatibleDC(nullptr));
    const HGDIOBJ previous = SelectObject(dc.Get(), bitmap.Get());
    const COLORREF background = ColorToRgb(pBackgroundColor);
    const TGdiObjectHandle brush(CreateSolidBrush(background));
    const RECT all{0, 0, width, height};
    FillRect(dc.Get(), &all, static_cast<HBRUSH>(brush.Get()));
    // Half the difference centres the image: a 16 x 16 image in a 32 x 20 bitmap starts at 8, 2.
    // An image larger than the bitmap gets a negative offset and is cut on both sides. The two
    // zeros after the position mean full size.
    ImageList_DrawEx(pImageList.Handle(), pIconNumber, dc.Get(), (width - listWidth) / 2, (height - listHeight) / 2, 0,
                     0, background, CLR_NONE, ILD_TRANSPARENT);
    if (pBorderColor != cColorNone) {
        const TGdiObjectHandle pen(CreatePen(PS_SOLID, 1, ColorToRgb(pBorderColor)));
        const HGDIOBJ oldPen = SelectObject(dc.Get(), pen.Get());
        // The null brush keeps Rectangle from filling over the image.
        const HGDIOBJ oldBrush = SelectObject(dc.Get(), GetStockObject(NULL_BRUSH));
        // Rectangle leaves out its right and bottom edge: at a width of 32 the frame runs from
        // column 1 to 30, which leaves a margin of one pixel on each side.
        Rectangle(dc.Get(), 1, 1, width - 1, height - 1);
        SelectObject(dc.Get(), oldBrush);
        // The old pen goes back before the block ends, because a pen still selected into a device
        // context cannot be deleted.
        SelectObject(dc.Get(), oldPen);
    }
    // The bitmap must leave this device context before the caller can select it into another one.
    SelectObject(dc.Get(), previous);
    return bitmap;
}

TGdiObjectHandle TZubSystemImageList::BitmapFromHBitmap(TGdiObjectHandle pBitmap, int pWidth, int pHeight,
                                                        TColor pBgColor)
{
    if (pWidth >= 256 || pHeight >= 256)
        return pBitmap;
    TGdiObjectHandle bitmap = NewBitmap(pWidth, pHeight);
    // The list is only a means of drawing: the source goes in as an image and is drawn from there,
    // with its transparency, onto the new bitmap.
    TImageList list(pWidth, pHeight, 32);
    ConvertTo32BitImageList(&list);
    ImageList_SetBkColor(list.Handle(), pBgColor == cColorNone ? CLR_NONE : ColorToRgb(pBgColor));
    const int index = list.Add(static_cast<HBITMAP>(pBitmap.Get()));
    const TMemoryDcHandle dc(CreateCompatibleDC(nullptr));
    const HGDIOBJ previous = SelectObject(dc.Get(), bitmap.Get());
    // CLR_DEFAULT draws on the list's own background colour, the one set above.
    const COLORREF background = pBgColor == cColorNone      ? CLR_NONE
                                : pBgColor == cColorDefault ? CLR_DEFAULT
                                                            : ColorToRgb(pBgColor);
    ImageList_DrawEx(list.Handle(), index, dc.Get(), 0, 0, 0, 0, background, CLR_NONE, ILD_TRANSPARENT);
    SelectObject(dc.Get(), previous);
    return bitmap;
}

void TZubSystemImageList::ConvertTo32BitImageList(TImageList* pImageList)
{
    // A shared list is left alone, since its depth is not this program's to change.
    if (IsVistaOrHigher() && pImageList && pImageList->ColorDepth() != 32 && !pImageList->Shared())
        pImageList->SetColorDepth(32);
}

int TZubSystemImageList::CopySystemImageTo(TImageList& pImageList, int pIconNumber)
{
    // The target's height alone picks the source: 32 and more take large icons, 24 still takes
    // small ones.
    const bool large = pImageList.Height() >= 32;
    TZubSystemImageList& shared = GetInstance();
    const bool sharedFits =
        large ? shared.Size() != TZubImageListSize::si_small : shared.Size() == TZubImageListSize::si_small;
    // Declared outside the if because source refers to it until the bitmap is drawn. It is filled
    // only when the shared list has the wrong size; a shared list of any size but small serves a
    // large target.
    std::unique_ptr<TZubSystemImageList> temporary;
    if (!sharedFits)
        temporary =
            std::make_unique<TZubSystemImageList>(large ? TZubImageListSize::si_large : TZubImageListSize::si_small);
    const TZubSystemImageList& source = temporary ? *temporary : shared;
    const TGdiObjectHandle bitmap =
        GetAsBitmap(source, pIconNumber, pImageList.Height(), pImageList.Width(), cColorNone, cColorNone);
    return pImageList.Add(static_cast<HBITMAP>(bitmap.Get()));
}

} // namespace zub
