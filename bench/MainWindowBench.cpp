// The main window over a volume of a million entries: from the end of the typing delay to painted rows, how long
// the window leaves a message unanswered while an image fills and while a search runs, and how long the close
// takes in the middle of either. The window is the program's own, with its presenters and listeners; the drive
// it searches (C:) is read from the generated volume.
//
// Usage: bench_main_window
#include "app/MainForm.h"
#include "app/SearchTask.h"
#include "foundation/threads/ThreadPool.h"
#include "ntfs/index/MftImages.h"
#include "ntfs/search/MftImageSearch.h"
#include "ntfs/search/SearchWorkItem.h"
#include "platform/runtime/MainThread.h"
#include "platform/widgets/Application.h"
#include "settings/GlobalOptions.h"
#include "shell/Cairnview.h"
#include "shell/ShellApi.h"
#include "support/FakeNotifyArea.h"
#include "support/PumpUntil.h"

#include "BenchSupport.h"
#include "SyntheticVolume.h"

#include <atomic>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>

namespace zub {
namespace {

constexpr uint64_t cEntries = 1'000'000;
constexpr wchar_t cDrive[] = L"C:\\";
/// The window's own command line: "INSTALL" keeps the settings file as it was.
constexpr wchar_t cCommandLine[] = L"\"Brisklocate.exe\" /INSTALL";

/// Asks the window every 10 ms from another thread, as the system does, and keeps the longest wait for an answer.
class TAnswerProbe {
public:
    explicit TAnswerProbe(HWND pWindow) : fWindow(pWindow), fThread([this] { Run(); }) {}
    ~TAnswerProbe()
    {
        fStop = true;
        // A question on its way waits for this thread's answer: answering while the probe ends keeps the join from
        // waiting out the question's time-out.
        while (!fDone) {
            MSG message;
            PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
            Sleep(1);
        }
        fThread.join();
    }
    /// The longest wait since the last call, in ms.
    double TakeLongest() { return fLongestMicroseconds.exchange(0) / 1000.0; }

private:
    void Run()
    {
        while (!fStop) {
            const auto start = std::chrono::steady_clock::now();
            DWORD_PTR answer = 0;
            SendMessageTimeoutW(fWindow, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &answer);
            const auto waited =
                std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
            long long longest = fLongestMicroseconds.load();
            while (waited.count() > longest && !fLongestMicroseconds.compare_exchange_weak(longest, waited.count())) {
            }
            Sleep(10);
        }
        fDone = true;
    }

    HWND fWindow;
    std::atomic<bool> fStop = false;
    std::atomic<bool> fDone = false;
    std::atomic<long long> fLongestMicroseconds = 0;
    std::thread fThread;
};

struct TWindowRun {
    TFakeNotifyArea Area;
    std::unique_ptr<TMainForm> Form;
    std::unique_ptr<TAnswerProbe> Probe;

