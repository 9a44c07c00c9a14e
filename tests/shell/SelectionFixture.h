// The program-wide pool for the shell tests, and a small real tree to check and uncheck.
#pragma once

#include "ShellFixture.h"
#include "foundation/threads/ThreadPool.h"
#include "support/PauseBreaker.h"
#include "support/PumpUntil.h"

namespace zub {

class TGlobalPoolEnvironment : public testing::Environment {
public:
    void SetUp() override { CreateGlobalThreadPool(); }
    void TearDown() override { FreeGlobalThreadPool(); }
};

inline const testing::Environment* const gGlobalPoolEnvironment =
    testing::AddGlobalTestEnvironment(new TGlobalPoolEnvironment);

/// Waits until the pool has run every item and delivered its results.
inline bool PoolSettles()
{
    return PumpUntil([] { return !GlobalThreadPool()->WorkActive(); }, std::chrono::milliseconds(30000));
}

/// root\{a\{f1 (3 bytes), f2 (5), s\g (7)}, b.txt (11), c.txt (13)} beside other.txt, so that checking all of root
/// never completes the scratch folder.
struct TSelectionTree : testing::Test {
    TSelectionTree()
    {
        for (const wchar_t* folder : {L"root", L"root\\a", L"root\\a\\s"})
            CreateDirectoryW((scratch / folder).c_str(), nullptr);
        Touch(scratch / L"other.txt");
        Touch(Path(L"a\\f1"), L"abc");
        Touch(Path(L"a\\f2"), L"abcde");
        Touch(Path(L"a\\s\\g"), L"abcdefg");
        Touch(Path(L"b.txt"), L"abcdefghijk");
        Touch(Path(L"c.txt"), L"abcdefghijklm");
    }
    std::wstring Path(std::wstring_view pRelative) const
    {
        return pRelative.empty() ? scratch / L"root" : scratch / (L"root\\" + std::wstring(pRelative));
    }
    std::wstring Entry(std::wstring_view pRelative) const { return Path(pRelative) + L"\\*"; }

    TFileScratch scratch;
};

} // namespace zub
