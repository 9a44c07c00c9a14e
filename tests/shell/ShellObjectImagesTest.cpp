#include "ShellFixture.h"

#include "platform/runtime/JpegImage.h"
#include "shell/ShellObjectImages.h"
#include "support/FakeShellFolder2.h"

#include <cmath>
#include <vector>

namespace zub {

namespace {

TGdiObjectHandle SolidBitmap(int pWidth, int pHeight)
{
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(info.bmiHeader), pWidth, -pHeight, 1, 32, BI_RGB};
    void* bits = nullptr;
    TGdiObjectHandle bitmap(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    std::fill_n(static_cast<uint32_t*>(bits), pWidth * pHeight, 0xFF3080C0u);
    return bitmap;
}

/// Hands out pictures of a fixed aspect; with fThumbnails off it has only resized icons.
class TFakeImageFactory final : public IShellItemImageFactory {
public:
    struct TRequest {
        SIZE fSize;
        SIIGBF fFlags;
    };
    double fAspect = 1.0; ///< width / height of the picture
    bool fThumbnails = true;
    bool fIcons = true;
    std::vector<TRequest> fRequests;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID pInterface, void** pObject) override
    {
        if (IsEqualIID(pInterface, IID_IUnknown) || IsEqualIID(pInterface, IID_IShellItemImageFactory)) {
            *pObject = this;
            return S_OK;
        }
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE GetImage(SIZE pSize, SIIGBF pFlags, HBITMAP* pBitmap) override
    {
        fRequests.push_back({pSize, pFlags});
        if ((pFlags & SIIGBF_THUMBNAILONLY) ? !fThumbnails : !fIcons)
            return E_FAIL;
        // The picture is as high as asked and as wide as its aspect makes it.
        *pBitmap =
            static_cast<HBITMAP>(SolidBitmap(std::max<LONG>(1, std::lround(pSize.cy * fAspect)), pSize.cy).Release());
        return S_OK;
    }
};

class TFakeImageSource : public IShellImageSource {
public:
    TItemIdListRef ImageItemIdList() override { return TZubItemIdList::Create(fPath); }
    IShellFolder* ImageFolder() override { return &fFolder; }
    PCUITEMID_CHILD ImageObject() override { return reinterpret_cast<PCUITEMID_CHILD>(fChild); }
    std::wstring ImageFullPath() override { return fPath; }
    void SetImageObjectName(std::wstring_view pPath) override { fPath = pPath; }
    TComPtr<IUnknown> ImageUIObject(REFIID) override { return {}; }

    std::wstring fPath;
    TFakeShellFolder2 fFolder;
    BYTE fChild[6] = {2, 0, 0, 0, 0, 0};
};

class ShellObjectImagesTest : public testing::Test {
protected:
    ShellObjectImagesTest()
    {
        Touch(fScratch / L"photo.jpg");
        fSource.fPath = fScratch / L"photo.jpg";
        SetComCtlVersionForTests(0x60000);
        SetImageFactoryCreator([this](PCIDLIST_ABSOLUTE, IShellItemImageFactory** pFactory) {
            *pFactory = &fFactory;
            return S_OK;
        });
    }
    ~ShellObjectImagesTest() override
    {
        SetImageFactoryCreator({});
        SetComCtlVersionForTests(0);
        TShellObjectImages::SetThumbnailProvider({});
    }

