/*
 * Takes a one-colour picture through a PNG file into an image list, draws it enabled and disabled,
 * and compares single pixels. The canvas type serves both as the source bitmap and as the drawing
 * target. A second part checks that a borrowed native list sets the width.
 */
#include <gtest/gtest.h>

#include "platform/runtime/Handle.h"
#include "platform/widgets/ImageList.h"
#include "platform/widgets/Picture.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace zub {

namespace {

/// A 32-bit DIB of one colour, for drawing into and reading back.
struct TCanvasBitmap {
    TCanvasBitmap(int pWidth, int pHeight, COLORREF pColor) : width(pWidth)
    {
        BITMAPINFO info{};
        // The negative height makes the rows run from the top down, so row pY starts at bits[pY *
        // width].
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), pWidth, -pHeight, 1, 32, BI_RGB};
        bitmap.Reset(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits), nullptr, 0));
        dc.Reset(CreateCompatibleDC(nullptr));
        old = SelectObject(dc.Get(), bitmap.Get());
        TGdiObjectHandle brush(CreateSolidBrush(pColor));
        RECT all{0, 0, pWidth, pHeight};
        FillRect(dc.Get(), &all, static_cast<HBRUSH>(brush.Get()));
    }
    // A bitmap can't be deleted while it is selected into a DC, so the old one goes back before
    // the handle members are destroyed.
    ~TCanvasBitmap() { SelectObject(dc.Get(), old); }
    COLORREF Pixel(int pX, int pY) const
    {
        // A pixel holds red in bits 16 to 23, while a COLORREF has red lowest: 0x00DC0000 becomes
        // RGB(220, 0, 0). The top byte is ignored.
        const std::uint32_t value = bits[pY * width + pX];
        return RGB((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF);
    }
    int width;
    std::uint32_t* bits = nullptr;
    TGdiObjectHandle bitmap;
    TMemoryDcHandle dc;
    HGDIOBJ old = nullptr;
};

} // namespace

TEST(ImageListTest, SavedPngLoadsBackAndDrawsGreyedWhenDisabled)
{
    // A red 16 x 16 picture, saved as PNG through the picture saver and read back into a 32-bit list.
    TCanvasBitmap red(16, 16, RGB(220, 0, 0));
    // The bitmap leaves its DC while it is saved, since GDI lets a bitmap be selected into only
    // one DC at a time. It is selected again afterwards, so that the destructor finds the usual
    // state.
    SelectObject(red.dc.Get(), red.old);
    wchar_t folder[MAX_PATH]{};
    GetTempPathW(MAX_PATH, folder);
    const std::wstring path = std::wstring(folder) + L"zub-image-list-test.png";
    SavePicture(static_cast<HBITMAP>(red.bitmap.Get()), path);
    red.old = SelectObject(red.dc.Get(), red.bitmap.Get());
    std::ifstream file(std::filesystem::path(path), std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(file), {}};
    // Windows would refuse to delete the file while this stream holds it open.
    file.close();
    DeleteFileW(path.c_str());
    ASSERT_GT(bytes.size(), 8u);
    // A PNG signature is eight bytes, with the letters at positions 1 to 3.
    EXPECT_EQ(std::string(bytes.data() + 1, 3), "PNG");

    TImageList images(16, 16);
    const int index = images.AddPng({reinterpret_cast<const std::byte*>(bytes.data()), bytes.size()});
    EXPECT_EQ(index, 0);
    EXPECT_EQ(images.Count(), 1);

    TCanvasBitmap normal(16, 16, RGB(255, 255, 255));
    images.Draw(normal.dc.Get(), 0, 0, index, true);
    EXPECT_EQ(normal.Pixel(8, 8), RGB(220, 0, 0));
    TCanvasBitmap greyed(16, 16, RGB(255, 255, 255));
    images.Draw(greyed.dc.Get(), 0, 0, index, false);
    const COLORREF grey = greyed.Pixel(8, 8);
    EXPECT_NE(grey, RGB(220, 0, 0));
    // Grey means nearly equal channels, with 16 levels allowed for rounding and blending; the
    // original red is 220 apart.
    EXPECT_LE(std::abs(GetRValue(grey) - GetGValue(grey)), 16) << "not grey: " << std::hex << grey;
    EXPECT_LE(std::abs(GetGValue(grey) - GetBValue(grey)), 16) << "not grey: " << std::hex << grey;

    // A shared list (the shell's) is only borrowed.
    TImageList shared;
    HIMAGELIST system = ImageList_Create(32, 32, ILC_COLOR32, 1, 1);
    shared.SetShared(system);
    EXPECT_EQ(shared.Width(), 32);
    EXPECT_TRUE(shared.Shared());
    // The test created this list and destroys it itself, so the wrapper lets go of it first.
    shared.SetShared(nullptr);
    EXPECT_EQ(ImageList_GetImageCount(system), 0); // still alive
    ImageList_Destroy(system);
}

} // namespace zub
