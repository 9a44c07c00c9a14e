// Writing a million result rows: CSV and a workbook, each beside the cost of fetching the same cell texts, and the
// memory a CSV export adds beyond the rows' snapshot.
//
// Usage: bench_export
#include "BenchSupport.h"
#include "app/export/SheetExport.h"
#include "app/export/TreeFileExport.h"
#include "app/export/XLSReadWrite.h"

#include "foundation/files/ProgressControl.h"

#include <psapi.h>

#include <cstdio>

namespace zub {
namespace {

constexpr uint32_t cRows = 1000000;

// PagefileUsage is the memory committed for the process, in bytes. The counters start at zero, so
// a failed query reads as 0.
size_t PrivateBytes()
{
    PROCESS_MEMORY_COUNTERS_EX counters{};
    GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters), sizeof(counters));
    return counters.PagefileUsage;
}

/// Samples the process's memory while an export steps through the rows.
class TMemoryProbe final : public IZubProgressControl {
public:
    int GetMax() override { return 0; }
    void SetMax(int) override {}
    void SetCaption(std::wstring_view) override {}
    void StepIt() override { StepBy(1); }
    void StepIt(int pDelta, std::wstring_view, std::wstring_view) override { StepBy(pDelta); }
    void StepBy(int pDelta) override
    {
        fSteps += pDelta;
        // A million steps of one give 15 samples, the last at 983,040. A sample is taken only when
        // the total lands exactly on a multiple of 65536.
        if (fSteps % 65536 == 0)
            Peak = std::max(Peak, PrivateBytes());
    }
    void Show() override {}
    void Close() override {}
    bool IsCancelled() override { return false; }
    // Stays 0 when no sample was taken; Run's subtraction allows for that.
    size_t Peak = 0;

private:
    int64_t fSteps = 0;
};

/// Texts as the result list shows them, made from the row's number.
void CellText(uint32_t pRow, int pColumn, std::wstring& pText)
{
    // Row 12345 gives "report 12345.txt", "2346.5 KB", "3/26/2024" and "C:\Data\folder 345\report
    // 12345.txt". The remainder by 28 keeps the day between 1 and 28, so each date is a real one.
    switch (pColumn) {
    case 0:
        pText = L"report " + std::to_wstring(pRow) + L".txt";
        break;
    case 1:
        pText = std::to_wstring(pRow % 9999) + L"." + std::to_wstring(pRow % 10) + L" KB";
        break;
    case 2:
        pText = L"3/" + std::to_wstring(1 + pRow % 28) + L"/2024";
        break;
    default:
        pText = L"C:\\Data\\folder " + std::to_wstring(pRow % 500) + L"\\report " + std::to_wstring(pRow) + L".txt";
    }
}

