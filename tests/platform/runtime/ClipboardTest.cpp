/*
 * Runs the clipboard wrapper against the real system clipboard: round trips, waiting while another
 * holder has it open, rendering on request, and replacement by a fake. The whole desktop shares
 * that clipboard, so each test takes the TDesktopLock for it first and keeps it to the end. The
 * tests fetch the current implementation through Clipboard(), which is what lets a living fake
 * take over.
 */
#include <gtest/gtest.h>

#include "platform/runtime/Clipboard.h"
#include "platform/runtime/MessageWindow.h"
#include "support/ClipboardHolder.h"
#include "support/DesktopLock.h"
#include "support/FakeClipboard.h"

#include <cstring>

namespace zub {

TEST(ClipboardTest, TextAndFileListsMakeTheRoundTripThroughTheSystemClipboard)
{
    const test::TDesktopLock exclusive(test::TDesktopPart::Clipboard);
    IClipboard& clipboard = Clipboard();
    const std::wstring text = L"C:\\Daten\\Bericht \u00fcber M\u00e4rz.docx\r\nN:\\\u65e5\u672c\\a.txt";
    clipboard.SetText(text);
    EXPECT_TRUE(clipboard.HasText());
    EXPECT_FALSE(clipboard.HasFileNames());
    EXPECT_EQ(clipboard.Text(), text);

    const std::vector<std::wstring> files = {L"C:\\Users\\Public\\r\u00e9sum\u00e9.pdf", L"N:\\a b\\c.txt",
                                             L"\\\\server\\share\\x"};
    clipboard.SetFileNames(files);
    EXPECT_TRUE(clipboard.HasFileNames());
    EXPECT_EQ(clipboard.FileNames(), files);
    EXPECT_FALSE(clipboard.HasText()) << "setting files replaces the text";
    EXPECT_TRUE(clipboard.Text().empty());

    // Setting empty text still replaces the file list. The vector below is not empty: it holds one
    // empty name, and that is refused.
    clipboard.SetText(std::wstring_view{});
    EXPECT_TRUE(clipboard.FileNames().empty());
    EXPECT_THROW(clipboard.SetFileNames(std::vector<std::wstring>(1)), EClipboardError);
}

/// Milliseconds that pAction took.
template <class TAction>
ULONGLONG Took(TAction pAction)
{
    // The tick count advances in steps of roughly 10 to 16 ms, so the lower limits used with this
    // stay below the nominal times, such as 250 for a hold of 300.
    const ULONGLONG start = GetTickCount64();
    pAction();
    return GetTickCount64() - start;
}

TEST(ClipboardTest, ACopyWaitsAboutASecondForAClipboardThatAnotherHoldsOpen)
{
    const test::TDesktopLock exclusive(test::TDesktopPart::Clipboard);
    {
        const test::TClipboardHolder holder(300);
        ASSERT_TRUE(holder.Opened());
        EXPECT_GE(Took([] { Clipboard().SetText(L"after a moment"); }), 250u);
    }
    EXPECT_EQ(Clipboard().Text(), L"after a moment");
    {
        // With the wait cut to 200 ms and a holder that keeps the clipboard open until released,
        // the copy has to run out of time. The exception is caught inside the timed action so that
        // the elapsed time is still returned.
        const test::TShortClipboardWait wait(200);
        test::TClipboardHolder holder(test::cHeldUntilReleased);
        ASSERT_TRUE(holder.Opened());
        const ULONGLONG waited = Took([] { EXPECT_THROW(Clipboard().SetText(L"never"), EClipboardError); });
        holder.Release();
        EXPECT_GE(waited, 180u);
        EXPECT_LT(waited, 600u) << "a copy reports the error once its wait is over";
    }
    // A copy that failed leaves the earlier content in place.
    EXPECT_EQ(Clipboard().Text(), L"after a moment");
}

// The holder asks this thread for the text it promised: the wait must serve that request, or the holder keeps the
// clipboard open until this thread gives up.
TEST(ClipboardTest, WhileWaitingTheThreadRendersWhatItPromised)
{
    const test::TDesktopLock exclusive(test::TDesktopPart::Clipboard);
    const std::wstring promised = L"rendered on request";
    TMessageWindow owner([&](UINT pMessage, WPARAM pFormat, LPARAM) -> std::optional<LRESULT> {
        if (pMessage != WM_RENDERFORMAT || pFormat != CF_UNICODETEXT)
            return std::nullopt;
        // Room for the terminating null is included: 19 characters need 20 * 2 = 40 bytes.
        const size_t bytes = (promised.size() + 1) * sizeof(wchar_t);
        HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
        std::memcpy(GlobalLock(memory), promised.c_str(), bytes);
        GlobalUnlock(memory);
        // Once SetClipboardData succeeds the system owns the memory, so it is freed here only on
        // failure.
        if (!SetClipboardData(CF_UNICODETEXT, memory))
            GlobalFree(memory);
        return 0;
    });
    ASSERT_TRUE(OpenClipboard(owner.Handle()));
    EmptyClipboard();
    // A null handle promises the format without supplying data. EmptyClipboard has just made the
    // window the owner, so the request for the text arrives there as WM_RENDERFORMAT.
    SetClipboardData(CF_UNICODETEXT, nullptr);
    CloseClipboard();

    std::wstring received;
    test::TClipboardHolder holder(0, [&received] {
        if (const HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
            received = static_cast<const wchar_t*>(GlobalLock(data));
            GlobalUnlock(data);
        }
    });
    ASSERT_TRUE(holder.Opened());
    EXPECT_LT(Took([] { Clipboard().SetText(L"mine"); }), 1000u);
    // The holder's callback writes received, so it must have finished before the value is
    // compared.
    holder.Join();
    EXPECT_EQ(received, promised);
    EXPECT_EQ(Clipboard().Text(), L"mine");
}

TEST(ClipboardTest, TheFakeStandsInWhileItLives)
{
    const test::TDesktopLock exclusive(test::TDesktopPart::Clipboard);
    Clipboard().SetText(L"system");
    {
        TFakeClipboard fake;
        Clipboard().SetFileNames(std::vector<std::wstring>{L"C:\\a.txt"});
        EXPECT_EQ(fake.FileNames(), std::vector<std::wstring>{L"C:\\a.txt"});
    }
    // The file list went to the fake alone; the system clipboard still has its text.
    EXPECT_EQ(Clipboard().Text(), L"system");
}

} // namespace zub
