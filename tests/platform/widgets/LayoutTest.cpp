/*
 * Checks how widgets are docked, anchored, scaled, freed and moved between parents, using plain
 * widgets on a form that is never shown. Layout tests read bounds directly after a change, without
 * pumping messages, so alignment has to happen inside the setters. Lifetime tests create the
 * windows first and keep raw window handles, which can still be queried once the widgets are gone.
 */
#include <gtest/gtest.h>

#include "platform/runtime/Exception.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/Form.h"

namespace zub {

namespace {

RECT Bounds(const TWidget& pWidget)
{
    return pWidget.BoundsRect();
}

::testing::AssertionResult IsRect(const RECT& pActual, LONG pLeft, LONG pTop, LONG pRight, LONG pBottom)
{
    // Compares the four edges, not a position and a size; a failure prints the actual rectangle.
    if (pActual.left == pLeft && pActual.top == pTop && pActual.right == pRight && pActual.bottom == pBottom)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "{" << pActual.left << ", " << pActual.top << ", " << pActual.right << ", "
                                         << pActual.bottom << "}";
}

} // namespace

// Top and bottom take the full width, left takes the height between them, and the client gets what
// remains. The bottom control ends at 300 - 5 = 295 and starts at 275; its top margin of 3 leaves
// 272 as the lower edge for the others.
TEST(LayoutTest, DocksInPlacementOrderWithMarginsAndKeepsAnchors)
{
    TForm form;
    form.SetClientSize(400, 300);
    auto& top = form.Add<TWidget>();
    top.SetHeight(30);
    top.SetAlign(TAlign::Top);
    auto& bottom = form.Add<TWidget>();
    bottom.SetHeight(20);
    bottom.SetMargins({2, 3, 4, 5});
    bottom.SetAlign(TAlign::Bottom);
    auto& left = form.Add<TWidget>();
    left.SetWidth(50);
    left.SetAlign(TAlign::Left);
    auto& client = form.Add<TWidget>();
    client.SetAlign(TAlign::Client);
    auto& corner = client.Add<TWidget>();
    corner.SetBounds(300, 200, 40, 30); // client is 350 x 242
    corner.SetAnchors(TAnchor::Right | TAnchor::Bottom);
    auto& stretched = client.Add<TWidget>();
    stretched.SetBounds(10, 10, 330, 20);
    stretched.SetAnchors(TAnchor::Left | TAnchor::Right | TAnchor::Top);
    auto& centred = client.Add<TWidget>();
    centred.SetBounds(150, 100, 50, 40);
    centred.SetAnchors(cAnchorsNone);

    EXPECT_TRUE(IsRect(Bounds(top), 0, 0, 400, 30));
    EXPECT_TRUE(IsRect(Bounds(bottom), 2, 275, 396, 295));
    EXPECT_TRUE(IsRect(Bounds(left), 0, 30, 50, 272));
    EXPECT_TRUE(IsRect(Bounds(client), 50, 30, 400, 272));

    form.SetClientSize(500, 400); // 100 wider, 100 higher
    EXPECT_TRUE(IsRect(Bounds(client), 50, 30, 500, 372));
    // Anchored right and bottom only, it moves by the whole growth of 100 and keeps its size.
    EXPECT_TRUE(IsRect(Bounds(corner), 400, 300, 440, 330));
    // Held at both sides, it widens instead: its right edge goes from 340 to 440.
    EXPECT_TRUE(IsRect(Bounds(stretched), 10, 10, 440, 30));
    // Without anchors a control moves by half the growth, here 50 each way.
    EXPECT_TRUE(IsRect(Bounds(centred), 200, 150, 250, 190));

    // Hidden controls give their place back; constraints hold against the layout.
    top.Hide();
    EXPECT_EQ(left.Top(), 0);
    // The minimum width of 60 wins over the 50 set earlier, and the client control starts further
    // right to make room.
    left.SetConstraints({60, 0, 0, 0});
    EXPECT_EQ(left.Width(), 60);
    EXPECT_EQ(client.Left(), 60);
}

TEST(LayoutTest, DisabledAlignmentWaitsAndScalingFollowsTheResolution)
{
    TForm form;
    form.SetClientSize(200, 100);
    form.DisableAlign();
    auto& top = form.Add<TWidget>();
    top.SetHeight(20);
    top.SetMargins({0, 4, 0, 4});
    top.SetAlign(TAlign::Top);
    // The width is still 0 although the control is aligned to the top: docking waits for
    // EnableAlign.
    EXPECT_EQ(top.Width(), 0);
    form.EnableAlign();
    EXPECT_EQ(top.Width(), 200);
    EXPECT_EQ(top.Top(), 4);

    auto& anchored = form.Add<TWidget>();
    anchored.SetBounds(150, 50, 40, 20);
    anchored.SetAnchors(TAnchor::Right | TAnchor::Top);
    const int fontHeight = form.Font().Height();
    // From 96 to 144 is a factor of 1.5, which applies to margins and anchored positions too: the
    // margin of 4 becomes 6, and 150 becomes 225.
    form.ScaleToPpi(144);
    EXPECT_EQ(form.ClientWidth(), 300);
    EXPECT_EQ(form.ClientHeight(), 150);
    EXPECT_EQ(top.Height(), 30);
    EXPECT_EQ(top.Top(), 6);
    EXPECT_EQ(anchored.Left(), 225);
    EXPECT_EQ(anchored.Width(), 60);
    EXPECT_EQ(form.Font().Height(), MulDiv(fontHeight, 144, 96));
    form.SetClientSize(400, 150);
    // The distance to the right edge is the scaled one: 300 - 285 = 15 before, 400 - 385 = 15
    // after.
    EXPECT_EQ(anchored.Left(), 325);
}

TEST(LayoutTest, OwnerFreesWhatItOwnsAndNoticesRemoval)
{
    TForm form;
    auto& panel = form.Add<TWidget>();
    auto& inner = panel.Add<TWidget>();
    inner.SetName(L"Inner");
    // The lookup ignores case: the name was set as "Inner".
    EXPECT_EQ(panel.FindComponent(L"inner"), &inner);
    int notices = 0;
    inner.AddRemovalNotice(&notices, [&](TWidget&) { ++notices; });
    form.HandleNeeded();
    ASSERT_TRUE(inner.HandleAllocated());
    // The handle is copied now because the reference to the inner control dangles once its parent
    // is freed.
    HWND innerWindow = inner.HandleIfAllocated();
    panel.Free();
    EXPECT_EQ(notices, 1);
    EXPECT_FALSE(IsWindow(innerWindow));
    EXPECT_TRUE(form.Children().empty());
}

TEST(LayoutTest, AHandlerThatThrowsWhileAControlIsFreedIsReportedAndTheTeardownGoesOn)
{
    TForm form;
    form.SetClientSize(400, 300);
    auto& top = form.Add<TWidget>();
    top.SetHeight(30);
    top.SetAlign(TAlign::Top);
    auto& inner = top.Add<TWidget>();
    auto& client = form.Add<TWidget>();
    client.SetAlign(TAlign::Client);
    form.HandleNeeded();
    HWND topWindow = top.HandleIfAllocated(), innerWindow = inner.HandleIfAllocated();
    // Freeing the top control realigns the form, which grows the client control, whose handler throws: inside
    // the freed control's destructor, where nothing may escape.
    client.SetOnResize([](TWidget&) { throw EConvertError(L"resize"); });
    std::vector<std::wstring> reported;
    // An exception_ptr can be examined only by throwing it again, hence the try block inside the
    // handler.
    Application().SetOnException([&](const std::exception_ptr& pError) {
        try {
            std::rethrow_exception(pError);
        } catch (const std::exception& error) {
            reported.push_back(ExceptionMessage(error));
        }
    });
    top.Free();
    Application().SetOnException({});

    EXPECT_EQ(reported, std::vector<std::wstring>{L"resize"});
    EXPECT_EQ(form.Children(), std::vector<TWidget*>{&client});
    // Growing from 270 to the full 300 shows that the realignment took effect despite the
    // exception.
    EXPECT_EQ(client.Height(), 300);
    EXPECT_FALSE(IsWindow(topWindow));
    EXPECT_FALSE(IsWindow(innerWindow));
}

TEST(LayoutTest, ReparentingMovesTheWindowAndRecreationKeepsTheText)
{
    TForm form;
    auto& first = form.Add<TWidget>();
    auto& second = form.Add<TWidget>();
    auto& moving = first.Add<TWidget>();
    moving.SetText(L"Moving");
    form.HandleNeeded();
    HWND window = moving.HandleIfAllocated();
    moving.SetParent(&second);
    // A change of parent keeps the same window, so handles held elsewhere stay valid.
    EXPECT_EQ(moving.HandleIfAllocated(), window);
    EXPECT_EQ(GetParent(window), second.HandleIfAllocated());
    // This replaces the window, so the saved handle must not be used from here on; the checks ask
    // the widget again.
    moving.RecreateWindow();
    EXPECT_NE(moving.HandleIfAllocated(), nullptr);
    EXPECT_EQ(moving.Text(), L"Moving");
    // The new window must also lead back to the same widget object.
    EXPECT_EQ(TWidget::FromHandle(moving.HandleIfAllocated()), &moving);
}

} // namespace zub
