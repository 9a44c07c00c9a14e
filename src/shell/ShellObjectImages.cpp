#include "shell/ShellObjectImages.h"

#include "foundation/core/OsFlags.h"
#include "platform/runtime/FaultGuard.h"
#include "platform/runtime/JpegImage.h"
#include "platform/widgets/Image.h"
#include "shell/ShellApi.h"
#include "shell/ShellPaths.h"

#include <shlwapi.h>

#include <atomic>
#include <climits>
#include <cmath>
#include <mutex>

namespace zub {

namespace {

constexpr const wchar_t* cNoItem = L"TCairnview.GetThumbnailBitmap: SHCreateItemFromIDList failed";
constexpr const wchar_t* cNoFactory = L"TCairnview.GetThumbnailBitmap: Couldn't get IShellItemImageFactory interface";
constexpr const wchar_t* cNoImage = L"TCairnview.GetThumbnailBitmap: IShellItemImageFactory.GetImage failed";
constexpr TColor cColorSilver = 0x00C0C0C0;
constexpr DWORD cComCtl6 = 0x60000;
constexpr UINT cLocationLength = 32767;

TOnThumbnailUnavailable& ThumbnailProvider()
{
    static TOnThumbnailUnavailable provider;
    return provider;
}

TImageFactoryCreator& FactoryCreator()
{
    static TImageFactoryCreator creator;
    return creator;
}

std::atomic<DWORD> gComCtlVersionForTests{0};

SIZE BitmapSize(HGDIOBJ pBitmap)
{
    BITMAP info{};
    if (!pBitmap || !GetObjectW(pBitmap, sizeof(info), &info))
        return {0, 0};
    return {info.bmWidth, std::abs(info.bmHeight)};
}

void CallProvider(const std::wstring& pPath, int pWidth, int pHeight, TGdiObjectHandle& pBitmap)
{
    if (const TOnThumbnailUnavailable& provider = ThumbnailProvider())
        provider(pPath, pWidth, pHeight, pBitmap);
}

} // namespace

void SetImageFactoryCreator(TImageFactoryCreator pCreator)
{
    FactoryCreator() = std::move(pCreator);
}

DWORD ComCtlVersion()
{
    if (const DWORD version = gComCtlVersionForTests.load())
        return version;
    // Loaded through the activation context, which names version 6 where the program's manifest asks for it.
    static const HMODULE module = LoadLibraryW(L"comctl32.dll");
    const auto getVersion =
        module ? reinterpret_cast<DLLGETVERSIONPROC>(GetProcAddress(module, "DllGetVersion")) : nullptr;
    DLLVERSIONINFO info{sizeof(info)};
    if (!getVersion || FAILED(getVersion(&info)))
        return 0;
    return (info.dwMajorVersion << 16) | info.dwMinorVersion;
}

void SetComCtlVersionForTests(DWORD pVersion) noexcept
{
    gComCtlVersionForTests = pVersion;
}

TSlimLock& ThumbnailLock() noexcept
{
    static TSlimLock lock;
    return lock;
}

int TShellObjectImages::IconNumber()
{
    return TZubSystemImageList::GetIndexFromItemIdList(fSource.ImageItemIdList(), TZubImageListSize::si_small, false);
}

int TShellObjectImages::SelectedIconNumber()
{
    return TZubSystemImageList::GetIndexFromItemIdList(fSource.ImageItemIdList(), TZubImageListSize::si_small, true);
}

int TShellObjectImages::GetOverlayIndex()
{
    IShellFolder* folder = fSource.ImageFolder();
    PCUITEMID_CHILD child = fSource.ImageObject();
    if (!folder || !child)
        return -1;
    TComPtr<IShellIconOverlay> overlay;
    if (SUCCEEDED(folder->QueryInterface(IID_IShellIconOverlay, overlay.PutVoid())) && overlay) {
        int index = 0;
        HRESULT result = E_FAIL;
        const TThreadErrorMode errorsOff(SEM_FAILCRITICALERRORS);
        // A crashing overlay handler counts as one that has none.
        if (!TryFaultGuarded([&] { result = overlay->GetOverlayIndex(child, &index); }))
            return SUCCEEDED(result) ? index - 1 : -1;
    }
    SFGAOF attributes = SFGAO_LINK | SFGAO_SHARE;
    if (FAILED(folder->GetAttributesOf(1, &child, &attributes)))
        return -1;
    if (attributes & SFGAO_LINK)
        return 1;
    return (attributes & SFGAO_SHARE) ? 0 : -1;
}

int TShellObjectImages::GetDesktopIconIndex()
{
    ITEMIDLIST empty{};
    SHFILEINFOW info{};
    if (!SHGetFileInfoW(reinterpret_cast<LPCWSTR>(&empty), 0, &info, sizeof(info),
                        SHGFI_SYSICONINDEX | SHGFI_PIDL | SHGFI_SMALLICON))
        return -1;
    return info.iIcon;
}

std::wstring TShellObjectImages::GetDesktopName()
{
    ITEMIDLIST empty{};
    SHFILEINFOW info{};
    if (!SHGetFileInfoW(reinterpret_cast<LPCWSTR>(&empty), 0, &info, sizeof(info), SHGFI_DISPLAYNAME | SHGFI_PIDL))
        return {};
    return info.szDisplayName;
}

TGdiObjectHandle TShellObjectImages::ExtractedThumbnail(int pWidth, int pHeight)
{
    const std::lock_guard lock(ThumbnailLock());
    const TComPtr<IUnknown> object = fSource.ImageUIObject(IID_IExtractImage);
    const auto extractor = object.TryAs<IExtractImage>();
    if (!extractor)
        return {};
    const TThreadErrorMode errorsOff(SEM_FAILCRITICALERRORS);
    std::wstring location(cLocationLength, L'\0');
    DWORD priority = INT_MAX;
    SIZE size{pWidth, pHeight};
    DWORD flags = IEIFLAG_SCREEN | IEIFLAG_QUALITY;
    const HRESULT result = extractor->GetLocation(location.data(), cLocationLength, &priority, &size, 24, &flags);
    HBITMAP bitmap = nullptr;
    if ((SUCCEEDED(result) || result == E_PENDING) && SUCCEEDED(extractor->Extract(&bitmap)))
        return TGdiObjectHandle(bitmap);
    return {};
}

TGdiObjectHandle TShellObjectImages::FactoryThumbnail(int pWidth, int pHeight, bool pIconInstead)
{
    const TItemIdListRef list = fSource.ImageItemIdList();
    TComPtr<IShellItemImageFactory> factory;
    HRESULT created = E_FAIL;
    if (list && !list->IsInvalid()) {
        if (const TImageFactoryCreator& creator = FactoryCreator())
            created = creator(list->WindowsPointer(), factory.Put());
        else if (const auto createItem = ShellEntryPoints().SHCreateItemFromIDList)
            created = createItem(list->WindowsPointer(), IID_IShellItemImageFactory, factory.PutVoid());
    }
    if (FAILED(created)) {
        OutputDebugStringW(cNoItem);
        return {};
    }
    if (!factory) {
        OutputDebugStringW(cNoFactory);
        return {};
    }
    SIZE size{pWidth, pHeight};
    SIIGBF flags = SIIGBF_THUMBNAILONLY;
    HBITMAP handle = nullptr;
    // A factory that answers S_OK without a picture has none.
    if (FAILED(factory->GetImage(size, flags, &handle)) || !handle) {
        TGdiObjectHandle provided;
        CallProvider(fSource.ImageFullPath(), pWidth, pHeight, provided);
        if (provided || !pIconInstead)
            return provided;
        size.cx = size.cy = std::min(pWidth, pHeight);
        flags = SIIGBF_RESIZETOFIT;
        if (FAILED(factory->GetImage(size, flags, &handle)) || !handle) {
            OutputDebugStringW(cNoImage);
            return {};
        }
    }
    TGdiObjectHandle bitmap(handle);
    const SIZE got = BitmapSize(bitmap.Get());
    SIZE again{0, 0};
    if (got.cy > pHeight * 1.01 && got.cy > 0)
        again = {static_cast<LONG>(std::lround(double(pHeight) / got.cy * pWidth)), pHeight};
    else if (got.cx > pWidth * 1.01 && got.cx > 0)
        again = {pWidth, static_cast<LONG>(std::lround(double(pWidth) / got.cx * pHeight))};
    HBITMAP smaller = nullptr;
    if (again.cx > 0 && again.cy > 0 && SUCCEEDED(factory->GetImage(again, flags, &smaller)) && smaller)
        bitmap.Reset(smaller);
    return bitmap;
}

TGdiObjectHandle TShellObjectImages::GetThumbnailBitmap(int pWidth, int pHeight, bool pIconInstead,
                                                        TColor pBackgroundColor)
{
    // The size that replaces a missing one is used everywhere below, also for the icon.
    const int width = pWidth < 1 || pHeight < 1 ? cDefaultThumbnailSize : pWidth;
    const int height = pWidth < 1 || pHeight < 1 ? cDefaultThumbnailSize : pHeight;
    TGdiObjectHandle bitmap = !IsVistaOrHigher() || (ComCtlVersion() < cComCtl6 && pIconInstead)
                                  ? ExtractedThumbnail(width, height)
                                  : FactoryThumbnail(width, height, pIconInstead);
    if (!bitmap)
        CallProvider(fSource.ImageFullPath(), width, height, bitmap);
    if (!bitmap && pIconInstead)
        bitmap = TZubSystemImageList::GetAsBitmap(GetExtraLargeImageList(), IconNumber(), height, width, cColorSilver,
                                                  pBackgroundColor);
    return bitmap;
}

bool TShellObjectImages::GetThumbnailImage(TImage& pImage)
{
    TGdiObjectHandle bitmap = GetThumbnailBitmap(pImage.Width(), pImage.Height(), false, cColorNone);
    if (!bitmap)
        return false;
    const SIZE size = BitmapSize(bitmap.Get());
    TDecodedPicture picture;
    picture.Bitmap = std::move(bitmap);
    picture.Width = size.cx;
    picture.Height = size.cy;
    pImage.SetPicture(std::move(picture));
    return true;
}

void TShellObjectImages::SaveThumbnailToJPEG(const std::wstring& pSourceFilename,
                                             const std::wstring& pThumbnailFilename, int pWidth, int pHeight,
                                             int pQuality)
{
    fSource.SetImageObjectName(pSourceFilename);
    const TGdiObjectHandle bitmap = GetThumbnailBitmap(pWidth, pHeight, false, cColorNone);
    if (!bitmap)
        throw EJpegError(L"There is no thumbnail of " + pSourceFilename);
    TJpegImage jpeg;
    jpeg.Assign(static_cast<HBITMAP>(bitmap.Get()));
    jpeg.SetCompressionQuality(pQuality);
    jpeg.SaveToFile(pThumbnailFilename);
}

void TShellObjectImages::SetThumbnailProvider(TOnThumbnailUnavailable pProvider)
{
    ThumbnailProvider() = std::move(pProvider);
}

TZubSystemImageList& TShellObjectImages::GetExtraLargeImageList()
{
    if (!fExtraLargeImageList)
        fExtraLargeImageList = std::make_unique<TZubSystemImageList>(
            IsVistaOrHigher() ? TZubImageListSize::si_jumbo : TZubImageListSize::si_extralarge);
    return *fExtraLargeImageList;
}

} // namespace zub
