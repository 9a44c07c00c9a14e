// The classic file dialog of older systems: the names it hands back and the check boxes of its bottom panel.
#include <gtest/gtest.h>

#include "foundation/core/OsFlags.h"
#include "platform/runtime/ScratchFolder.h"
#include "ui/dialogs/CheckBoxOpenDialogOld.h"
#include "ui/dialogs/CheckBoxSaveDialog.h"
#include "ui/dialogs/ClassicFileDialog.h"
#include "ui/dialogs/DialogDriver.h"
#include "ui/dialogs/DialogService.h"

namespace zub {

using test::TDialogDriver;

namespace {

/// A buffer as the dialog leaves it: pWritten, over what the buffer held before (pBefore), then nulls.
std::vector<wchar_t> Buffer(std::wstring_view pBefore, std::wstring_view pWritten)
{
    // The copies aren't checked against the 64 characters, so pBefore and pWritten must each fit.
    // pBefore goes in first and pWritten over it, which leaves the tail of a longer pBefore
    // standing behind the null that ends pWritten.
    std::vector<wchar_t> buffer(64, L'\0');
    std::ranges::copy(pBefore, buffer.begin());
    std::ranges::copy(pWritten, buffer.begin());
    return buffer;
}

} // namespace

// In the first two rows the offset is 8 and several files are allowed. What differs is the
// character before the offset: at index 7 a backslash means one full path, a null means a folder
// followed by names.
TEST(ClassicFileDialogTest, OneFileIsToldFromSeveralByTheOffsetOfTheFirstName)
{
    using TFiles = std::vector<std::wstring>;
    // The views give their length because a view made from a plain literal would stop at the first
    // null. In the first row 14 characters cover "C:\Data\b.csv" and its null, so
    // "-longer-name.csv" remains from index 14 on. In the root folder row "C:\" already ends in a
    // backslash, and the expected paths don't double it.
    const struct {
        std::wstring_view before, written;
        size_t offset;
        bool multiSelect;
        TFiles files;
    } cases[] = {
        // A single path over a longer proposed name: what is left of that name is no second file.
        {L"C:\\Data\\a-much-longer-name.csv", std::wstring_view(L"C:\\Data\\b.csv\0", 14), 8, true,
         TFiles{L"C:\\Data\\b.csv"}},
        {{},
         std::wstring_view(L"C:\\Data\0a.txt\0b.txt\0", 20),
         8,
         true,
         TFiles{L"C:\\Data\\a.txt", L"C:\\Data\\b.txt"}},
        {{}, std::wstring_view(L"C:\\\0a.txt\0b.txt\0", 16), 4, true, TFiles{L"C:\\a.txt", L"C:\\b.txt"}},
        {{}, std::wstring_view(L"C:\\Data\\a.txt\0", 14), 8, true, TFiles{L"C:\\Data\\a.txt"}},
        {L"C:\\Data\\a.txt\0x.txt", std::wstring_view(L"C:\\Data\\a.txt\0", 14), 8, false, TFiles{L"C:\\Data\\a.txt"}},
    };
    for (const auto& [before, written, offset, multiSelect, files] : cases)
        EXPECT_EQ(ClassicFileNames(Buffer(before, written), offset, multiSelect), files)
            << testing::PrintToString(std::wstring(written));
}

TEST(ClassicFileDialogTest, ACheckBoxWithoutCaptionReadsUnchecked)
{
    TZUBCheckBoxOpenDialog_OLD dialog(nullptr);
    // Both states are set while neither box has a caption. The getters must report false until a
    // caption exists, without losing the stored value. The caption given to the second box below
    // must not bring out the first.
    dialog.SetChecked1(true);
    dialog.SetChecked2(true);
    EXPECT_FALSE(dialog.Checked1());
    EXPECT_FALSE(dialog.Checked2());
    dialog.SetCheckBoxCaption2(L"&Append");
    EXPECT_FALSE(dialog.Checked1());
    EXPECT_TRUE(dialog.Checked2()) << "the stored state shows once there is a box";
}

TEST(ClassicFileDialogTest, TheBottomPanelHoldsBothCheckBoxesInsideTheWindowAtEachResolution)
{
    TDialogService::Install();
    SetOsFlagsForTests(false, false, false);
    TScratchFolder folder;
    TZubSaveDialogProperties properties = TZubSaveDialogProperties::Create(L"Export the list");
    properties.FileFilters = {TFileFilter::ffText, TFileFilter::ffCsv};
    properties.FileFilterSelected = TFileFilter::ffCsv;
    properties.CheckBoxCaption1 = L"&Open file after saving";
    properties.CheckBoxCaption2 = L"&Append to an existing file";
    properties.DefaultFolder = folder.Path();
    // The driver's thread fills these by reference. They are declared before the driver, so they
    // outlive its thread, and are read here only after the dialog has returned.
    std::vector<RECT> boxes;
    RECT client{}, cancel{};
    const TDialogDriver driver([&](HWND pDialog) {
        Sleep(300);
        GetClientRect(pDialog, &client);
        for (const TDialogDriver::TChild& child : TDialogDriver::Children(pDialog)) {
            RECT bounds{};
            GetWindowRect(child.Handle, &bounds);
            // A RECT is passed as two points, which turns screen coordinates into the dialog's
            // client coordinates. Only then can the bounds be compared with the client rectangle.
            MapWindowPoints(nullptr, pDialog, reinterpret_cast<POINT*>(&bounds), 2);
            // The button type is a number in the low bits, not a set of flags, so it is masked and
            // compared whole. A test for the bits of BS_AUTOCHECKBOX (3) would also accept
            // BS_GROUPBOX (7).
            if (child.ClassName == L"Button" && (child.Style & BS_TYPEMASK) == BS_AUTOCHECKBOX &&
                IsWindowVisible(child.Handle))
                boxes.push_back(bounds);
            if (GetDlgCtrlID(child.Handle) == IDCANCEL)
                cancel = bounds;
        }
        PostMessageW(pDialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(pDialog, IDCANCEL)));
    });
    EXPECT_FALSE(TZUBCheckBoxSaveDialog::ShowCheckBoxDialog(nullptr, properties, nullptr));
    // The flags and the service hold beyond this test, so they are dealt with before the ASSERT
    // below, which leaves the function when it fails.
    SetOsFlagsForTests(true, true, true);
    TDialogService::Uninstall();
    ASSERT_EQ(boxes.size(), 2u);
    const HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    for (const RECT& box : boxes) {
        EXPECT_GE(box.top, cancel.bottom) << "below the buttons";
        EXPECT_LE(box.bottom, client.bottom) << "inside the window";
        EXPECT_LE(box.right, client.right) << "inside the window";
        // The least height grows with the resolution, in whole pixels: 13 at 96 dpi, 19 at 144 and
        // 26 at 192.
        EXPECT_GE(box.bottom - box.top, 13 * dpi / 96) << "high enough for a line of text";
    }
    EXPECT_GE(boxes[1].top, boxes[0].bottom) << "one below the other";
}

} // namespace zub
