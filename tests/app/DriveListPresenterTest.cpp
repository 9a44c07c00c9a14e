// The drive list presenter: which drives may be searched, the ticks at start-up and for drives that come later, the
// images that follow the ticks, and the report of an image that could not be filled.
#include "app/DriveListPresenter.h"

#include "app/MainFormFixture.h"
#include "platform/runtime/Utf.h"

#include <gtest/gtest.h>

namespace zub {
namespace {

// Puts a presenter on top of the list, images and options that the base fixture provides. The
// tests play the part of the drive list: they offer and tick drives, then look at the rows and the
// images.
class DriveListPresenterTest : public MainFormTest {
protected:
    void SetUp() override
    {
        // The base comes first, because the presenter is built from *fImages and *fOptions, which
        // must exist by then.
        MainFormTest::SetUp();
        fPresenter = std::make_unique<TDriveListPresenter>(fDriveList, *fImages, *fOptions, Facts());
        // Passes each change of a tick on to the presenter, as the window would. Without it
        // SetDriveChecked would not reach the images.
        fDriveList.OnCheckStateChanged = [this](const std::wstring& pPath, bool pChecked) {
            fPresenter->CheckStateChanged(pPath, pChecked);
        };
    }
    void TearDown() override
    {
        // The presenter goes before the images and options it was built on.
        fPresenter.reset();
        MainFormTest::TearDown();
    }
    /// Offers a drive as the list does and adds its row when the presenter agrees.
    bool Offer(const std::wstring& pPath, bool pInitializing)
    {
        TDriveListRow row{pPath};
        // Starting with false means that a presenter which leaves the flag alone has refused the
        // drive.
        bool canAdd = false;
        fPresenter->AddDriveItem(row, pInitializing, canAdd);
        if (canAdd)
            fDriveList.Rows.push_back(row);
        return canAdd;
    }
    // A path without a row counts as unticked, so a false result alone does not show that the row
    // exists. The tests therefore check the result of Offer first.
    bool Ticked(const std::wstring& pPath) const
    {
        const int row = fPresenter->ReturnItemInList(pPath);
        return row >= 0 && fDriveList.DriveChecked(row);
    }

