/*
 * Checks how forms, their controls and the application object behave while messages are being
 * processed: the path of exceptions, deferred freeing, the modal loop, wait cursors and placement
 * on the screen. Input is posted to the queue and PumpUntil processes it until a condition holds,
 * so handlers run from the message loop as they would for a user. The application object is shared
 * by the tests, which is why they put its main form, handlers and cursor back before they end.
 */
#include <gtest/gtest.h>

#include "platform/runtime/Exception.h"
#include "platform/runtime/ExceptionHandler.h"
#include "platform/runtime/Timer.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/Form.h"

#include <algorithm>

namespace zub {

namespace {

/// Pumps the application's messages until pDone or a second has passed.
bool PumpUntil(const std::function<bool()>& pDone)
{
    // The limit keeps a condition that never comes true from hanging the test run.
    const ULONGLONG end = GetTickCount64() + 1000;
    while (!pDone() && GetTickCount64() < end) {
        Application().ProcessMessages();
        Sleep(1);
    }
    // Asking again, instead of returning false after the loop, counts a condition that the last
    // pass fulfilled. pDone is therefore called repeatedly and should only look at state.
    return pDone();
}

void PostClick(TWidget& pWidget, int pX = 2, int pY = 2)
{
    // Posting returns before any handler has run; the click takes effect when messages are next
    // processed. That also lets a handler queue clicks for a loop that has not started yet.
    PostMessageW(pWidget.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(pX, pY));
    PostMessageW(pWidget.Handle(), WM_LBUTTONUP, 0, MAKELPARAM(pX, pY));
}

/// Records the exceptions that reach the application for the lifetime of the object.
struct TCaughtExceptions {
    TCaughtExceptions()
    {
        // The handler captures this, so the object must stay in place until its destructor takes
        // the handler away. Rethrowing is the way to read the message out of an exception_ptr.
        Application().SetOnException([this](std::exception_ptr pError) {
            try {
                std::rethrow_exception(std::move(pError));
            } catch (const std::exception& error) {
                Messages.push_back(ExceptionMessage(error));
            }
        });
    }
    // An empty handler is set, not the former one, so two of these objects should not overlap. The
    // first test ends one in its own block before making the next.
    ~TCaughtExceptions() { Application().SetOnException({}); }
    std::vector<std::wstring> Messages;
};

} // namespace

TEST(FormTest, ExceptionsOfTimersAndOfControlsTakeOnePath)
{
    {
        // A timer's exception goes to the runtime's sink, which the application's report serves.
        TCaughtExceptions caught;
        // The callback needs the timer before its constructor has returned, so it goes through a
        // pointer. The pointer is set before any messages are pumped, and so before a tick can
        // arrive.
        TTimer* self = nullptr;
        TTimer timer(
            [&] {
                // Switching the timer off has to come before the throw, which leaves the callback.
                // Otherwise further ticks could add messages, and exactly one is expected.
                self->SetEnabled(false);
                throw EConvertError(L"tick");
            },
            10);
        self = &timer;
        ASSERT_TRUE(PumpUntil([&] { return !caught.Messages.empty(); }));
        EXPECT_EQ(caught.Messages, std::vector<std::wstring>{L"tick"});
    }
    // A control's exception reaches the program's installed handler (the crash report) when there is one.
    TCaughtExceptions caught;
    int installed = 0;
    SetApplicationExceptionHandler([&](const std::exception_ptr&) { ++installed; });
    Application().HandleException(std::make_exception_ptr(EConvertError(L"click")));
    SetApplicationExceptionHandler(nullptr);
    EXPECT_EQ(installed, 1);
    // The installed handler takes the place of the application's own report; the exception is not
    // delivered to both.
    EXPECT_TRUE(caught.Messages.empty());
}

TEST(FormTest, AFormOfTheApplicationsClosedToBeFreedIsFreed)
{
    TForm main;
    TForm* const previousMain = Application().MainForm();
    Application().SetMainForm(&main);
    auto& second = Application().CreateForm<TForm>();
    second.SetOnClose([](TForm&, TCloseAction& pAction) { pAction = TCloseAction::Free; });
    second.Show();
    // Used only to compare addresses in the list of forms and never dereferenced, because the form
    // may already be destroyed by then.
    const TForm* const raw = &second;
    second.Close();
    const auto gone = [&] { return std::ranges::find(Application().Forms(), raw) == Application().Forms().end(); };
    EXPECT_TRUE(PumpUntil(gone)) << "it had no owner control, and was only hidden";
    // The main form is a local of this test, so the application must stop pointing to it before it
    // is destroyed.
    Application().SetMainForm(previousMain);
}

TEST(FormTest, AnExceptionInAHandlerReachesTheApplicationsHandler)
{
    TCaughtExceptions caught;
    TForm form;
    form.SetClientSize(200, 100);
    auto& area = form.Add<TWidget>();
    area.SetAlign(TAlign::Client);
    int clicks = 0;
    area.SetOnClick([&](TWidget&) {
        ++clicks;
        throw EConvertError(L"bad value");
    });
    form.Show();
    PostClick(area);
    ASSERT_TRUE(PumpUntil([&] { return !caught.Messages.empty(); }));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(caught.Messages.front(), L"bad value");
    // The window lives on and keeps working.
    PostClick(area);
    // A second click that still arrives shows that the exception did not break the window or its
    // message handling.
    ASSERT_TRUE(PumpUntil([&] { return clicks == 2; }));
    EXPECT_TRUE(IsWindow(area.HandleIfAllocated()));
}

TEST(FormTest, AControlFreesItsOwnParentInsideItsClickHandler)
{
    TForm form;
    form.SetClientSize(200, 100);
    auto& row = form.Add<TWidget>();
    row.SetAlign(TAlign::Top);
    row.SetHeight(30);
    auto& deleteButton = row.Add<TWidget>();
    deleteButton.SetBounds(0, 0, 20, 20);
    bool freed = false;
    // The notice reports the real end of the row, which lets the test tell a request to free it
    // from its destruction.
    row.AddRemovalNotice(&freed, [&](TWidget&) { freed = true; });
    deleteButton.SetOnClick([&](TWidget& pSender) {
        // The sender is a child of the row being freed. Destroying the row at once would destroy
        // the button whose handler is still running, so Free only takes the row out of view and
        // the destruction follows from the message loop.
        pSender.Parent()->Free();
        EXPECT_FALSE(freed); // still alive while its handler runs
        EXPECT_TRUE(form.Children().empty() || !form.Children().front()->Visible());
    });
    form.Show();
    PostClick(deleteButton);
    EXPECT_TRUE(PumpUntil([&] { return freed; }));
}

TEST(FormTest, ShowModalReturnsTheResultAndAsksCloseQuery)
{
    TForm form;
    form.SetClientSize(200, 100);
    int queries = 0;
    // The first query gives 1 > 1, false, and keeps the form open; the second gives 2 > 1, true.
    // Hence two queries but a single close.
    form.SetOnCloseQuery([&](TForm&, bool& pCanClose) { pCanClose = ++queries > 1; });
    auto& area = form.Add<TWidget>();
    area.SetAlign(TAlign::Client);
    area.SetOnClick([&](TWidget&) { form.SetModalResult(mrOk); });
    int closes = 0;
    form.SetOnClose([&](TForm&, TCloseAction&) { ++closes; });
    bool showingInHandler = false;
    // ShowModal does not return until the form closes, so the clicks must be queued from inside
    // it. They wait until its loop processes messages.
    form.SetOnShow([&](TWidget&) {
        showingInHandler = form.BeingShown();
        PostClick(area); // refused by the first close query
        PostClick(area);
    });
    EXPECT_FALSE(form.BeingShown());
    EXPECT_EQ(form.ShowModal(), mrOk);
    EXPECT_TRUE(showingInHandler) << "the form is on its way to the screen while its show handler runs";
    EXPECT_FALSE(form.BeingShown());
    EXPECT_EQ(queries, 2);
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(form.Visible());
    EXPECT_FALSE(IsWindowVisible(form.HandleIfAllocated()));
}

TEST(FormTest, WaitCursorsNestAndPutTheFormerCursorBack)
{
    const HCURSOR wait = LoadCursorW(nullptr, IDC_WAIT), cross = LoadCursorW(nullptr, IDC_CROSS);
    // A former cursor that differs from the hourglass is needed to tell putting it back from
    // leaving the wait cursor on.
    Application().SetScreenCursor(cross);
    {
        const TWaitCursor outer;
        EXPECT_EQ(Application().ScreenCursor(), wait);
        {
            const TWaitCursor inner;
            EXPECT_EQ(Application().ScreenCursor(), wait);
        }
        EXPECT_EQ(Application().ScreenCursor(), wait) << "the inner end leaves the outer hourglass";
    }
    EXPECT_EQ(Application().ScreenCursor(), cross);
    Application().SetScreenCursor(nullptr);
}

TEST(FormTest, ACentredFormKeepsItsCaptionOnTheScreen)
{
    MONITORINFO monitor{.cbSize = sizeof(MONITORINFO)};
    ASSERT_TRUE(GetMonitorInfoW(MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY), &monitor));
    const RECT work = monitor.rcWork;
    TForm main;
    // The main window reaches 100 pixels past the right and bottom edges of the work area. A 500
    // by 400 form centred on it would run 150 pixels past both, so it has to be moved back.
    main.SetBounds(work.right - 300, work.bottom - 200, 400, 300);
    main.Show();
    TForm* const previousMain = Application().MainForm();
    Application().SetMainForm(&main);
    const struct {
        TFormPosition position;
        int width, height;
    } cases[] = {
        // Taller and wider than the screen, as a large dialog at 144 dpi on a small screen.
        {TFormPosition::ScreenCenter, work.right - work.left + 200, work.bottom - work.top + 300},
        // Centred on a main window that hangs over the screen's corner.
        {TFormPosition::MainFormCenter, 500, 400},
    };
    for (const auto& [position, width, height] : cases) {
        TForm form;
        form.SetPosition(position);
        form.SetBounds(0, 0, width, height);
        form.Show();
        RECT shown{};
        GetWindowRect(form.Handle(), &shown);
        EXPECT_GE(shown.left, work.left) << width;
        EXPECT_GE(shown.top, work.top) << width;
        EXPECT_LE(shown.right, work.right) << width;
        EXPECT_LE(shown.bottom, work.bottom) << width;
        // A form wider than the work area is cut down to its width, 200 pixels less in the first
        // case; one that fits is moved but keeps its size.
        EXPECT_EQ(shown.right - shown.left, std::min<int>(width, work.right - work.left)) << width;
        form.Close();
    }
    Application().SetMainForm(previousMain);
}

} // namespace zub
