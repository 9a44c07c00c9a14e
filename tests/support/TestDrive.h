// Gives a test one of the real NTFS drives that ./test makes from the descriptions in tests/drives/.
#pragma once

#include "platform/runtime/Handle.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace zub {

/// What a test needs of its drive: the raw volume alone, or also its files through a mount.
enum class TDriveNeed { Raw, Mount };
/// Whether a test shares its drive with the tests that run beside it, or needs it alone: one that fills the drive
/// up would fail a neighbour's writes.
enum class TDriveUse { Shared, Alone };

/// One drive attached to the test prefix: a letter whose raw device reads the image and, where FUSE exists, whose
/// root is the image mounted through ntfs-3g. Writes through the mount are in the image at once.
class TTestDrive {
public:
    /// The drive made from tests/drives/<pName>.drive, or the reason why there is none to be had.
    static std::optional<TTestDrive> Find(std::wstring_view pName, TDriveNeed pNeed, std::string* pWhyNot = nullptr);

    const std::wstring& Name() const noexcept { return fName; }
    wchar_t Letter() const noexcept { return fLetter; }
    bool Mounted() const noexcept { return fMounted; }
    /// "N:\".
    std::wstring Root() const;
    /// "\\.\N:", the raw volume.
    std::wstring RawDevice() const;
    /// The host path of the image, for host tools (RunOnHost) that read it.
    const std::wstring& HostImage() const noexcept { return fHostImage; }

private:
    std::wstring fName;
    wchar_t fLetter = 0;
    bool fMounted = false;
    std::wstring fHostImage;
};

/// The base of tests that work on a drive. Without it, the test fails under CI (CI=true), where every drive must be
/// there, and is skipped elsewhere; both say why.
class TDriveTest : public testing::Test {
protected:
    explicit TDriveTest(std::wstring pName = L"basic", TDriveNeed pNeed = TDriveNeed::Mount,
                        TDriveUse pUse = TDriveUse::Shared);
    void SetUp() override;
    void TearDown() override;

    const TTestDrive& Drive() const { return *fDrive; }
    /// A new, empty folder of this test's own on the mounted drive ("N:\tests\Suite.Name\"), removed after the test.
    const std::wstring& Scratch() const { return fScratch; }

private:
    std::wstring fName;
    TDriveNeed fNeed;
    TDriveUse fUse;
    /// Held from SetUp to TearDown by a test that needs the drive alone, across the test programs.
    TKernelHandle fAlone;
    std::optional<TTestDrive> fDrive;
    std::wstring fScratch;
};

} // namespace zub
