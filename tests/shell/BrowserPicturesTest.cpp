/*
 * Reads columns and icon numbers through helpers bound to a browser, then checks when a drive
 * reconnection is tried at all. The columns and pictures objects are made once and ask the browser
 * for its current object at each call, so moving the browser changes their answers without making
 * them anew. The drive test runs the reconnection on the main thread and on a worker, then puts a
 * counting function in its place.
 */
#include "ShellFixture.h"

#include "foundation/files/PathChecks.h"
#include "shell/BrowserPictures.h"
#include "shell/DriveReconnection.h"
#include "shell/ShellColumns.h"
#include "shell/SystemImageList.h"

#include <thread>

namespace zub {

TEST(BrowserPicturesTest, TheBrowsersObjectGivesItsColumnsAndIcons)
{
    TFileScratch scratch;
    // The 5000 characters give the size column a digit to look for. The check below accepts any
    // text with a 5 in it, so the unit and the separators don't matter.
    Touch(scratch / L"Zeta 10.txt", std::wstring(5000, L'z'));
    Touch(scratch / L"other.txt");
    const auto browser = TCairnview::ForObject(scratch / L"Zeta 10.txt");
    ASSERT_TRUE(browser->ItemIdList() && !browser->ItemIdList()->IsInvalid());

    TCairnviewColumns columns(*browser);
    EXPECT_NE(columns.GetColumnText(0, false).find(L"Zeta 10"), std::wstring::npos);
    const int size = columns.GetIndexOfShColumnId(TShellColumns::Size());
    ASSERT_GE(size, 0);
    EXPECT_NE(columns.GetColumnText(size, false).find(L'5'), std::wstring::npos);
    // Both sides must agree: the text is filled exactly when the column's index is
    // cParentFolderColumn, and empty for any other index.
    EXPECT_EQ(columns.GetColumnText(TShellColumns::ParentFolder(), false).empty(),
              columns.GetIndexOfShColumnId(TShellColumns::ParentFolder()) != cParentFolderColumn);

    TCairnviewPictures pictures(*browser);
    EXPECT_GE(pictures.IconNumber(), 0);
    EXPECT_GE(pictures.SelectedIconNumber(), 0);
    EXPECT_EQ(pictures.GetOverlayIndex(), -1);
    // Moving the browser moves both.
    browser->SetObjectName(scratch / L"other.txt");
    EXPECT_NE(columns.GetColumnText(0, false).find(L"other"), std::wstring::npos);
    EXPECT_GE(pictures.IconNumber(), 0);

    // Without an object the pictures are the folder's own.
    browser->SetFolder(scratch.Path());
    // SetFolder has to leave the browser without an object here, or the comparison below would be
    // about a file's icon instead of the folder's.
    ASSERT_TRUE(!browser->ItemIdList() || browser->ItemIdList()->IsInvalid());
    const int folderIcon =
        TZubSystemImageList::GetIndexFromItemIdList(browser->AbsoluteItemIdList(), TZubImageListSize::si_small, false);
    EXPECT_GE(folderIcon, 0);
    EXPECT_EQ(pictures.IconNumber(), folderIcon);
    EXPECT_GE(pictures.SelectedIconNumber(), 0);
}

} // namespace zub

namespace zub {

TEST(DriveReconnectionTest, OnlyAnActiveFormOnTheMainThreadReconnects)
{
    EXPECT_EQ(ReconnectDriveThroughShell(L"C:\\"), std::nullopt); // no form is active
    // Starts as true, so finding nullopt after the join proves that the worker stored its answer.
    std::optional<bool> elsewhere = true;
    std::thread worker([&] { elsewhere = ReconnectDriveThroughShell(L"C:\\"); });
    worker.join();
    EXPECT_EQ(elsewhere, std::nullopt);

    // A drive that is simply missing is not reconnected.
    int asked = 0;
    // Claims success and counts its calls. IsDriveAccessible must answer false for the missing
    // letter without asking it, so the count stays 0.
    SetDriveReconnector([&](std::wstring_view) -> std::optional<bool> {
        ++asked;
        return true;
    });
    wchar_t missing = L'\0';
    // Takes the first letter from Q to Y that has no root. If all of them are in use, the
    // assertion below ends the test.
    for (wchar_t letter = L'Q'; letter <= L'Y' && !missing; ++letter)
        if (GetDriveTypeW((std::wstring(1, letter) + L":\\").c_str()) == DRIVE_NO_ROOT_DIR)
            missing = letter;
    ASSERT_NE(missing, L'\0');
    EXPECT_FALSE(IsDriveAccessible(std::wstring(1, missing) + L":\\x"));
    EXPECT_TRUE(IsDriveAccessible(L"C:\\"));
    EXPECT_EQ(asked, 0);
    SetDriveReconnector({});
}

} // namespace zub
