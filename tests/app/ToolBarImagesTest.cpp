// The icons of our own drawing: crisp on the pixel grid at each size, transparent around the drawing, in the
// window's menus at the size of its resolution, and greyed from their own colours when disabled.
#include "app/ToolBarImages.h"
#include "app/MainCommands.h"
#include "app/MainWindowFixture.h"
#include "support/Screenshots.h"

#include <gtest/gtest.h>

#include <cstddef>

namespace zub {
namespace {

/// The pixels of a picture as 0xAARRGGBB, premultiplied.
std::vector<std::uint32_t> Pixels(const TDecodedPicture& pPicture)
{
    // GetObjectW fills a whole DIBSECTION only for a bitmap made as a DIB section. For a
    // device-dependent bitmap it answers the smaller size of a BITMAP, and there would be no bits
    // to read through bmBits.
    DIBSECTION section{};
    EXPECT_EQ(GetObjectW(pPicture.Bitmap.Get(), sizeof(section), &section), static_cast<int>(sizeof(section)));
    const auto* bits = static_cast<const std::uint32_t*>(section.dsBm.bmBits);
    // Rows of 32-bit pixels have no padding, so Width * Height values lie one after another. They
    // are copied, so the vector stays valid after the picture and its bitmap are gone.
    return {bits, bits + static_cast<std::ptrdiff_t>(pPicture.Width) * pPicture.Height};
}

TEST(ToolBarImagesTest, EdgesLieOnThePixelGridAtEverySize)
{
    // The floppy's frame is a 1-unit line around 1.5 .. 14.5: at 16 pixels one full pixel, at 32 two, with
    // nothing outside; its inside is its own blue.
    const struct {
        // The line covers units 1 to 2. At 24 pixels a unit is 1.5 pixels, so it runs from 1.5 to
        // 3: pixel 1 is half covered and pixel 2 is full. At 32 it runs from 2 to 4, which is
        // pixels 2 and 3.
        int size, frameFirst, frameLast;
    } cases[] = {{16, 1, 1}, {24, 1, 2}, {32, 2, 3}};
    for (const auto& [size, frameFirst, frameLast] : cases) {
        const TDecodedPicture picture = ToolBarIconPicture(TToolBarImage::Save, size);
        ASSERT_EQ(picture.Width, size);
        const std::vector<std::uint32_t> pixels = Pixels(picture);
        // The init capture gives the lambda a variable of its own, because a structured binding
        // could not be captured portably before C++20.
        const auto at = [&, size = size](int pX, int pY) { return pixels[static_cast<size_t>(pY) * size + pX]; };
        const int middle = size / 2;
        EXPECT_EQ(at(0, middle), 0u) << size << ": outside the frame";
        EXPECT_EQ(at(frameFirst - 1, middle) >> 24, 0u) << size;
        EXPECT_EQ(at(frameLast, middle), 0xFF143E6Eu) << size << ": the frame";
        if (size != 24) { // 24 pixels put the frame's edges half-way into a pixel
            EXPECT_EQ(at(frameFirst, middle), 0xFF143E6Eu) << size;
        }
        // This samples the first pixel inside the left frame, in a row below the middle: row 8 * 3
        // / 2 + 1 = 13 of 16, or row 25 of 32.
        EXPECT_EQ(at(frameLast + 1, middle * 3 / 2 + 1), 0xFF1F5FA8u) << size << ": the body";
    }
}

TEST(ToolBarImagesTest, EveryIconIsDrawnAndLeavesItsCornersTransparent)
{
    for (int size : {16, 24, 32})
        for (int index = 0; index < static_cast<int>(TToolBarImage::Count); ++index) {
            const TDecodedPicture picture = ToolBarIconPicture(static_cast<TToolBarImage>(index), size);
            const std::vector<std::uint32_t> pixels = Pixels(picture);
            // Only full alpha counts, so the half-transparent pixels of smoothed edges do not help
            // an icon over the limit of a sixteenth of its area, which is 16 pixels at size 16 and
            // 64 at size 32.
            const auto opaque = std::count_if(pixels.begin(), pixels.end(), [](auto p) { return p >> 24 == 0xFF; });
            EXPECT_GT(opaque, size * size / 16) << "icon " << index << " at " << size;
            EXPECT_EQ(pixels.front() >> 24, 0u) << "icon " << index << " at " << size;
        }
    // Count is one past the last image. Asking for it must give a picture without a bitmap.
    EXPECT_FALSE(ToolBarIconPicture(TToolBarImage::Count, 16).Bitmap);
    // 96 pixels per inch is the unscaled resolution, so the size grows in proportion: 16 * 144 /
    // 96 = 24.
    EXPECT_EQ(ToolBarImageSize(96), 16);
    EXPECT_EQ(ToolBarImageSize(144), 24);
    EXPECT_EQ(ToolBarImageSize(192), 32);
}

// GoogleTest does not allow TEST and TEST_F under one suite name, so the tests that need the
// window get a fixture with a name of its own.
class ToolBarImagesWindowTest : public TMainWindowTest {};

TEST_F(ToolBarImagesWindowTest, TheMenusShowTheIconsAtTheWindowsResolution)
{
    for (int ppi : {96, 144}) {
        TMainForm& form = Open();
        form.ScaleToPpi(ppi);
        form.AdjustLayout();
        // This is a reference into the open window's commands. Like form and files, it is used
        // only before CloseAndForget, and the next pass fetches it again.
        const TZubImageList& images = form.Commands().ToolBarImages();
        EXPECT_EQ(images.Count(), static_cast<int>(TToolBarImage::Count)) << ppi;
        EXPECT_EQ(images.Width(), ToolBarImageSize(ppi)) << ppi;
        EXPECT_EQ(form.Controls().IncludeFilesImage->PictureWidth(), ToolBarImageSize(ppi)) << ppi;
        EXPECT_EQ(form.Commands().Action(L"SaveSearchResults").ImageIndex(), ImageIndex(TToolBarImage::Save));
        EXPECT_EQ(form.Commands().Action(L"AboutAction").ImageIndex(), ImageIndex(TToolBarImage::About));
        // A state's picture follows the state.
        form.Options().SetIncludeFiles(false);
        TAction& files = form.Commands().Action(L"IncludeFilesAction");
        // The option is changed directly, so the action has to be updated before its image is
        // read. Going off and then on shows that the image follows in both directions.
        files.Update();
        EXPECT_EQ(files.ImageIndex(), ImageIndex(TToolBarImage::FilesOff));
        form.Options().SetIncludeFiles(true);
        files.Update();
        EXPECT_EQ(files.ImageIndex(), ImageIndex(TToolBarImage::FilesOn));
        CloseAndForget();
    }
    // For people to look at: every icon at each size, on the window's colour.
    const int count = static_cast<int>(TToolBarImage::Count);
    const TDecodedPicture sheet = [&] {
        BITMAPINFO info{};
        // Each icon has a cell 36 pixels wide, the largest size plus 2 on either side. The height
        // is 16 + 24 + 32 plus four gaps of 4, which makes 88. It is negative so that the first
        // row is the top one.
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), count * 36, -(16 + 24 + 32 + 16), 1, 32, BI_RGB};
        void* bits = nullptr;
        TDecodedPicture picture;
        picture.Bitmap.Reset(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
        HDC dc = CreateCompatibleDC(nullptr);
        const HGDIOBJ old = SelectObject(dc, picture.Bitmap.Get());
        RECT all{0, 0, count * 36, 88};
        FillRect(dc, &all, GetSysColorBrush(COLOR_BTNFACE));
        int top = 4;
        for (int size : {16, 24, 32}) {
            TZubImageList list;
            FillToolBarImages(list, size);
            // The last argument alternates, so icons with an even index are drawn enabled and
            // those with an odd index greyed.
            for (int index = 0; index < count; ++index)
                list.Draw(dc, index * 36 + 2, top, index, index % 2 == 0);
            top += size + 4;
        }
        // The sheet must leave the device context before that is deleted and before the bitmap is
        // used elsewhere, since GDI lets a bitmap be selected into one context at a time.
        SelectObject(dc, old);
        DeleteDC(dc);
        return picture;
    }();
    SavePicture(static_cast<HBITMAP>(sheet.Bitmap.Get()), ScreenshotPath(L"tool-bar-icons.png"));
}

TEST(ToolBarImagesTest, ADisabledImageOfA32BitListIsGrey)
{
    TZubImageList images(16, 16, 32);
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), 16, -16, 1, 32, BI_RGB};
    void* bits = nullptr;
    HBITMAP red = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    for (int i = 0; i < 256; ++i)
        static_cast<uint32_t*>(bits)[i] = 0xFFFF0000; // opaque red
    // The bitmap is deleted right after this and the image drawn later, so the list has to hold
    // the pixels itself by then.
    ASSERT_EQ(images.Add(red), 0);
    DeleteObject(red);

    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    void* target = nullptr;
    HBITMAP canvas = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &target, nullptr, 0);
    HGDIOBJ old = SelectObject(dc, canvas);
    images.Draw(dc, 0, 0, 0, false);
    // GDI may batch its drawing. Without the flush the bits read directly from memory could still
    // be those from before the Draw.
    GdiFlush();
    // Row 8, column 8 is the middle of the image. The value is copied out here because the memory
    // behind target goes away with the canvas.
    const uint32_t pixel = static_cast<uint32_t*>(target)[8 * 16 + 8];
    SelectObject(dc, old);
    DeleteObject(canvas);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    const int r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
    // Grey means nearly equal channels. Unchanged red would give 255 against 0, while the
    // tolerance of 8 leaves room for rounding.
    EXPECT_NEAR(r, g, 8) << std::hex << pixel;
    EXPECT_NEAR(g, b, 8) << std::hex << pixel;
}

} // namespace
} // namespace zub
