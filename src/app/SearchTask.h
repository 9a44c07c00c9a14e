// The main window's search task: the delay between typing and searching, whether to search now, wait for a filling
// volume image or stop, the progress display, the status texts that follow the task, the drives that typed paths
// tick, and the history of the search box.
#pragma once

#include "app/SearchTaskRules.h"
#include "platform/runtime/Timer.h"
#include "platform/widgets/WidgetTypes.h"

#include <functional>
#include <string>

namespace zub {

class IMainFormResults;
class TDriveListPresenter;
class TGlobalOptions;
class TMftImages;
class TMftImageSearch;
class TStatusBar;
class TZubComboBox;
class TZubProgressBar;

/// The controls and services the task works with; all outlive it.
struct TSearchTaskParts {
    TZubComboBox& SearchBox;
    TZubProgressBar& ProgressBar;
    TStatusBar& StatusBar;
    IMainFormResults& Results;
    TDriveListPresenter& Drives;
    TMftImages& Images;
    TMftImageSearch& Search;
    TGlobalOptions& Options;
    /// No search starts before the window's first show has finished.
    std::function<bool()> LoadingFinished;
    /// The status panels were given new texts: the window lays them out again.
    std::function<void()> StatusPanelsChanged;
    /// Ends the program (a timing run, or one without user interface).
    std::function<void()> Terminate;
};

/// Main thread only.
class TSearchTask {
public:
    static constexpr int cResultPanel = 0;
    static constexpr int cFilterPanel = 1;
    static constexpr int cHintPanel = 2;
    static constexpr unsigned cProgressInterval = 250;

    explicit TSearchTask(TSearchTaskParts pParts);
    TSearchTask(const TSearchTask&) = delete;
    TSearchTask& operator=(const TSearchTask&) = delete;
    ~TSearchTask();

    TBrisklocateTask Task() const noexcept { return fTask; }
    void SetSearchTask(TBrisklocateTask pTask);
    void RequestSearchTask(TBrisklocateTask pTask);
    void RequestSearch() { RequestSearchTask(TBrisklocateTask::csDoSearch); }
    void RunSearchTask();
    void InvokeSearch();
    /// The window has loaded: a search asked for meanwhile (a folder of the command line) runs now, also when the
    /// fill it waited for ended during the loading; while a fill runs it waits for the fill's end.
    void LoadingEnded();
    void StopSearch();
    /// The window's command line, which holds the switches of the fill's end.
    void SetCommandLine(std::wstring pCommandLine) { fCommandLine = std::move(pCommandLine); }

    // The search box.
    void SearchBoxKeyDown();
    void SearchBoxKeyUp(WORD pKey, TShiftState pShift);
    /// A drop-down entry was chosen.
    void SearchBoxChoice();
    void SelectSearchText(int pStart, int pLength);
    void SelectSearchTextEnd();
    /// The text of the search box, trimmed.
    std::wstring SearchText() const;

    /// Ticks the drives that the absolute parts of pPatterns name; with pUncheckOthers unticks the rest. A part on
    /// a drive that cannot be searched is skipped when pSilent, else the box is emptied, the error shown and
    /// nothing changed (false).
    bool CheckDrivesOfSearchPattern(const std::wstring& pPatterns, bool pUncheckOthers, bool pSilent);
    /// The browse button chose pFolder: its search text, ticked drives and a search.
    void ApplyChosenFolder(const std::wstring& pFolder);

    /// The collection's and the search's listeners, on the main thread.
    void ExecuteMftImagesOnAfterFill();
    void UpdateResultListTextOnAfterSearch();

    void UpdateStatusTexts();
    void SetStatusBarHintText(const std::wstring& pText);
    /// Status panel 0 after the selection of the result list changed.
    void ResultSelectionChanged();

    // History of the search box.
    void LoadSearchHistory();
    void AddSearchHistory(const std::wstring& pText);
    void ClearSearchHistory();

    bool DelayTimerEnabled() const noexcept { return fDelayTimer.Enabled(); }
    unsigned DelayInterval() const noexcept { return fDelayTimer.Interval(); }
    bool ProgressTimerEnabled() const noexcept { return fProgressTimer.Enabled(); }
    /// For tests: what the timers do when they fire.
    void DelayTimerFired();
    void ProgressTimerFired();

private:
    bool NothingToSearch() const;
    void StopAndClear();
    void ShowProgress();
    void CloseProgress();

    TSearchTaskParts fParts;
    TBrisklocateTask fTask = TBrisklocateTask::csDoNothing;
    std::wstring fOldSearchPattern;
    std::wstring fCommandLine;
    TTimer fDelayTimer;
    TTimer fProgressTimer;
};

} // namespace zub