    std::unique_ptr<TDriveListPresenter> fPresenter;
};

TEST_F(DriveListPresenterTest, OnlyFixedAndRemovableNtfsDrivesWithoutSubstAreSearchable)
{
    const struct {
        const wchar_t* path;
        bool valid;
    } cases[] = {{L"X:\\", true}, {L"R:\\", false}, {L"S:\\", false}, {L"W:\\", false}, {L"", false}};
    for (const auto& [path, valid] : cases)
        EXPECT_EQ(fPresenter->IsValidBLDrive(path), valid) << path;
    EXPECT_FALSE(Offer(L"R:\\", true));
    // A refused drive gets no row, and it is also reported as one to forget.
    EXPECT_EQ(fForgotten, std::vector<std::wstring>{L"R:\\"});
    EXPECT_TRUE(fDriveList.Rows.empty());
}

TEST_F(DriveListPresenterTest, AtStartASavedDriveIsTickedAndFilledAndOthersWait)
{
    // The drive has to be among the saved ones before it is offered, because the tick is decided
    // during the offer.
    fOptions->SearchDrives().Add(L"X:\\");
    EXPECT_TRUE(Offer(L"X:\\", true));
    EXPECT_TRUE(Offer(L"Y:\\", true));
    EXPECT_TRUE(Ticked(L"X:\\"));
    EXPECT_FALSE(Ticked(L"Y:\\"));
    // The image is listed as soon as the drive is ticked. Its entries come later from the fill, so
    // ContainsMftEntries is asked only after the wait.
    EXPECT_TRUE(fImages->ContainsDrive(L"X:\\"));
    EXPECT_FALSE(fImages->ContainsDrive(L"Y:\\"));
    ASSERT_TRUE(WaitForFills());
    EXPECT_TRUE(fImages->ContainsMftEntries());
    EXPECT_EQ(fPresenter->DrivesInDrivelist(), (std::vector<std::wstring>{L"X:\\", L"Y:\\"}));
}

TEST_F(DriveListPresenterTest, ALaterDriveFollowsAutoCheckUnlessItIsRemembered)
{
    EXPECT_TRUE(Offer(L"Y:\\", true));
    fOptions->SetAutoCheckDrives(true);
    // Offered again while its earlier entry is remembered: it stays unticked.
    fDriveList.Rows.clear();
    EXPECT_TRUE(Offer(L"Y:\\", false));
    EXPECT_FALSE(Ticked(L"Y:\\"));
    // Its row went (the disk was removed): it counts as new again.
    fPresenter->RemoveDriveItem(L"Y:\\");
    EXPECT_EQ(fDriveList.Repaints, 1);
    fDriveList.Rows.clear();
    // The same offer as before, but now the drive is new to the presenter, so the option ticks it
    // and its image is added.
    EXPECT_TRUE(Offer(L"Y:\\", false));
    EXPECT_TRUE(Ticked(L"Y:\\"));
    EXPECT_TRUE(fImages->ContainsDrive(L"Y:\\"));
    fOptions->SetAutoCheckDrives(false);
    // A drive never offered before, with the option off: being new is not enough for a tick.
    EXPECT_TRUE(Offer(L"Z:\\", false));
    EXPECT_FALSE(Ticked(L"Z:\\"));
    ASSERT_TRUE(WaitForFills());
}

TEST_F(DriveListPresenterTest, UntickingRemovesTheImage)
{
    EXPECT_TRUE(Offer(L"X:\\", true));
    fDriveList.SetDriveChecked(0, true);
    EXPECT_TRUE(fImages->ContainsDrive(L"X:\\"));
    // Waits for the fill to end, so that the unticking below removes a finished image and not one
    // still being filled.
    ASSERT_TRUE(WaitForFills());
    fDriveList.SetDriveChecked(0, false);
    EXPECT_FALSE(fImages->ContainsDrive(L"X:\\"));
}

TEST_F(DriveListPresenterTest, AFailedFillUnticksTheDriveWithTheAdministratorText)
{
    // Must be set before the tick, since ticking starts the fill.
    fFailingDrives.insert(L'Y');
    EXPECT_TRUE(Offer(L"Y:\\", true));
    fDriveList.SetDriveChecked(0, true);
    ASSERT_TRUE(WaitForFills());
    // The error arrives through the message loop, possibly after the fill has ended, hence the
    // pumping for up to five seconds. It is an ASSERT because fErrors[0] is read below.
    ASSERT_TRUE(PumpUntil([&] { return !fErrors.empty(); }, std::chrono::milliseconds(5000)));
    EXPECT_FALSE(Ticked(L"Y:\\"));
    EXPECT_FALSE(fImages->ContainsDrive(L"Y:\\"));
    EXPECT_TRUE(fErrors[0].starts_with(L"You need administrator rights to perform a search with Brisklocate.\r\n"
                                       L"Error Message: "))
        << ToUtf8(fErrors[0]);
}

TEST_F(DriveListPresenterTest, TheErrorTextDependsOnTheCode)
{
    // Three outcomes: code 112 gives the message alone, code 5 puts the sentence about
    // administrator rights in front, and the last two codes give no text at all.
    EXPECT_TRUE(TDriveListPresenter::InvalidImageText(112).starts_with(L"Error Message: "));
    EXPECT_TRUE(TDriveListPresenter::InvalidImageText(5).starts_with(L"You need administrator rights"));
    EXPECT_EQ(TDriveListPresenter::InvalidImageText(0x600800FF), L"");
    EXPECT_EQ(TDriveListPresenter::InvalidImageText(0x600800FE), L"");
    // A drive whose row went is only removed.
    fImages->Add(L"Z:\\", false);
    fPresenter->InvalidImageReported(L"Z:\\", 0x600800FF);
    EXPECT_FALSE(fImages->ContainsDrive(L"Z:\\"));
    EXPECT_TRUE(fErrors.empty());
}

TEST_F(DriveListPresenterTest, ASearchMatchesPlainNamesOrTickedDrives)
{
    // Without a ticked drive even a plain name matches nothing.
    EXPECT_FALSE(fPresenter->DriveMatchesSearch(L"*.txt"));
    EXPECT_TRUE(Offer(L"X:\\", true));
    EXPECT_TRUE(Offer(L"Y:\\", true));
    fDriveList.SetDriveChecked(0, true);
    const struct {
        const wchar_t* text;
        bool matches;
    } cases[] = {{L"*.txt", true},       {L"X:\\Top\\*", true}, {L"y:\\Top\\*", false},
                 {L"y:\\a;alpha", true}, {L"", false},          {L" ; ", false}};
    for (const auto& [text, matches] : cases)
        EXPECT_EQ(fPresenter->DriveMatchesSearch(text), matches) << ToUtf8(text);
    ASSERT_TRUE(WaitForFills());
}

TEST_F(DriveListPresenterTest, EnterSelectsTheFirstRowAndDoubleClickOpensTheSelectedOne)
{
    // With no rows there is nothing to select, and Selected stays at -1.
    fPresenter->Enter();
    EXPECT_EQ(fDriveList.Selected, -1);
    EXPECT_TRUE(Offer(L"X:\\", true));
    // A row exists but is not selected yet, so the double click opens nothing.
    fPresenter->DoubleClick();
    EXPECT_TRUE(fOpened.empty());
    fPresenter->Enter();
    EXPECT_EQ(fDriveList.Selected, 0);
    fPresenter->DoubleClick();
    EXPECT_EQ(fOpened, std::vector<std::wstring>{L"X:\\"});
}

} // namespace
} // namespace zub
