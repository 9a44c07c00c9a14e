// The exclude filter through the real program: "Use" ticked, the default filters and one row of each offered target
// added in the dialog and applied; the rows and the "Excluded" count follow, and the list outlives a restart.
#include "e2e/ProductProcess.h"
#include "e2e/WindowFinder.h"
#include "foundation/files/SpecialFolders.h"
#include "platform/runtime/Utf.h"
#include "support/HostCommand.h"
#include "support/TestDrive.h"

#include <commctrl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace zub {
namespace {

using namespace std::chrono_literals;

constexpr wchar_t cDialogCaption[] = L"Exclude Filter";

/// One row of each target the dialog offers, each but three leaving the four files of N:\Documents alone.
struct TRow {
    const wchar_t* target;
    const wchar_t* text;
};
constexpr TRow cRows[] = {
    {L"File Name", L"Readme.txt"},    {L"Full Path", L"N:\\Documents\\Quarterly*"},
    {L"Parent Folder Name", L"Logs"}, {L"Any Parent Folder Name", L"Deep"},
    {L"Folder Name", L"Compressed"},  {L"File or Folder Name", L"Notes-Link.txt"},
};

class ExcludeFilterTest : public TDriveTest {
protected:
    void SetUp() override
    {
        TDriveTest::SetUp();
        if (IsSkipped() || HasFailure())
            return;
        // No drive ticked from an earlier run, and no exclude list: the program starts with its defaults.
        std::ofstream(std::filesystem::path(SettingsFile()), std::ios::binary | std::ios::trunc)
            << "<GlobalOptions Version=\"2\" AppVersion=\"1\" Type=\"TGlobalOptions\">\n"
               "  <SearchDrives Type=\"TStringList\"/>\n"
               "</GlobalOptions>\n";
    }
    static std::wstring SettingsFile()
    {
        return TProgramFolders::GetAppDataPath(L"Brisklocate", false, true) + L"Settings.xml";
    }
    bool Start()
    {
        if (StartProduct(fProduct, L"/LIMITTODIR \"" + Drive().Root() + L"Documents\""))
            return true;
        Screenshot(L"ExcludeFilterTest-NotStarted");
        return false;
    }
    HWND ResultList() const
    {
        const std::vector<HWND> lists = e2e::ListsByHeight(fProduct.Window);
        return lists.empty() ? nullptr : lists.front();
    }
    int RowCount() const { return e2e::ItemCountOf(ResultList()); }
    std::wstring StatusText() const { return e2e::StatusTextOf(fProduct.Window); }
    /// The number the status bar gives before "Excluded"; -1 while it shows none.
    int ExcludedCount() const
    {
        const std::wstring text = StatusText();
        const size_t word = text.find(L" Excluded");
        if (word == std::wstring::npos)
            return -1;
        size_t start = word;
        while (start > 0 && iswdigit(text[start - 1]))
            --start;
        return start == word ? -1 : std::stoi(text.substr(start, word - start));
    }
    bool Searched(int pRows, int pExcluded) const
    {
        return PumpUntil([&] { return RowCount() == pRows && ExcludedCount() == pExcluded; }, 40s);
    }
    /// The box beside the caption "Use".
    HWND UseCheckBox() const
    {
        const HWND caption = e2e::ControlOf(fProduct.Window, L"Static", L"Use");
        const std::vector<HWND> boxes = caption ? e2e::ControlsOf(GetParent(caption), L"Button") : std::vector<HWND>();
        return boxes.size() == 1 ? boxes.front() : nullptr;
    }
    /// Opens the dialog with a click on the text "Exclude Filter" beside "Use". The link is looked for until it
    /// is found: a program busy with a search answers its text only later, and a control that gives none is not
    /// found.
    HWND OpenDialog()
    {
        HWND link = nullptr;
        if (!PumpUntil([&] { return (link = e2e::ControlOf(fProduct.Window, L"Static", cDialogCaption)) != nullptr; },
                       10s)) {
            ADD_FAILURE() << "no link \"Exclude Filter\"; the window " << Answering();
            return nullptr;
        }
        PostMessageW(link, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
        PostMessageW(link, WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
        const HWND dialog = WaitForDialog();
        if (!dialog) {
            Screenshot(L"ExcludeFilterTest-NoDialog");
            ADD_FAILURE() << "the click on the link opened no dialog; the window " << Answering() << ", status \""
                          << ToUtf8(StatusText()) << "\"";
        }
        return dialog;
    }
    /// Whether the program's window answers a message within five seconds, for a failure's message.
    const char* Answering() const
    {
        DWORD_PTR answer = 0;
        return SendMessageTimeoutW(fProduct.Window, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &answer) ? "answers"
                                                                                               : "does not answer";
    }
    HWND WaitForDialog() const
    {
        HWND dialog = nullptr;
        PumpUntil([&] { return (dialog = e2e::TopWindowOf(fProduct.ProcessId, cDialogCaption)) != nullptr; }, 10s);
        return dialog;
    }
    /// Adds a row with the button, chooses its target, then types its text.
    /// The "Match Against" choices, top to bottom: one per row, as the pattern edits are.
    static std::vector<HWND> TargetChoices(HWND pDialog)
    {
        std::vector<HWND> choices;
        for (HWND combo : e2e::ControlsOf(pDialog, L"ComboBox"))
            if (e2e::IndexOf(combo, L"Parent Folder Name") >= 0)
                choices.push_back(combo);
        return choices;
    }
    /// Adds a row with the button, chooses its target, then types its text. The rows may scroll meanwhile: a row is
    /// found by its place among the rows, not by its place on the screen.
    void AddRow(HWND pDialog, const TRow& pRow)
    {
        const size_t before = e2e::ControlsOf(pDialog, L"Edit").size();
        e2e::Click(e2e::ControlOf(pDialog, L"Button", L"&Add pattern"));
        const bool added = PumpUntil(
            [&] {
                return e2e::ControlsOf(pDialog, L"Edit").size() == before + 1 &&
                       TargetChoices(pDialog).size() == before + 1;
            },
            5s);
        if (!added)
            Screenshot(L"ExcludeFilterTest-NoRow");
        ASSERT_TRUE(added) << ToUtf8(pRow.target);
        ASSERT_TRUE(e2e::Choose(TargetChoices(pDialog).back(), pRow.target)) << ToUtf8(pRow.target);
        e2e::SetTextOf(e2e::ControlsOf(pDialog, L"Edit").back(), pRow.text);
    }
    /// Each row's text and target, top to bottom.
    static std::vector<std::pair<std::wstring, std::wstring>> Rows(HWND pDialog)
    {
        const std::vector<HWND> edits = e2e::ControlsOf(pDialog, L"Edit");
        const std::vector<HWND> targets = TargetChoices(pDialog);
        std::vector<std::pair<std::wstring, std::wstring>> rows;
        for (size_t i = 0; i < edits.size(); ++i)
            rows.emplace_back(e2e::TextOf(edits[i]), i < targets.size() ? e2e::TextOf(targets[i]) : std::wstring());
        return rows;
    }
    void Screenshot(const std::wstring& pName)
    {
        wchar_t folder[MAX_PATH] = {};
        if (GetEnvironmentVariableW(L"ZUB_SCREENSHOTS", folder, MAX_PATH) == 0)
            return;
        PumpFor(300ms);
        RunOnHost({L"import", L"-window", L"root", std::wstring(folder) + L"/" + pName + L".png"});
    }

    TStartedProduct fProduct;
};

TEST_F(ExcludeFilterTest, RowsOfEveryTargetAppliedChangeTheResultsAndOutliveARestart)
{
    ASSERT_TRUE(Start());
    // Readme.txt, the report, Notes.txt and its hard link; the filter is off.
    ASSERT_TRUE(PumpUntil([&] { return RowCount() == 4; }, 40s)) << ToUtf8(StatusText());

    // "Use" with the stored defaults searches again and leaves out nothing of these four.
    HWND use = nullptr;
    ASSERT_TRUE(PumpUntil([&] { return (use = UseCheckBox()) != nullptr; }, 10s));
    e2e::Click(use);
    EXPECT_TRUE(PumpUntil([&] { return SendMessageW(use, BM_GETCHECK, 0, 0) == BST_CHECKED; }, 5s));
    EXPECT_TRUE(Searched(4, 0)) << ToUtf8(StatusText());

    HWND dialog = OpenDialog();
    ASSERT_NE(dialog, nullptr);
    const size_t defaults = Rows(dialog).size();
    EXPECT_GE(defaults, 2u) << "the defaults were stored when the program started";
    EXPECT_NE(e2e::ControlOf(dialog, L"Button", L"Ok"), nullptr) << "nothing to apply yet";
    // The defaults once more add nothing; then one row of each target.
    e2e::Click(e2e::ControlOf(dialog, L"Button", L"Add &Default Filters"));
    PumpFor(500ms);
    EXPECT_EQ(Rows(dialog).size(), defaults);
    for (const TRow& row : cRows)
        ASSERT_NO_FATAL_FAILURE(AddRow(dialog, row));
    auto rows = Rows(dialog);
    ASSERT_EQ(rows.size(), defaults + std::size(cRows));
    for (size_t i = 0; i < std::size(cRows); ++i)
        EXPECT_EQ(rows[defaults + i], std::make_pair(std::wstring(cRows[i].text), std::wstring(cRows[i].target)));
    Screenshot(L"ExcludeFilterTest-Rows");
    const HWND apply = e2e::ControlOf(dialog, L"Button", L"Apply");
    ASSERT_NE(apply, nullptr) << "an edit is something to apply";
    e2e::Click(apply);
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(dialog) || !IsWindowVisible(dialog); }, 10s));

    // Readme.txt by its name, the report by its path and the link by its name are left out.
    EXPECT_TRUE(Searched(1, 3)) << RowCount() << " " << ToUtf8(StatusText());
    EXPECT_EQ(SendMessageW(use, BM_GETCHECK, 0, 0), BST_CHECKED);
    Screenshot(L"ExcludeFilterTest-Applied");
    ASSERT_EQ(CloseProduct(fProduct), 0u);

    // The next start searches with the same list, which the dialog shows again.
    ASSERT_TRUE(Start());
    EXPECT_TRUE(Searched(1, 3)) << RowCount() << " " << ToUtf8(StatusText());
    dialog = OpenDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(Rows(dialog), rows);
    e2e::Click(e2e::ControlOf(dialog, L"Button", L"&Cancel"));
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(dialog) || !IsWindowVisible(dialog); }, 10s));
    EXPECT_EQ(CloseProduct(fProduct), 0u);
}

} // namespace
} // namespace zub
