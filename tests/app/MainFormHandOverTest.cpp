// The command line that a second start hands to the running window: while the result list adds or removes its
// rows, which answers sent messages between its steps, the record is taken but applied only once they are done.
#include "app/MainFormListResults.h"
#include "app/MainWindowFixture.h"
#include "app/results/ResultFakes.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace zub {
namespace {

class MainFormHandOverTest : public TMainWindowTest {};

std::vector<TMftItemData> Rows(int pCount)
{
    std::vector<TMftItemData> rows(static_cast<size_t>(pCount));
    for (TMftItemData& row : rows) {
        row.MftHardlinkData.MftUniqueHardlinkData.Name = u"row.txt";
        row.MftHardlinkData.MftUniqueHardlinkData.parentMftRecordNumber = 5;
        row.NumberOfHardlinks = 1;
    }
    return rows;
}

TEST_F(MainFormHandOverTest, ARecordSentWhileTheRowsComeOrGoIsAppliedAfterThem)
{
    TMainForm& form = Open();
    TSearchResultListViewPresenter& presenter = dynamic_cast<TMainFormListResults&>(form.Results()).Presenter();
    form.Controls().SearchComboBox->SetText(L"row");
    // In the tray, where only an applied record brings the window back.
    form.Tray().SetRunAsTrayIcon(true);
    // The rows of a fill stay only while an image exists; this one is never filled.
    ASSERT_TRUE(TMftImages::GetInstance().Add(L"C:\\", false));
    auto image = std::make_shared<test::TPathImage>();
    image->Folders = {{5, L"N:\\docs\\"}};
    // Three progress steps: the sent record is answered after the first.
    const int rows = 3 * TSearchResultListViewPresenter::cProgressInterval;
    const struct {
        const char* what;
        std::function<void()> work;
    } cases[] = {
        {"the fill",
         [&] {
             test::TFinishedSearch item(image, Rows(rows));
             presenter.AddSearchResults(item);
         }},
        {"the clearing",
         [&] {
             ASSERT_EQ(form.Results().RowCount(), rows);
             form.Results().Clear();
         }},
    };
    for (const auto& [what, work] : cases) {
        form.Close();
        PumpFor(std::chrono::milliseconds(50));
        ASSERT_FALSE(IsWindowVisible(form.Handle())) << what;
        std::wstring text = L"\"B.exe\"";
        std::atomic<LRESULT> answer = -1;
        std::atomic<bool> sending = false;
        const HWND window = form.Handle();
        std::thread sender([&] {
            COPYDATASTRUCT record{0, static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)), text.data()};
            sending = true;
            answer = SendMessageW(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&record));
        });
        // The record waits until the work answers it; nothing here may take sent messages meanwhile.
        while (!sending)
            Sleep(1);
        Sleep(200);
        work();
        for (const ULONGLONG until = GetTickCount64() + 5000; answer == -1 && GetTickCount64() < until;)
            Sleep(10);
        EXPECT_EQ(answer, 1) << what << ": the record was not taken during the work";
        EXPECT_FALSE(IsWindowVisible(form.Handle())) << what << ": the record was applied in the middle";
        EXPECT_TRUE(PumpUntil([&] { return answer != -1 && IsWindowVisible(form.Handle()); }, std::chrono::seconds(5)))
            << what;
        sender.join();
    }
    EXPECT_EQ(form.Results().RowCount(), 0);
}

} // namespace
} // namespace zub
