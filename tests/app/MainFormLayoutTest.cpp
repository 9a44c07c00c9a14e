// The main window at 96 and 144 dots per inch: the status bar and its panels follow the resolution, and no control
// of the search and options rows reaches outside its parent or cuts its text.
#include "app/MainWindowFixture.h"

#include "app/AboutBox.h"

#include "platform/runtime/Utf.h"
#include "platform/widgets/Picture.h"
#include "support/Screenshots.h"

#include <gtest/gtest.h>

namespace zub {
namespace {

class MainFormLayoutTest : public TMainWindowTest {};

/// Every visible child of pParent, and theirs, inside its parent's client area, and a label as wide as its text.
void ExpectInside(const TWidget& pParent, int pPpi)
{
    const RECT client = pParent.ClientRect();
    for (const TWidget* child : pParent.Children()) {
        if (!child->Visible())
            continue;
        const RECT bounds = child->BoundsRect();
        EXPECT_TRUE(bounds.left >= 0 && bounds.top >= 0 && bounds.right <= client.right &&
                    bounds.bottom <= client.bottom)
            << pPpi << " dpi: " << ToUtf8(child->Name()) << " {" << bounds.left << "," << bounds.top << ","
            << bounds.right << "," << bounds.bottom << "} in " << ToUtf8(pParent.Name()) << " " << client.right << "x"
            << client.bottom;
        if (const auto* label = dynamic_cast<const TLabel*>(child)) {
            EXPECT_LE(label->TextExtent().cx, label->Width()) << pPpi << " dpi: " << ToUtf8(label->Text());
        }
        ExpectInside(*child, pPpi);
    }
}

/// Every item of a list's header wide enough for its whole caption, with the header's margins and sort arrow.
void ExpectHeaderFits(HWND pList, int pPpi)
{
    const HWND header = ListView_GetHeader(pList);
    ASSERT_NE(header, nullptr);
    HDC dc = GetDC(header);
    const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(header, WM_GETFONT, 0, 0)));
    for (int i = 0; i < Header_GetItemCount(header); ++i) {
        wchar_t caption[260]{};
        HDITEMW item{};
        item.mask = HDI_TEXT | HDI_WIDTH;
        item.pszText = caption;
        item.cchTextMax = 260;
        Header_GetItem(header, i, &item);
        if (item.cxy <= 1 || !caption[0])
            continue;
        SIZE text{};
        GetTextExtentPoint32W(dc, caption, static_cast<int>(wcslen(caption)), &text);
        EXPECT_GE(item.cxy, text.cx + MulDiv(24, pPpi, 96)) << pPpi << " dpi: " << ToUtf8(caption);
    }
    SelectObject(dc, old);
    ReleaseDC(header, dc);
}

TEST_F(MainFormLayoutTest, NothingIsClippedAt96And144Dpi)
{
    const struct {
        int ppi, statusHeight, resultPanel;
        const wchar_t* picture;
    } cases[] = {{96, 20, 340, L"main-window-96.png"}, {144, 30, 510, L"main-window-144.png"}};
    int menuFontAt96 = 0;
    for (const auto& [ppi, statusHeight, resultPanel, picture] : cases) {
        TMainForm& form = Open();
        form.ScaleToPpi(ppi);
        form.AdjustLayout();
        PumpFor(std::chrono::milliseconds(300));
        TMainFormControls& c = form.Controls();
        EXPECT_EQ(c.StatusBar->Height(), statusHeight) << ppi;
        EXPECT_EQ(c.StatusBar->Panel(0).Width, resultPanel) << ppi;
        // The menus' font follows the window's resolution, as every other text does.
        const int menuFont = std::abs(c.MainMenuBar->Font().Height());
        if (ppi == 96)
            menuFontAt96 = menuFont;
        else
            EXPECT_NEAR(menuFont, MulDiv(menuFontAt96, ppi, 96), 1) << ppi;
        // The banner's picture fills the frame: no gap beside it at any resolution.
        if (const TImage* banner = c.AdvertBanner->ShownImage()) {
            EXPECT_EQ(banner->PictureWidth(), c.AdvertBanner->Width()) << ppi;
            EXPECT_EQ(banner->PictureHeight(), c.AdvertBanner->Height()) << ppi;
        }
        // The button beside the search box is as high as the box, not as the band.
        RECT box{}, button{};
        GetWindowRect(c.SearchComboBox->HandleIfAllocated(), &box);
        GetWindowRect(c.FolderBrowseButton->HandleIfAllocated(), &button);
        EXPECT_EQ(button.top, box.top) << ppi;
        EXPECT_EQ(button.bottom, box.bottom) << ppi;
        EXPECT_EQ(button.right - button.left, MulDiv(24, ppi, 96)) << ppi;
        ExpectInside(*c.SearchInputPanel, ppi);
        ExpectInside(*c.OptionsPanel, ppi);
        ExpectHeaderFits(c.DriveList->HandleIfAllocated(), ppi);
        ExpectHeaderFits(c.ResultTree->HandleIfAllocated(), ppi);
        SaveWindowPicture(form.Handle(), ScreenshotPath(picture));
        CloseAndForget();
    }
}

// Run once more with the system at 144 dpi (tests/ui/high-dpi.cmake), where the window is made at that resolution.
TEST_F(MainFormLayoutTest, TheAboutBoxShowsItsLinksInTheWindowsFontAtTheSystemsResolution)
{
    TMainForm& form = Open();
    TZubAboutForm about;
    TZubAboutBox box;
    box.Apply(about);
    about.Show();
    Application().ProcessMessages();
    ASSERT_EQ(about.PixelsPerInch(), form.PixelsPerInch());
    // Within a pixel: the box is laid out at 96 dpi and scaled, which rounds twice.
    EXPECT_NEAR(about.WWW().Font().Height(), form.Font().Height(), 1) << form.PixelsPerInch() << " dpi";
    const RECT client = about.ClientRect();
    EXPECT_LE(about.WWW().Left() + about.WWW().Width(), client.right) << form.PixelsPerInch() << " dpi";
}

} // namespace
} // namespace zub
