/*
 * These tests check that exceptions keep their message, class name, stack and cause, and that a
 * handle owner closes its handle and gives it up when moved from.
 */
#include <gtest/gtest.h>

#include "platform/runtime/Exception.h"
#include "platform/runtime/Handle.h"

namespace zub {

TEST(ExceptionTest, OSErrorCarriesCodeTextAndCause)
{
    try {
        try {
            throw EConvertError(L"inner");
        } catch (...) {
            SetLastError(ERROR_FILE_NOT_FOUND);
            // The cause has to be captured inside the catch block, because only there is the inner
            // exception the current one.
            if (!DeleteFileW(L"Z:\\this\\does\\not\\exist.txt"))
                throw EException(L"outer", std::current_exception());
        }
    } catch (const EException& error) {
        EXPECT_EQ(error.Message(), L"outer");
        // The base class reports itself as Exception, without the E of its C++ name, unlike the
        // derived classes.
        EXPECT_EQ(error.ClassName(), L"Exception");
        EXPECT_GE(error.Stack().Frames().size(), 2u);
        ASSERT_TRUE(error.Inner());
        try {
            std::rethrow_exception(error.Inner());
        } catch (const EException& inner) {
            EXPECT_EQ(inner.ClassName(), L"EConvertError");
        }
    }
    const EOSError osError(ERROR_ACCESS_DENIED, L"Opening");
    EXPECT_EQ(osError.Code(), 5u);
    EXPECT_NE(osError.Message().find(L"Opening: "), std::wstring::npos);
    EXPECT_EQ(ExceptionClassName(osError), L"EOSError");
}

TEST(HandleTest, ClosesOnceAndMoves)
{
    TKernelHandle event(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    ASSERT_TRUE(event);
    // The raw value is kept so that the system can be asked about the handle after its owner has
    // closed it.
    const HANDLE raw = event.Get();
    TKernelHandle moved = std::move(event);
    EXPECT_FALSE(event); // NOLINT(bugprone-use-after-move): a moved-from owner must be empty
    EXPECT_EQ(moved.Get(), raw);
    moved.Reset();
    DWORD flags = 0;
    EXPECT_FALSE(GetHandleInformation(raw, &flags));
}

} // namespace zub