int Run()
{
    TVirtualStringTree tree;
    std::vector<TVirtualTreeColumn> columns;
    // The position is read before push_back adds the column, so the four get 0 to 3.
    for (const wchar_t* caption : {L"Name", L"Size", L"Changed", L"Path"})
        columns.push_back(TVirtualTreeColumn{.Text = caption, .Width = 100, .Position = unsigned(columns.size())});
    tree.SetColumns(std::move(columns));
    // The node's data is the row number itself, not an address: row 0 is a null pointer, and none
    // of them may be dereferenced.
    tree.OnGetText = [&](TVirtualNode pNode, int pColumn, std::wstring& pText) {
        CellText(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(tree.Model().GetNodeData(pNode))), pColumn, pText);
    };
    for (uint32_t row = 0; row < cRows; ++row)
        tree.Model().AddChild({}, reinterpret_cast<void*>(static_cast<uintptr_t>(row)));

    // GetTempPathW needs at most MAX_PATH + 1 characters and ends the path with a backslash, so
    // the file names are appended directly.
    wchar_t temp[MAX_PATH + 1];
    GetTempPathW(MAX_PATH + 1, temp);
    const std::wstring csv = std::wstring(temp) + L"bench-export.csv";
    const std::wstring xlsx = std::wstring(temp) + L"bench-export.xlsx";
    // The first export's memory, before any round could leave freed blocks behind to be reused.
    const size_t before = PrivateBytes();
    // Only this export gets the probe; the timed ones pass nullptr, which keeps the sampling out
    // of their figures.
    TMemoryProbe probe;
    ExportTreeToFile(tree, csv, false, true, L";", L"", false, false, &probe, L" ", L"", false);
    const size_t peak = probe.Peak;
    // Adds up the text lengths over all passes of the fetch, which also gives the fetched texts a
    // use.
    size_t sink = 0;
    const double fetch = BestOfThree([&] {
        std::wstring text;
        for (TVirtualNode node = tree.Model().GetFirst(); node; node = tree.Model().GetNext(node))
            for (int column = 0; column < 4; ++column) {
                text = tree.GetText(node, column);
                sink += text.size();
            }
    });
    const double toCsv = BestOfThree(
        [&] { ExportTreeToFile(tree, csv, false, true, L";", L"", false, false, nullptr, L" ", L"", false); });
    const double toXlsx = BestOfThree([&] {
        // Each round starts without the workbook of the round before; the deletion is part of the
        // time measured.
        DeleteFileW(xlsx.c_str());
        ExportTreeToFile(tree, xlsx, false, true, L";", L"", false, false, nullptr, L" ", L"", false);
    });
    // Where the workbook's time goes: the typed cells, then the file.
    DeleteFileW(xlsx.c_str());
    // A single pass, not the best of three, so the two parts need not add up to the workbook's
    // figure.
    auto start = std::chrono::steady_clock::now();
    const std::wstring author = L"Bench";
    auto book = TZUBXLSReadWrite::CreateForFile(xlsx, author);
    TWorksheet& sheet = book->AddSheetWithUniqueName(L"Bench");
    CopyToExcelSheet(tree, *book, sheet, true, false, false, nullptr, false, false, false, 2, 0);
    const double cells = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    start = std::chrono::steady_clock::now();
    book->Write();
    const double file = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    // The divisor is the four passes of BestOfThree, the warming one included, not the four
    // columns.
    std::printf("fetching %u rows of 4 cell texts: %.0f ms (%zu characters)\n", cRows, fetch, sink / 4);
    // Taking the smaller of peak and before keeps the unsigned difference from wrapping when the
    // peak lies below the start. The snapshot's size is calculated, not measured: 12 bytes a row
    // make 11.4 MB.
    std::printf("CSV: %.0f ms, %.2f times the fetch; memory while writing %.1f MB beyond the %.1f MB "
                "at the start (the snapshot holds %.1f MB)\n",
                toCsv, toCsv / fetch, (peak - std::min(peak, before)) / 1048576.0, before / 1048576.0,
                cRows * 12 / 1048576.0);
    std::printf("xlsx: %.0f ms, %.2f times the fetch (typed cells %.0f ms, file %.0f ms)\n", toXlsx, toXlsx / fetch,
                cells, file);
    DeleteFileW(csv.c_str());
    DeleteFileW(xlsx.c_str());
    // With a fetch of 200 ms, the CSV may take 600 ms and the workbook 1200 ms.
    TTargetTable table("Export of a million rows (ms) beside fetching their cell texts");
    table.Note("fetch the cell texts", fetch, 0);
    table.AtMost("CSV", toCsv, fetch, 3);
    table.AtMost("workbook", toXlsx, fetch, 6);
    // A missed target doesn't change this 0: the table has counted it, and RunBench turns the
    // count into status 3.
    return 0;
}

} // namespace
} // namespace zub

int wmain(int pArgc, wchar_t** pArgv)
{
    // No arguments are accepted: even one ends in the usage line and status 2.
    return zub::RunBench(pArgc, pArgv, "bench_export", 0, 0, [](int, wchar_t**) { return zub::Run(); });
}
