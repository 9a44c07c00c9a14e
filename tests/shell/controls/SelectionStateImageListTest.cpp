#include "shell/controls/SelectionStateImageList.h"
#include "ControlsFixture.h"

#include <vector>

namespace zub {
namespace {

/// The pixels of image pIndex drawn on a magenta ground, so transparent parts show as magenta.
std::vector<COLORREF> PixelsOf(const TZubSelectionStateImageList& pList, int pIndex)
{
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 16, 16);
    ReleaseDC(nullptr, screen);
    const HGDIOBJ old = SelectObject(dc, bitmap);
    RECT all{0, 0, 16, 16};
    HBRUSH ground = CreateSolidBrush(RGB(255, 0, 255));
    FillRect(dc, &all, ground);
    DeleteObject(ground);
    ImageList_Draw(pList.Handle(), pIndex, dc, 0, 0, ILD_TRANSPARENT);
    std::vector<COLORREF> pixels;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            pixels.push_back(GetPixel(dc, x, y));
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return pixels;
}

TEST(SelectionStateImageListTest, HoldsFiveDistinctImagesWithAClearSurround)
{
    TZubSelectionStateImageList list;
    ASSERT_EQ(list.Count(), 5);
    EXPECT_EQ(list.Width(), 16);
    std::vector<std::vector<COLORREF>> images;
    for (int i = 0; i < 5; ++i)
        images.push_back(PixelsOf(list, i));
    EXPECT_EQ(std::count(images[0].begin(), images[0].end(), RGB(255, 0, 255)), 256) << "ssUnused shows nothing";
    for (int i = 0; i < 5; ++i)
        for (int j = i + 1; j < 5; ++j)
            EXPECT_NE(images[i], images[j]) << "images " << i << " and " << j;
    for (int i = 1; i < 5; ++i)
        EXPECT_EQ(images[i][0], RGB(255, 0, 255)) << "image " << i << " keeps its corner clear";
}

} // namespace
} // namespace zub