    TFileScratch fScratch;
    TFakeImageFactory fFactory;
    TFakeImageSource fSource;
    TShellObjectImages fImages{fSource};
};

SIZE SizeOf(const TGdiObjectHandle& pBitmap)
{
    BITMAP info{};
    GetObjectW(pBitmap.Get(), sizeof(info), &info);
    return {info.bmWidth, std::abs(info.bmHeight)};
}

} // namespace

TEST_F(ShellObjectImagesTest, ThumbnailsFitTheRequestedSize)
{
    // No size asks for 200 x 200.
    TGdiObjectHandle square = fImages.GetThumbnailBitmap(0, 0, false, cColorNone);
    ASSERT_TRUE(square);
    ASSERT_EQ(fFactory.fRequests.size(), 1u);
    EXPECT_EQ(fFactory.fRequests[0].fSize.cx, 200);
    EXPECT_EQ(fFactory.fRequests[0].fSize.cy, 200);

    // A picture wider than asked is asked again with the height scaled to the width.
    fFactory.fRequests.clear();
    fFactory.fAspect = 2.0;
    TGdiObjectHandle wide = fImages.GetThumbnailBitmap(100, 100, false, cColorNone);
    ASSERT_EQ(fFactory.fRequests.size(), 2u);
    EXPECT_EQ(fFactory.fRequests[1].fSize.cx, 100);
    EXPECT_EQ(fFactory.fRequests[1].fSize.cy, 50);
    EXPECT_EQ(fFactory.fRequests[1].fFlags, SIIGBF_THUMBNAILONLY);
    EXPECT_EQ(SizeOf(wide).cx, 100);
}

TEST_F(ShellObjectImagesTest, WithoutAThumbnailTheProviderThenTheIconStandIn)
{
    fFactory.fThumbnails = false;
    int providerCalls = 0;
    TShellObjectImages::SetThumbnailProvider(
        [&](const std::wstring& pPath, int pWidth, int, TGdiObjectHandle& pBitmap) {
            ++providerCalls;
            EXPECT_EQ(pPath, fSource.fPath);
            if (pWidth == 64)
                pBitmap = SolidBitmap(64, 64);
        });
    EXPECT_TRUE(fImages.GetThumbnailBitmap(64, 64, false, cColorNone));
    EXPECT_EQ(providerCalls, 1);

    // Nothing from the provider and no icon wanted: no picture.
    EXPECT_FALSE(fImages.GetThumbnailBitmap(80, 40, false, cColorNone));

    // With the icon wanted, the shell is asked for a resized square picture of the smaller side.
    fFactory.fRequests.clear();
    TGdiObjectHandle icon = fImages.GetThumbnailBitmap(80, 40, true, cColorNone);
    ASSERT_TRUE(icon);
    ASSERT_GE(fFactory.fRequests.size(), 2u);
    EXPECT_EQ(fFactory.fRequests[1].fFlags, SIIGBF_RESIZETOFIT);
    EXPECT_EQ(fFactory.fRequests[1].fSize.cx, 40);

    // When even that fails, the extra-large icon is drawn in the replaced 200 x 200, not in 0 x 0.
    fFactory.fIcons = false;
    TGdiObjectHandle drawn = fImages.GetThumbnailBitmap(0, 0, true, cColorWindow);
    ASSERT_TRUE(drawn);
    EXPECT_EQ(SizeOf(drawn).cx, 200);
    EXPECT_EQ(SizeOf(drawn).cy, 200);

    // Older common controls take the extraction interface, which this object lacks: the icon again.
    SetComCtlVersionForTests(0x50051);
    fFactory.fRequests.clear();
    EXPECT_TRUE(fImages.GetThumbnailBitmap(32, 32, true, cColorNone));
    EXPECT_TRUE(fFactory.fRequests.empty());
}

TEST_F(ShellObjectImagesTest, ASavedThumbnailIsAJpegForOtherReaders)
{
    const std::wstring target = fScratch / L"thumb.jpg";
    fImages.SaveThumbnailToJPEG(fSource.fPath, target, 120, 90, 80);
    const std::string identified = Host({"/usr/bin/identify", HostPath(target)});
    EXPECT_NE(identified.find("JPEG 90x90"), std::string::npos) << identified;

    fFactory.fThumbnails = false;
    EXPECT_THROW(fImages.SaveThumbnailToJPEG(fSource.fPath, fScratch / L"none.jpg", 120, 90, 80), EJpegError);
}

TEST_F(ShellObjectImagesTest, OverlaysFollowTheAttributesWithoutOverlaySupport)
{
    fSource.fFolder.fAttributes = SFGAO_LINK | SFGAO_SHARE;
    EXPECT_EQ(fImages.GetOverlayIndex(), 1);
    fSource.fFolder.fAttributes = SFGAO_SHARE;
    EXPECT_EQ(fImages.GetOverlayIndex(), 0);
    fSource.fFolder.fAttributes = 0;
    EXPECT_EQ(fImages.GetOverlayIndex(), -1);
    EXPECT_GE(fImages.IconNumber(), 0);
    EXPECT_GE(TShellObjectImages::GetDesktopIconIndex(), 0);
    EXPECT_FALSE(TShellObjectImages::GetDesktopName().empty());
}

} // namespace zub
