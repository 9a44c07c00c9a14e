/*
 * These tests cause real access violations and check that the guard turns them into a TFault or an
 * EAccessViolation. TryFaultGuarded returns an empty result when the code ran through,
 * RunFaultGuarded throws, and GuardedCopy returns false and can fill in the fault. Faults come
 * from a reserved page, a null pointer and a view that has been unmapped. Nesting, C++ exceptions
 * and several threads at once are covered as well.
 */
#include <gtest/gtest.h>

#include "platform/runtime/FaultGuard.h"
#include "platform/runtime/Handle.h"
#include "platform/runtime/ScopeGuard.h"
#include "platform/runtime/Utf.h"

#include <thread>

namespace zub {

namespace {

/// A page that is reserved but not committed: any access to it faults.
struct TReservedPage {
    TReservedPage() : Address(VirtualAlloc(nullptr, 4096, MEM_RESERVE, PAGE_NOACCESS)) {}
    // MEM_RELEASE requires a size of 0 and frees the whole reservation.
    ~TReservedPage() { VirtualFree(Address, 0, MEM_RELEASE); }
    void* Address;
};

} // namespace

TEST(FaultGuardTest, TurnsRealAccessViolationsIntoResultsAndNests)
{
    TReservedPage page;
    ASSERT_TRUE(page.Address);
    // Volatile keeps the compiler from dropping or moving the accesses whose faults are being
    // tested.
    auto* bytes = static_cast<volatile char*>(page.Address);
    int reached = 0;

    const std::optional<TFault> read = TryFaultGuarded([&] {
        reached = 1;
        // The read faults before the sum is stored, so reached keeps the 1 from the line above.
        reached += bytes[100];
        reached = 99; // never
    });
    ASSERT_TRUE(read);
    EXPECT_EQ(read->Code, static_cast<DWORD>(EXCEPTION_ACCESS_VIOLATION));
    EXPECT_EQ(read->DataAddress, const_cast<char*>(bytes) + 100);
    EXPECT_FALSE(read->Write);
    EXPECT_EQ(reached, 1);

    // An inner guard takes its own fault; the outer one goes on and takes a later one.
    std::optional<TFault> inner;
    const std::optional<TFault> outer = TryFaultGuarded([&] {
        // Writing through null faults at address 0, so a null DataAddress is a genuine result
        // here; whether there was a fault is told by the optional alone.
        inner = TryFaultGuarded([&] { *static_cast<volatile int*>(nullptr) = 1; });
        reached = 2;
        bytes[0] = 1;
    });
    ASSERT_TRUE(inner);
    EXPECT_TRUE(inner->Write);
    EXPECT_EQ(inner->DataAddress, nullptr);
    ASSERT_TRUE(outer);
    EXPECT_TRUE(outer->Write);
    EXPECT_EQ(reached, 2);

    EXPECT_FALSE(TryFaultGuarded([&] { reached = 3; }));
    EXPECT_EQ(reached, 3);
    // C++ exceptions pass through, and the guard is gone afterwards without harm to the next one.
    EXPECT_THROW(TryFaultGuarded([] { throw EConvertError(L"not a number"); }), EConvertError);
    EXPECT_TRUE(TryFaultGuarded([&] { reached += bytes[1]; }));
    try {
        RunFaultGuarded([&] { reached += bytes[2]; });
        ADD_FAILURE() << "no exception";
    } catch (const EAccessViolation& error) {
        EXPECT_NE(error.Message().find(L"Read of address"), std::wstring::npos) << ToUtf8(error.Message());
        EXPECT_EQ(error.ClassName(), L"EAccessViolation");
    }
}

TEST(FaultGuardTest, CopiesFromAMappedViewUntilTheViewIsGone)
{
    wchar_t folder[MAX_PATH];
    wchar_t path[MAX_PATH];
    ASSERT_TRUE(GetTempPathW(MAX_PATH, folder));
    ASSERT_TRUE(GetTempFileNameW(folder, L"fg", 0, path));
    // Declared before the file, mapping and view, so it runs after they have closed. The reading
    // handle does not share deletion, and the file could not be deleted while it is open.
    TScopeGuard removeFile([&] { DeleteFileW(path); });
    std::vector<char> content(size_t{256} * 1024);
    // Steps of 7 run through all 256 byte values before repeating, so a copy shifted by a few
    // bytes would not compare equal.
    for (size_t i = 0; i < content.size(); ++i)
        content[i] = static_cast<char>(i * 7);
    {
        // Opened without sharing, so the inner block has to close this handle before the file can
        // be opened for reading.
        TFileHandle file(CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
        ASSERT_TRUE(file);
        DWORD written = 0;
        ASSERT_TRUE(WriteFile(file.Get(), content.data(), static_cast<DWORD>(content.size()), &written, nullptr));
    }
    TFileHandle file(CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(file);
    TKernelHandle mapping(CreateFileMappingW(file.Get(), nullptr, PAGE_READONLY, 0, 0, nullptr));
    ASSERT_TRUE(mapping);
    TMappedView view(MapViewOfFile(mapping.Get(), FILE_MAP_READ, 0, 0, 0));
    ASSERT_TRUE(view);
    const auto* mapped = static_cast<const char*>(view.Get());

    std::vector<char> copy(content.size());
    ASSERT_TRUE(GuardedCopy(copy.data(), mapped, copy.size()));
    EXPECT_EQ(copy, content);

    view.Reset();
    TFault fault;
    // The pointer is kept past the unmapping on purpose. The copy has to fail at its first source
    // byte, which is the address checked below.
    EXPECT_FALSE(GuardedCopy(copy.data(), mapped + 4096, 4096, &fault));
    EXPECT_EQ(fault.DataAddress, mapped + 4096);
}

TEST(FaultGuardTest, ThreadsFaultingAtOnceEachGetTheirOwn)
{
    TReservedPage page;
    std::atomic<int> caught = 0;
    std::atomic<int> wrong = 0;
    std::vector<std::thread> threads;
    // Each thread reads its own 64 bytes: thread 1 stays within offsets 64 to 127, and at i = 70
    // it reads 64 + 6 = 70. A fault reported to the wrong thread would therefore show a foreign
    // address. The thread number is captured by value because the loop goes on changing it.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            const auto* bytes = static_cast<const volatile char*>(page.Address);
            for (int i = 0; i < 500; ++i) {
                char sink = 0;
                const std::optional<TFault> fault = TryFaultGuarded([&] { sink = bytes[t * 64 + i % 64]; });
                caught += fault.has_value();
                wrong += fault &&
                         fault->DataAddress != const_cast<const char*>(bytes) + static_cast<ptrdiff_t>(t) * 64 + i % 64;
                (void)sink;
            }
        });
    // Joining comes before the counters are compared and before the page is released.
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(caught, 4 * 500);
    EXPECT_EQ(wrong, 0);
}

} // namespace zub
