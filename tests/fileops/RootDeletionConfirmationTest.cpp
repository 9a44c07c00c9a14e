/*
 * Checks the question asked before everything on a drive is deleted: ConfirmRootDeletion reaches
 * it through an installed hook, and the recording dialogs supply the answer and keep what was
 * shown. The hook has to be installed before the call, and without it the deletion is declined.
 */
#include "foundation/dialogs/RootDeletionConfirmation.h"
#include "foundation/files/FileHooks.h"
#include "support/RecordingDialogs.h"

#include <gtest/gtest.h>

#include <optional>

namespace zub {

namespace {

/// The question installed as start-up installs it, taken away again at the end of each test.
class RootDeletionConfirmationTest : public testing::Test {
protected:
    // The installed question outlives a single test object, so the destructor removes it even when
    // a test has already done so itself.
    RootDeletionConfirmationTest() { InstallRootDeletionConfirmation(true); }
    ~RootDeletionConfirmationTest() override { InstallRootDeletionConfirmation(false); }

    TRecordingDialogs fDialogs;
};

} // namespace

TEST_F(RootDeletionConfirmationTest, AsksWithTheRootAndOnlyYesAllowsTheDeletion)
{
    const struct {
        std::optional<TZubDialogResult> answer;
        bool allowed;
    } cases[] = {{TZubDialogResult::drYes, true}, {TZubDialogResult::drNo, false}, {std::nullopt, false}};
    for (const auto& [answer, allowed] : cases) {
        // Drops the previous case's record, so that exactly one question can be expected in each
        // round.
        fDialogs.Clear();
        // An empty optional scripts no answer at all, and the deletion must then be refused just
        // as for a No.
        fDialogs.ShowAnswer = answer;
        EXPECT_EQ(ConfirmRootDeletion(L"N:\\"), allowed) << (answer ? int(*answer) : -1);
        const std::vector<TRecordingDialogs::TShown> shown = fDialogs.Shown();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].Kind, L"Show");
        EXPECT_EQ(shown[0].Title, L"Confirm Delete Operation");
        EXPECT_EQ(shown[0].Text,
                  L"You are trying to delete all content on drive \"N:\\\"!\r\n\r\nAre you sure you want to proceed?");
    }
}

TEST_F(RootDeletionConfirmationTest, TakenAwayItDeclinesWithoutAsking)
{
    // A Yes is ready, so a refusal can only come from the missing hook and not from the answer.
    fDialogs.ShowAnswer = TZubDialogResult::drYes;
    InstallRootDeletionConfirmation(false);
    EXPECT_FALSE(ConfirmRootDeletion(L"N:\\"));
    EXPECT_TRUE(fDialogs.Shown().empty());
}

} // namespace zub
