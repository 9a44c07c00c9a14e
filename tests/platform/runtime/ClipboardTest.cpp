#include <gtest/gtest.h>

#include "platform/runtime/Clipboard.h"
#include "support/DesktopLock.h"
#include "support/FakeClipboard.h"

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

    clipboard.SetText(std::wstring_view{});
    EXPECT_TRUE(clipboard.FileNames().empty());
    EXPECT_THROW(clipboard.SetFileNames(std::vector<std::wstring>(1)), EClipboardError);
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
    EXPECT_EQ(Clipboard().Text(), L"system");
}

} // namespace zub
