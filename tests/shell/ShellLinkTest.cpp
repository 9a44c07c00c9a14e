#include "ShellFixture.h"

#include "shell/ShellLink.h"

namespace zub {

namespace {

/// A control that records what the link tells it, and may answer with an announcement of its own.
class TFakeShellControl : public TZubLinkedShellControl {
public:
    void NavigateToFolder(const TItemIdListRef& pPidl) override
    {
        ++fFolders;
        if (fEchoFolders && ShellLink())
            ShellLink()->PathChanged(this, pPidl);
    }
    void NavigateToFile(const TItemIdListRef&, const TItemIdListRef&) override { ++fFiles; }
    void SelectAll() override
    {
        ++fSelectAlls;
        if (fDetachOnSelectAll)
            fDetachOnSelectAll->SetShellLink(nullptr);
    }
    void Refresh(TRefreshLevel pLevel, const TItemIdListRef&) override { fRefreshes.push_back(pLevel); }
    bool GoUp() override
    {
        ++fGoUps;
        return fGoesUpForAll;
    }

    void ShellLinkChanged() override { ++fLinkChanges; }

    int fFolders = 0, fFiles = 0, fSelectAlls = 0, fGoUps = 0, fLinkChanges = 0;
    std::vector<TRefreshLevel> fRefreshes;
    bool fEchoFolders = false, fGoesUpForAll = false;
    TFakeShellControl* fDetachOnSelectAll = nullptr; ///< a control that this one's reaction takes off the link
};

struct TLinkFixture : testing::Test {
    TLinkFixture()
    {
        CreateDirectoryW((scratch / L"a").c_str(), nullptr);
        Touch(scratch / L"a\\f.txt");
        link = std::make_unique<TZubShellLink>();
        link->SetOnChange([this](TZubShellLink&) { ++changes; });
        for (TFakeShellControl& control : controls)
            control.SetShellLink(link.get());
    }
    TFileScratch scratch;
    std::unique_ptr<TZubShellLink> link;
    TFakeShellControl controls[3];
    int changes = 0;
};

} // namespace

TEST_F(TLinkFixture, PassesANewFolderOnceToTheOthers)
{
    EXPECT_EQ(link->Version(), L"TZubShellLink V1.0.0.0");
    EXPECT_TRUE(link->Enabled());
    controls[1].fEchoFolders = true; // ignored: the link is disabled meanwhile
    link->PathChanged(&controls[0], TZubItemIdList::Create(scratch / L"a"));
    link->PathChanged(&controls[0], TZubItemIdList::Create(scratch / L"a\\"));
    EXPECT_EQ(controls[0].fFolders, 0);
    EXPECT_EQ(controls[1].fFolders, 1);
    EXPECT_EQ(controls[2].fFolders, 1);
    EXPECT_EQ(changes, 2);
    EXPECT_TRUE(link->Enabled());

    link->SetEnabled(false);
    link->PathChanged(&controls[0], TZubItemIdList::Create(scratch.Path()));
    link->SelectAll();
    EXPECT_EQ(controls[1].fFolders, 1);
    EXPECT_EQ(controls[1].fSelectAlls, 0);
    EXPECT_EQ(changes, 2);
}

TEST_F(TLinkFixture, PassesFilesSelectionsAndRefreshes)
{
    const TItemIdListRef folder = TZubItemIdList::Create(scratch / L"a");
    const TItemIdListRef file = TZubItemIdList::Create(scratch / L"a\\f.txt")->GetLastPart();
    link->FileChanged(&controls[0], nullptr, file); // nothing stored, nothing joined
    EXPECT_EQ(controls[1].fFiles, 0);
    link->FileChanged(&controls[0], folder, file);
    link->FileChanged(&controls[2], folder, file);
    EXPECT_EQ(controls[1].fFiles, 1);
    EXPECT_EQ(controls[0].fFiles, 0);
    link->FileChanged(&controls[0], folder, nullptr); // a stored file, now none: passed on
    EXPECT_EQ(controls[1].fFiles, 2);
    EXPECT_EQ(changes, 0);

    link->SelectAll(&controls[1]);
    EXPECT_EQ(controls[0].fSelectAlls + controls[1].fSelectAlls + controls[2].fSelectAlls, 2);
    link->Refresh(TRefreshLevel::rfCheckboxes);
    for (const TFakeShellControl& control : controls)
        EXPECT_EQ(control.fRefreshes, std::vector{TRefreshLevel::rfCheckboxes});
}

TEST_F(TLinkFixture, AControlTakenOffTheLinkDuringARoundIsNotToldAnyMore)
{
    controls[0].fDetachOnSelectAll = &controls[1];
    link->SelectAll();
    EXPECT_EQ(controls[0].fSelectAlls, 1);
    EXPECT_EQ(controls[1].fSelectAlls, 0);
    EXPECT_EQ(controls[2].fSelectAlls, 1);
    EXPECT_EQ(link->ControlCount(), 2);
}

TEST_F(TLinkFixture, GoUpStopsAtTheFirstControlThatWentUp)
{
    link->GoUp(&controls[0]); // none goes up for all: the sender goes up itself
    EXPECT_EQ(controls[0].fGoUps, 1);
    EXPECT_EQ(controls[1].fGoUps, 1);
    EXPECT_EQ(controls[2].fGoUps, 1);
    controls[1].fGoesUpForAll = true;
    link->GoUp();
    EXPECT_EQ(controls[0].fGoUps, 2);
    EXPECT_EQ(controls[1].fGoUps, 2);
    EXPECT_EQ(controls[2].fGoUps, 1);
}

TEST_F(TLinkFixture, DestroyingTheLinkDetachesEveryControl)
{
    controls[0].SetShellLink(link.get()); // registered once only
    EXPECT_EQ(link->ControlCount(), 3);
    link.reset();
    for (const TFakeShellControl& control : controls)
        EXPECT_EQ(control.ShellLink(), nullptr);
}

TEST_F(TLinkFixture, AControlBelongsToOneLinkAtATime)
{
    EXPECT_EQ(controls[0].fLinkChanges, 1);
    controls[0].SetShellLink(link.get()); // the same link: nothing happens
    EXPECT_EQ(controls[0].fLinkChanges, 1);
    TZubShellLink other;
    controls[0].SetShellLink(&other);
    EXPECT_EQ(controls[0].fLinkChanges, 2);
    EXPECT_EQ(link->ControlCount(), 2);
    EXPECT_EQ(other.ControlCount(), 1);
    link->SelectAll();
    EXPECT_EQ(controls[0].fSelectAlls, 0);
    {
        TFakeShellControl passing;
        passing.SetShellLink(&other);
        EXPECT_EQ(other.ControlCount(), 2);
    }
    EXPECT_EQ(other.ControlCount(), 1); // a control destroyed leaves its link
    controls[0].SetShellLink(nullptr);
    EXPECT_EQ(other.ControlCount(), 0);
}

TEST_F(TLinkFixture, TheSharedSelectionRedrawsTheLinkedCheckBoxes)
{
    Touch(scratch / L"b.txt");
    link->SelectionList().SetCalculateSelectedFiles(false);
    link->SelectionList().AddPathToSelection(scratch / L"a\\f.txt");
    EXPECT_EQ(link->SelectionList().Parent(), link.get());
    for (const TFakeShellControl& control : controls) {
        EXPECT_FALSE(control.fRefreshes.empty());
        EXPECT_TRUE(std::ranges::all_of(control.fRefreshes,
                                        [](TRefreshLevel pLevel) { return pLevel == TRefreshLevel::rfCheckboxes; }));
    }
}

} // namespace zub