    TWindowRun(const TWindowRun&) = delete;
    TWindowRun& operator=(const TWindowRun&) = delete;
    /// A run left early still closes: a fill that goes on must end before the process does.
    ~TWindowRun()
    {
        if (!Form)
            return;
        try {
            Close();
        } catch (...) {
            // The bench has failed already; its report says so.
        }
    }
    TWindowRun()
    {
        Form = std::make_unique<TMainForm>(cCommandLine, Area);
        Form->EnsureCreated();
        Form->Show();
        Probe = std::make_unique<TAnswerProbe>(Form->Handle());
    }
    TVirtualStringTree& Tree() { return *Form->Controls().ResultTree; }
    bool Filled() { return !TMftImages::GetInstance().IsCurrentlyFilling() && TMftImages::GetInstance().Count() > 0; }
    /// The drive ticked at the first show fills; false when it did not.
    bool WaitForFill()
    {
        return PumpUntil([&] { return Filled(); }, std::chrono::minutes(5));
    }
    /// The end of the typing delay for pText.
    void EndOfTypingDelay(const std::wstring& pText)
    {
        Form->Controls().SearchComboBox->SetText(pText);
        Form->SearchTask().DelayTimerFired();
    }
    bool Searching() { return TMftImageSearch::GetInstance().Count() > 0; }
    /// False when the search has not ended within a minute.
    bool WaitForSearch()
    {
        return PumpUntil([&] { return !Searching(); }, std::chrono::minutes(1));
    }
    static std::string SearchDidNotEnd(const wchar_t* pText)
    {
        char reason[96];
        std::snprintf(reason, sizeof reason, "the search of %ls did not end within a minute", pText);
        return reason;
    }
    /// What the program does when the window closes, until the process may end: the close steps, the window,
    /// the search, the images and the worker pool.
    double Close()
    {
        const auto start = std::chrono::steady_clock::now();
        Probe.reset();
        Form->Close();
        Form.reset();
        TMftImageSearch::FreeInstance();
        TMftImages::FreeInstance();
        // As the program's end does: a fill or a search asked to stop may still run, and must be over before
        // anything it uses goes.
        if (TWorkerThreadPool* pool = GlobalThreadPool())
            pool->TerminateThreads(true);
        const double elapsed = MillisecondsSince(start);
        TGlobalOptions::FreeInstance();
        return elapsed;
    }
};

/// The first window: the fill of its drive, the searches, and the close during a search. False, said in the
/// table, when the drive does not fill.
bool MeasureTheFilledWindow(TTargetTable& pTable)
{
    TWindowRun run;
    const auto fillStart = std::chrono::steady_clock::now();
    if (!run.WaitForFill()) {
        char reason[96];
        std::snprintf(reason, sizeof reason, "the drive %ls did not fill; is it ticked in the settings?", cDrive);
        pTable.Fail(reason);
        return false;
    }
    pTable.Note("fill of the ticked drive", MillisecondsSince(fillStart), 0);
    pTable.Bound("longest unanswered message during the fill", run.Probe->TakeLongest(), 100, "ms");
    const struct {
        const wchar_t* text;
        double bound;
    } searches[] = {{L"Lebenslauf*.pdf", 100}, {L"Lebenslauf", 100}, {L"*", 1000}};
    // Where the time goes: the search on the pool, the rows on the main thread, the paint.
    TMftImageSearch& search = TMftImageSearch::GetInstance();
    uint64_t rowsAdded = 0;
    search.SetOnAfterSearch([&](ISearchMftImageWorkItem&) { rowsAdded = GetTickCount64(); });
    for (const auto& [text, bound] : searches) {
        uint64_t split[4] = {~uint64_t{0}, ~uint64_t{0}, ~uint64_t{0}, ~uint64_t{0}};
        bool ended = true;
        const double best = BestOfThree([&] {
            const uint64_t start = GetTickCount64();
            run.EndOfTypingDelay(text);
            ended = run.WaitForSearch() && ended;
            const uint64_t rows = GetTickCount64();
            RedrawWindow(run.Form->Handle(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
            const uint64_t parts[4] = {search.BeforeSearchTickCount() - start,
                                       search.AfterSearchTickCount() - search.BeforeSearchTickCount(),
                                       rowsAdded - search.AfterSearchTickCount(), GetTickCount64() - rows};
            for (int i = 0; i < 4; ++i)
                split[i] = std::min(split[i], parts[i]);
        });
        char work[96];
        std::snprintf(work, sizeof work, "typing delay end to painted rows (%u rows)",
                      run.Tree().Model().RootNodeCount());
        pTable.Bound(work, best, bound, "ms");
        if (!ended)
            pTable.Fail(run.SearchDidNotEnd(text));
        std::printf("  %ls: to the search %llu ms, search %llu ms, rows %llu ms, paint %llu ms (the fastest of "
                    "each)\n",
                    text, static_cast<unsigned long long>(split[0]), static_cast<unsigned long long>(split[1]),
                    static_cast<unsigned long long>(split[2]), static_cast<unsigned long long>(split[3]));
    }
    // The window's own work once per finished search: the status texts over the rows found.
    pTable.Note("status texts once (over the last rows)",
                BestOfThree([&] { run.Form->SearchTask().UpdateStatusTexts(); }), 0);
    pTable.Note("task after the search once",
                BestOfThree([&] { run.Form->SearchTask().RequestSearchTask(TBrisklocateTask::csDoAfterSearch); }), 0);
    // A question asked while the bench itself held the thread is answered first: the figure is the search's.
    PumpFor(std::chrono::milliseconds(50));
    run.Probe->TakeLongest();
    run.EndOfTypingDelay(L"*");
    if (!run.WaitForSearch())
        pTable.Fail(run.SearchDidNotEnd(L"*"));
    pTable.Bound("longest unanswered message during a search of *", run.Probe->TakeLongest(), 100, "ms");
    // Closed while the search of everything runs.
    run.EndOfTypingDelay(L"*.docx");
    PumpFor(std::chrono::milliseconds(5));
    std::printf("%s\n", run.Searching() ? "closed while the search runs" : "the search had ended before the close");
    pTable.Bound("close during a search", run.Close(), 1000, "ms");
    return true;
}

int Run(int, wchar_t**)
{
    if (FAILED(OleInitialize(nullptr)))
        return 2;
    TMainThread::Initialize();
    InitializeShellApi();
    InitializeCairnview();
    // The settings folder is named after the title: a title of its own keeps the bench from the settings that the
    // tests of the same prefix leave in the program's folder, so the drive the defaults tick is filled.
    Application().SetTitle(L"Brisklocate Bench");
    UseSyntheticVolume(std::make_shared<TSyntheticVolumeShape>(cEntries));
    TTargetTable table("The main window over a million entries (ms)");
    const bool filled = MeasureTheFilledWindow(table);
    if (filled) {
        TWindowRun run;
        PumpUntil([&] { return TMftImages::GetInstance().IsCurrentlyFilling(); }, std::chrono::seconds(10));
        PumpFor(std::chrono::milliseconds(300));
        std::printf("%s\n", run.Filled() ? "the fill had ended before the close" : "closed while the image fills");
        table.Bound("close during a fill", run.Close(), 1000, "ms");
    }
    FreeGlobalThreadPool();
    UseSyntheticVolume(nullptr);
    FinalizeCairnview();
    FinalizeShellApi();
    TMainThread::Finalize();
    OleUninitialize();
    return filled ? 0 : 1;
}

} // namespace
} // namespace zub

int wmain(int pArgc, wchar_t** pArgv)
{
    return zub::RunBench(pArgc, pArgv, "bench_main_window", 0, 0, zub::Run);
}
