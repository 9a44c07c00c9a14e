// A window placement kept by one process and applied by the next: a child program closes its form moved,
// maximised or minimised, and a second run of it opens the form again, with the options file or the registry value.
#include <gtest/gtest.h>

#include "platform/runtime/Handle.h"
#include "platform/runtime/Registry.h"
#include "platform/runtime/ScratchFolder.h"
#include "support/ChildProgram.h"
#include "support/ForeignPlacementValues.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

namespace zub {
namespace {

/// Where the child keeps its placement without an options file: its title's key, its form's value.
constexpr wchar_t cChildKey[] = L"Software\\ZUB Software\\PlacementChild";
constexpr wchar_t cChildValue[] = L"PlacementFormWindowPlacement";

/// Runs the child with pArguments after the folder; its exit code.
DWORD RunChild(const std::wstring& pFolder, const std::wstring& pArguments)
{
    return RunChildProgram(L"placement_child.exe", L"\"" + pFolder + L"\" " + pArguments);
}

struct TReopened {
    UINT ShowCmd = 0;
    RECT Normal{};
    bool Restored = false;
};

/// The placement that a second process found for the form; without one, pWhy says what went wrong.
std::optional<TReopened> Reopen(const TScratchFolder& pFolder, const std::wstring& pStore, std::string& pWhy)
{
    if (const DWORD exitCode = RunChild(pFolder.Path(), pStore + L" restore"); exitCode != 0) {
        pWhy = "the child ended with " + std::to_string(exitCode);
        return std::nullopt;
    }
    std::ifstream file(std::filesystem::path(pFolder.File(L"placement.txt")));
    TReopened reopened;
    int restored = 0;
    if (!(file >> reopened.ShowCmd >> reopened.Normal.left >> reopened.Normal.top >> reopened.Normal.right >>
          reopened.Normal.bottom >> restored)) {
        pWhy = "placement.txt does not hold a placement";
        return std::nullopt;
    }
    reopened.Restored = restored != 0;
    return reopened;
}

/// The child's registry key to this test alone, removed when the test ends. The tests run side by side in separate
/// processes, and the key is one for all: one test's removal or foreign value would reach the other's child.
class TChildKey {
public:
    TChildKey() : fMutex(CreateMutexW(nullptr, FALSE, L"Local\\ZubTestsPlacementChildKey"))
    {
        // A holder that died leaves the mutex abandoned, which hands it on all the same.
        const DWORD wait = fMutex ? WaitForSingleObject(fMutex.Get(), 120000) : WAIT_FAILED;
        fHeld = wait == WAIT_OBJECT_0 || wait == WAIT_ABANDONED;
        EXPECT_TRUE(fHeld) << "the child's key stayed taken";
        DeleteKey();
    }
    TChildKey(const TChildKey&) = delete;
    TChildKey& operator=(const TChildKey&) = delete;
    ~TChildKey()
    {
        DeleteKey();
        if (fHeld)
            ReleaseMutex(fMutex.Get());
    }

private:
    static void DeleteKey()
    {
        TRegistry registry(HKEY_CURRENT_USER, KEY_ALL_ACCESS);
        registry.DeleteKey(cChildKey);
    }

    TKernelHandle fMutex;
    bool fHeld = false;
};

constexpr RECT cMoved{150, 120, 150 + 420, 120 + 310};

} // namespace

TEST(PlacementProcessTest, AFormMovedOrMaximisedReopensSoInTheNextProcessAndAMinimisedOneNormal)
{
    const TChildKey key;
    const struct {
        const wchar_t* store;
        const wchar_t* state;
        UINT showCmd;
    } cases[] = {
        {L"options", L"normal", SW_SHOWNORMAL},        {L"options", L"maximized", SW_SHOWMAXIMIZED},
        {L"options", L"minimized", SW_SHOWNORMAL},     {L"registry", L"normal", SW_SHOWNORMAL},
        {L"registry", L"maximized", SW_SHOWMAXIMIZED},
    };
    for (const auto& [store, state, showCmd] : cases) {
        const TScratchFolder folder;
        ASSERT_EQ(RunChild(folder.Path(), std::wstring(store) + L" save 150 120 420 310 " + state), 0u) << state;
        std::string why;
        const std::optional<TReopened> reopened = Reopen(folder, store, why);
        ASSERT_TRUE(reopened) << store << " " << state << ": " << why;
        EXPECT_TRUE(reopened->Restored) << store << " " << state;
        EXPECT_EQ(reopened->ShowCmd, showCmd) << store << " " << state;
        EXPECT_TRUE(EqualRect(&reopened->Normal, &cMoved))
            << store << " " << state << ": " << reopened->Normal.left << "," << reopened->Normal.top << ","
            << reopened->Normal.right << "," << reopened->Normal.bottom;
    }
}

TEST(PlacementProcessTest, OnlyA44ByteBinaryRegistryValueIsTakenForAPlacement)
{
    const TChildKey key;
    const TScratchFolder folder;
    ASSERT_EQ(RunChild(folder.Path(), L"registry save 150 120 420 310 normal"), 0u);
    std::vector<std::byte> stored;
    {
        TRegistry registry(HKEY_CURRENT_USER, KEY_READ);
        ASSERT_TRUE(registry.OpenKeyReadOnly(cChildKey));
        stored = registry.ReadBinaryData(cChildValue);
    }
    ASSERT_EQ(stored.size(), 44u);
    // Values of another size or type were not written by the form: the next process neither raises nor applies them.
    for (const auto& [type, bytes] : ForeignPlacementValues(stored)) {
        {
            TRegistry registry(HKEY_CURRENT_USER, KEY_ALL_ACCESS);
            ASSERT_TRUE(registry.OpenKey(cChildKey, false));
            registry.WriteRawData(cChildValue, type, bytes);
        }
        std::string why;
        const std::optional<TReopened> reopened = Reopen(folder, L"registry", why);
        ASSERT_TRUE(reopened) << type << " " << bytes.size() << ": " << why;
        EXPECT_FALSE(reopened->Restored) << type << " " << bytes.size();
        EXPECT_FALSE(EqualRect(&reopened->Normal, &cMoved)) << type << " " << bytes.size();
    }
}

} // namespace zub
