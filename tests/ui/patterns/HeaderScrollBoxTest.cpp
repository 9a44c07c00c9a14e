// The header scroll box keeps its header on top while the content scrolls and follows the header's sections; the
// aligned button restyles and sizes itself to its caption.
#include <gtest/gtest.h>

#include "foundation/core/Exceptions.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/Form.h"
#include "ui/patterns/ButtonEx.h"
#include "ui/patterns/HeaderScrollBox.h"

#include <memory>
#include <vector>

namespace zub {
namespace {

// Makes the section resize handler callable from a test, which can then run it without dragging a
// section with the mouse.
class TProbeScrollBox : public THeaderScrollBox {
public:
    using THeaderScrollBox::HeaderSectionResize;
    using THeaderScrollBox::THeaderScrollBox;
};

// A shown form of 400 by 300 with a box of two sections and 50 rows, which is far more than fits,
// so there is something to scroll.
struct TScrollFixture {
    TScrollFixture()
    {
        form.SetBounds(50, 50, 400, 300);
        box = std::make_unique<TProbeScrollBox>(&form, L"Patterns");
        box->SetAlign(TAlign::Client);
        box->AddHeaderSection(L"Pattern");
        box->AddHeaderSection(L"Target");
        for (int i = 0; i < 50; ++i) {
            auto& row = rows.emplace_back(std::make_unique<TPanel>());
            // The rows start at 20, leaving room for the header, and follow each other every 30
            // pixels.
            row->SetBounds(0, 20 + i * 30, 300, 30);
            row->SetParent(&box->Panel());
        }
        form.Show();
        // The ranges are worked out after the rows are in place and the form is shown, and waiting
        // messages are handled before a test measures anything.
        box->UpdateScrollRanges(3);
        Application().ProcessMessages();
    }
    // The rows sit on the box's panel and the box sits on the form, so they are released from the
    // inside out.
    ~TScrollFixture()
    {
        rows.clear();
        box.reset();
    }
    TForm form;
    std::unique_ptr<TProbeScrollBox> box;
    std::vector<std::unique_ptr<TPanel>> rows;
};

TEST(HeaderScrollBoxTest, TheHeaderStaysOnTopWhileTheRowsScroll)
{
    TScrollFixture fixture;
    THeaderScrollBox& box = *fixture.box;
    EXPECT_EQ(box.HeaderControl().Name(), L"Patterns_HeaderControl");
    EXPECT_EQ(box.Panel().Name(), L"Patterns_BackgroundPanel");
    // The last row starts at 20 + 49 * 30 = 1490 and ends at 1520, which is the whole range.
    EXPECT_EQ(box.VertRange(), 20 + 50 * 30);
    // Starts at -1, which is no valid position, so a handler that wasn't called is noticed.
    int heard = -1;
    box.SetOnVertScrollEx([&heard](TWidget&, int pPosition) { heard = pPosition; });
    for (int i = 0; i < 3; ++i)
        SendMessageW(box.Handle(), WM_VSCROLL, SB_LINEDOWN, 0);
    const int scrolled = box.VertPosition();
    // At position 0 the checks on header and panel would pass without any scrolling.
    ASSERT_GT(scrolled, 0);
    EXPECT_EQ(heard, scrolled);
    EXPECT_EQ(box.HeaderControl().Top(), 0);
    EXPECT_EQ(box.Panel().Top(), -scrolled);
    SendMessageW(box.Handle(), WM_VSCROLL, SB_TOP, 0);
    EXPECT_EQ(box.VertPosition(), 0);
    EXPECT_EQ(box.HeaderControl().Top(), 0);
    EXPECT_EQ(box.Panel().Top(), 0);
}

TEST(HeaderScrollBoxTest, WideSectionsWidenTheScrollRangeHeaderAndPanel)
{
    TScrollFixture fixture;
    TProbeScrollBox& box = *fixture.box;
    // No section wider than the client area: the panel is as wide as the box.
    EXPECT_EQ(box.Panel().Width(), box.Width());
    box.HeaderControl().SetSectionWidth(0, 500);
    box.HeaderControl().SetSectionWidth(1, 200);
    // Runs the handler directly after the widths were set in code. 500 + 200 = 700 is wider than
    // the form, so range, header and panel must all grow to it.
    box.HeaderSectionResize(box.HeaderControl(), 0);
    EXPECT_EQ(box.GetHeaderSectionsWidth(), 700);
    EXPECT_EQ(box.LogicalWidth(), 700);
    EXPECT_EQ(box.HeaderControl().Width(), 700);
    EXPECT_EQ(box.Panel().Width(), 700);
    EXPECT_THROW(THeaderScrollBox(nullptr), EInvalidArgumentValue);
}

TEST(ButtonExTest, TheCaptionAlignsAtOnceAndTheButtonFitsItsCaption)
{
    TForm form;
    TButtonEx button(L"Add pattern");
    button.SetParent(&form);
    form.Show();
    EXPECT_EQ(button.TextAlign(), TAlignment::taCenter);
    // BS_CENTER is BS_LEFT and BS_RIGHT together, so masking with both tells the three alignments
    // apart.
    auto alignment = [&button] { return GetWindowLongPtrW(button.Handle(), GWL_STYLE) & (BS_LEFT | BS_RIGHT); };
    EXPECT_EQ(alignment(), BS_CENTER);
    button.SetTextAlign(TAlignment::taLeftJustify);
    EXPECT_EQ(alignment(), BS_LEFT);
    button.SetTextAlign(TAlignment::taLeftJustify);
    EXPECT_EQ(alignment(), BS_LEFT);
    EXPECT_THROW(button.SetTextAlign(static_cast<TAlignment>(7)), EUnknownEnumException);

    LOGFONTW font{};
    // A negative height asks for the character height in pixels instead of the cell height.
    font.lfHeight = -11;
    wcscpy_s(font.lfFaceName, L"Tahoma");
    button.SetParentFont(false);
    button.SetFont(TFont(font));
    HDC dc = GetDC(button.Handle());
    HGDIOBJ previous = SelectObject(dc, button.Font().Handle());
    RECT text{0, 0, 1000, 1000};
    // DT_CALCRECT draws nothing and shrinks the rectangle to the text, which gives an independent
    // measure for the button's size.
    DrawTextW(dc, L"Add pattern", -1, &text, DT_CALCRECT);
    SelectObject(dc, previous);
    ReleaseDC(button.Handle(), dc);
    const SIZE size = button.CanAutoSize(1000, 1000);
    // The button adds 10 pixels to the text in each direction.
    EXPECT_EQ(size.cx, text.right + 10);
    EXPECT_EQ(size.cy, text.bottom + 10);
}

} // namespace
} // namespace zub
