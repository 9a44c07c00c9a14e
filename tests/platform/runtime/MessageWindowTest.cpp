/*
 * Drives a message window from outside through FindWindowW and SendMessageW and looks at what its
 * handler returns. A handler result becomes the answer of the message, while an empty optional
 * passes it on to default handling. Exceptions from the handler end up in the application
 * exception handler instead of reaching the sender.
 */
#include <gtest/gtest.h>

#include "platform/runtime/Exception.h"
#include "platform/runtime/ExceptionHandler.h"
#include "platform/runtime/MessageWindow.h"

namespace zub {

TEST(MessageWindowTest, AHiddenWindowIsFoundByTitleAndReceivesCopyData)
{
    std::string received;
    ULONG_PTR kind = 0;
    TMessageWindow window(
        [&](UINT pMessage, WPARAM, LPARAM pLParam) -> std::optional<LRESULT> {
            if (pMessage != WM_COPYDATA)
                return std::nullopt;
            const TCopyData data = CopyDataOf(pLParam);
            kind = data.Kind;
            // The bytes are copied because the data of WM_COPYDATA is valid only while the message
            // is being handled.
            received.assign(reinterpret_cast<const char*>(data.Bytes.data()), data.Bytes.size());
            return 42;
        },
        TMessageWindowKind::Hidden, L"Brisklocate instance test");
    // FindWindowW does not see message-only windows, so a hit also shows that the Hidden kind
    // makes an ordinary top-level window.
    const HWND found = FindWindowW(TMessageWindow::cClassName, L"Brisklocate instance test");
    ASSERT_EQ(found, window.Handle());
    EXPECT_FALSE(IsWindowVisible(found));

    const std::string text = "/search \"*.txt\"";
    EXPECT_EQ(SendCopyData(found, 7, std::as_bytes(std::span(text))), 42);
    EXPECT_EQ(received, text);
    EXPECT_EQ(kind, 7u);
    // Messages the handler leaves alone get the default answer.
    EXPECT_EQ(SendMessageW(found, WM_USER + 5, 0, 0), 0);
}

TEST(MessageWindowTest, AnExceptionInTheHandlerStopsAtTheWindowAndTheWindowMayDestroyItself)
{
    std::vector<std::wstring> caught;
    SetApplicationExceptionHandler([&](std::exception_ptr pError) {
        try {
            std::rethrow_exception(std::move(pError));
        } catch (const EException& error) {
            caught.push_back(error.Message());
        }
    });
    std::unique_ptr<TMessageWindow> window;
    window = std::make_unique<TMessageWindow>([&](UINT pMessage, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (pMessage == WM_USER + 1)
            throw EConvertError(L"'abc' is not a valid integer value");
        if (pMessage == WM_USER + 2) {
            // This destroys the window, and with it the handler that is running, so nothing
            // captured may be touched afterwards; returning a constant is fine.
            window.reset();
            return 5;
        }
        return std::nullopt;
    });
    // Kept separately because the pointer is null by the time the handle is checked for the last
    // time.
    const HWND handle = window->Handle();
    EXPECT_EQ(SendMessageW(handle, WM_USER + 1, 0, 0), 0);
    SetApplicationExceptionHandler(nullptr);
    EXPECT_EQ(caught, std::vector<std::wstring>{L"'abc' is not a valid integer value"});
    EXPECT_EQ(SendMessageW(handle, WM_USER + 2, 0, 0), 5);
    EXPECT_FALSE(window);
    EXPECT_FALSE(IsWindow(handle));
}

} // namespace zub
