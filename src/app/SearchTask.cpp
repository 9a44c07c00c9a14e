/*
 * Carries a search from the keystroke to the status texts. A key release arms the delay timer,
 * whose firing requests a search; RunSearchTask stops the previous search and then clears the
 * list, waits for a filling image or calls InvokeSearch. The end of a fill comes back in through
 * ExecuteMftImagesOnAfterFill, the end of a search through UpdateResultListTextOnAfterSearch. All
 * of them share fTask, which is changed through SetSearchTask so that the status texts follow it.
 */
#include "app/SearchTask.h"

#include "app/DriveListPresenter.h"
#include "app/MainFormResults.h"
#include "app/MainFormTexts.h"
#include "foundation/dialogs/Dialog.h"
#include "ntfs/index/MftImages.h"
#include "ntfs/search/MftImageSearch.h"
#include "options/CommandLineParser.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/MainThread.h"
#include "platform/runtime/TextCase.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/CommonControls.h"
#include "settings/GlobalOptions.h"
#include "ui/ComboBox.h"
#include "ui/ControlRoutines.h"
#include "ui/progress/ProgressControls.h"

#include <algorithm>

namespace zub {

namespace {

// With this switch in the window's command line, the end of a fill ends the program.
constexpr wchar_t cPerformanceTest[] = L"PERFORMANCETEST";

} // namespace

// The 2000 is only a starting value: SearchBoxKeyUp sets the interval each time before it arms the
// timer.
TSearchTask::TSearchTask(TSearchTaskParts pParts)
    : fParts(std::move(pParts)), fDelayTimer([this] { DelayTimerFired(); }, 2000, false),
      fProgressTimer([this] { ProgressTimerFired(); }, cProgressInterval, false)
{
}

TSearchTask::~TSearchTask() = default;

std::wstring TSearchTask::SearchText() const
{
    return std::wstring(TrimmedText(fParts.SearchBox.Text()));
}

void TSearchTask::SetSearchTask(TBrisklocateTask pTask)
{
    fTask = pTask;
    UpdateStatusTexts();
}

void TSearchTask::RequestSearchTask(TBrisklocateTask pTask)
{
    SetSearchTask(pTask);
    RunSearchTask();
}

bool TSearchTask::NothingToSearch() const
{
    return fParts.Results.IsSearchFieldEmpty() || !fParts.Drives.DriveMatchesSearch(SearchText());
}

// Does not stop a running search: RunSearchTask has done so before it calls this, and
// SearchBoxKeyUp leaves it to the delayed request.
void TSearchTask::StopAndClear()
{
    SetSearchTask(TBrisklocateTask::csDoNothing);
    CloseProgress();
    fDelayTimer.SetEnabled(false);
    fParts.Results.Clear();
}

void TSearchTask::ShowProgress()
{
    // A visible bar means that an earlier call has already started the timer, so repeated
    // keystrokes change nothing.
    if (fParts.ProgressBar.Visible())
        return;
    fProgressTimer.SetEnabled(true);
    fParts.ProgressBar.Show();
}

void TSearchTask::CloseProgress()
{
    fParts.ProgressBar.Close();
    fProgressTimer.SetEnabled(false);
}

void TSearchTask::RunSearchTask()
{
    switch (fTask) {
    case TBrisklocateTask::csDoNothing:
        return;
    case TBrisklocateTask::csDoAfterSearch:
        CloseProgress();
        return;
    case TBrisklocateTask::csDoSearchAfterImageFill:
        // The task is kept instead of becoming csDoSearch, because ProgressPosition then shows the
        // search as the second half of the bar, after the fill.
        break;
    default:
        // Also when the task already is a search: the status texts follow the new request.
        SetSearchTask(TBrisklocateTask::csDoSearch);
    }
    // The list keeps what it shows while the next search clears it; a search that does not follow releases it.
    fParts.Search.StopSearch();
    if (NothingToSearch()) {
        StopAndClear();
        return;
    }
    ShowProgress();
    // The search is put off, not dropped: the new task makes TaskAfterFill ask for it when the
    // fill ends. The progress bar is already open and shows the fill meanwhile.
    if (fParts.Images.IsCurrentlyFilling()) {
        fParts.Results.ReleaseRowCount();
        SetSearchTask(TBrisklocateTask::csDoImageFillBeforeSearch);
    } else {
        InvokeSearch();
    }
}

void TSearchTask::LoadingEnded()
{
    // csDoSearch counts as waiting too, because InvokeSearch returns without a search until
    // loading has finished and leaves the task as it was.
    const bool waiting = fTask == TBrisklocateTask::csDoSearch ||
                         fTask == TBrisklocateTask::csDoImageFillBeforeSearch ||
                         fTask == TBrisklocateTask::csDoSearchAfterImageFill;
    if (waiting && !fParts.Images.IsCurrentlyFilling())
        RunSearchTask();
}

void TSearchTask::InvokeSearch()
{
    if (!fParts.LoadingFinished() || SearchText().empty() ||
        (!fParts.Images.ContainsMftEntries() && fParts.Images.IsCurrentlyFilling()) ||
        fParts.Drives.CheckedDrives().empty()) {
        // No search runs whose rows would end the rows kept by an earlier clearing.
        fParts.Results.ReleaseRowCount();
        return;
    }
    // Reached with no entries and no fill running, so nothing will deliver rows later: list and
    // excluded count are emptied now.
    if (!fParts.Images.ContainsMftEntries()) {
        fParts.Results.Clear();
        fParts.Results.SetExcludedItems(0);
        return;
    }
    // The search starts first and runs on the pool while the list is emptied here: its rows come on this thread,
    // after the clearing.
    const TExcludePatternList* excluded =
        fParts.Options.UseExcludeFilter() ? &fParts.Options.ExcludePatterns() : nullptr;
    fParts.Search.Search(SearchText(), excluded);
    // Without an image of a drive to search no rows follow, and the list shows none at once.
    if (fParts.Search.Count() == 0)
        fParts.Results.Clear();
    else
        fParts.Results.ClearForSearch();
    fParts.Results.SetExcludedItems(0);
    // Without automatic sorting, a sort column left from the previous result is dropped for the
    // new rows.
    if (!fParts.Options.AutoSort())
        fParts.Results.SetSortColumn(-1);
}

void TSearchTask::StopSearch()
{
    fParts.Search.StopSearch();
    // Its rows will not come: the list no longer shows the rows it kept for them.
    fParts.Results.ReleaseRowCount();
}

// Remembers the text before the key acts, for SearchBoxKeyUp to compare. Arrow keys and other keys
// that leave the text alone therefore start no search.
void TSearchTask::SearchBoxKeyDown()
{
    fOldSearchPattern = SearchText();
}

void TSearchTask::SearchBoxKeyUp(WORD pKey, TShiftState pShift)
{
    const bool pasted = pKey == 'V' && HasShift(pShift, TShift::Ctrl);
    const std::wstring text = SearchText();
    // Enter and Ctrl+V search even when the text is unchanged. Both sides are trimmed, so typing a
    // space at the end does not count as a change.
    if (text == fOldSearchPattern && pKey != VK_RETURN && !pasted)
        return;
    fOldSearchPattern = text;
    // Nothing to search empties the list at once; the delay still follows, for its drive check may tick the drive
    // that a typed path names, and its search request stops a search that still runs.
    if (NothingToSearch())
        StopAndClear();
    else if (fParts.Images.Count() > 0)
        ShowProgress();
    // No delay is armed during a fill; the task alone records the wish, and the end of the fill
    // runs the search.
    if (fParts.Images.IsCurrentlyFilling()) {
        SetSearchTask(TBrisklocateTask::csDoSearchAfterImageFill);
        return;
    }
    SetSearchTask(TBrisklocateTask::csDoSearch);
    fDelayTimer.SetInterval(AutoSearchDelay(fParts.SearchBox.Text(), pasted));
    // Switching off and on restarts the countdown, so quick typing leads to one search after the
    // last key rather than one for each key.
    fDelayTimer.SetEnabled(false);
    fDelayTimer.SetEnabled(true);
}

void TSearchTask::DelayTimerFired()
{
    // Makes the timer fire once for each arming; otherwise it would request the search again after
    // every interval.
    fDelayTimer.SetEnabled(false);
    // Silent, because the user may still be typing: a drive that cannot be searched must not bring
    // up a dialog or empty the box here.
    CheckDrivesOfSearchPattern(SearchText(), false, true);
    RequestSearchTask(TBrisklocateTask::csDoSearch);
}

// Unlike the delayed search, a chosen entry reports a refused drive. The box is then empty, so the
// request that follows finds nothing to search and clears the list.
void TSearchTask::SearchBoxChoice()
{
    CheckDrivesOfSearchPattern(SearchText(), false, false);
    RequestSearchTask(TBrisklocateTask::csDoSearch);
}

void TSearchTask::ProgressTimerFired()
{
    fParts.ProgressBar.SetPosition(ProgressPosition(fTask, fParts.Images.IsCurrentlyFilling(),
                                                    fParts.Images.FillProgress(), fParts.Search.SearchProgress()));
}

bool TSearchTask::CheckDrivesOfSearchPattern(const std::wstring& pPatterns, bool pUncheckOthers, bool pSilent)
{
    // The drives are collected in full before any tick changes, so a refusal at the second part
    // does not leave the first part's drive ticked. For "C:\a;D:\b" both drives end up ticked.
    std::vector<std::wstring> drives;
    for (const TSearchTextDrive& part : SearchTextDrives(pPatterns)) {
        if (fParts.Drives.IsValidBLDrive(part.Drive)) {
            drives.push_back(part.Drive);
        } else if (!pSilent) {
            fParts.SearchBox.SetText({});
            TDialog::ShowError(MainFormTexts::cNetworkDrives, TZubDialogType::dtError,
                               TZubDialogButtons{TZubDialogButton::dbClose}, TZubDialogResult::drClose);
            return false;
        }
    }
    IDriveListView& list = fParts.Drives.Drives();
    for (int index = 0; index < list.DriveCount(); ++index) {
        const std::wstring path = list.DrivePath(index);
        const bool named =
            std::ranges::any_of(drives, [&](const std::wstring& pDrive) { return SameText(pDrive, path); });
        if (named && !list.DriveChecked(index))
            list.SetDriveChecked(index, true);
        else if (!named && pUncheckOthers && list.DriveChecked(index))
            list.SetDriveChecked(index, false);
    }
    return true;
}

void TSearchTask::ApplyChosenFolder(const std::wstring& pFolder)
{
    size_t lastPart = 0;
    const std::wstring text = FolderSearchText(pFolder, SearchText(), lastPart);
    // A refused drive leaves the box empty and searches nothing.
    if (!CheckDrivesOfSearchPattern(text, false, false))
        return;
    fParts.SearchBox.SetText(text);
    RequestSearchTask(TBrisklocateTask::csDoSearch);
    // Selects the name part of the last pattern, ready to be overtyped: "C:\Data\*.txt" has 13
    // characters and a last part of 5, so the selection starts at 8.
    SelectSearchText(static_cast<int>(text.size() - lastPart), static_cast<int>(lastPart));
}

// The order of the tests matters: a timing run ends the program first, then a program already
// ending does nothing, and a run without user interface ends before any search is considered.
void TSearchTask::ExecuteMftImagesOnAfterFill()
{
    if (TCommandLineParser::FindSwitch(cPerformanceTest, fCommandLine)) {
        fParts.Terminate();
        return;
    }
    if (Application().Terminated())
        return;
    if (fParts.Options.NOGUI()) {
        // Queued, so that this listener returns before the program is told to end.
        TMainThread::Queue([terminate = fParts.Terminate] { terminate(); }, this);
        return;
    }
    if (!fParts.Images.FillingSuccessFull())
        return;
    // A request that waited for the fill becomes a search; any other task ends as csDoNothing.
    const TBrisklocateTask next = TaskAfterFill(fTask, true);
    if (next == TBrisklocateTask::csDoSearchAfterImageFill)
        RequestSearchTask(next);
    else
        SetSearchTask(next);
}

void TSearchTask::UpdateResultListTextOnAfterSearch()
{
    // Only a count of exactly one completes the task and closes the progress through
    // csDoAfterSearch. Any other count just refreshes the result panel.
    if (fParts.Search.Count() != 1) {
        ResultSelectionChanged();
        return;
    }
    const uint64_t before = fParts.Search.BeforeSearchTickCount();
    const uint64_t after = fParts.Search.AfterSearchTickCount();
    // The tick counts are unsigned, so a later start than end would wrap to a huge duration;
    // nothing is logged then.
    if (after >= before)
        OutputDebugStringW(Format(L"<Search finished: %d ms>", static_cast<int64_t>(after - before)).c_str());
    RequestSearchTask(TBrisklocateTask::csDoAfterSearch);
}

void TSearchTask::UpdateStatusTexts()
{
    const TGlobalOptions& options = fParts.Options;
    TStatusFacts facts{
        .Task = fTask,
        .ImageCount = fParts.Images.Count(),
        .Filling = fParts.Images.IsCurrentlyFilling(),
        .SearchFieldEmpty = fParts.Results.IsSearchFieldEmpty(),
        .DriveMatches = fParts.Drives.DriveMatchesSearch(SearchText()),
        .RowCount = fParts.Results.RowCount(),
        .IncludeFiles = options.IncludeFiles(),
        .IncludeFolders = options.IncludeFolders(),
        .SearchMessage = fParts.Results.GetSearchMessage(),
        .ResultMessage = fParts.Results.GetResultMessage(),
        .ExcludedItems = fParts.Results.ExcludedItems(),
    };
    TStatusTexts texts = ComputeStatusTexts(facts);
    // The computed hint is only a proposal: SetStatusBarHintText may replace it with the scanning
    // or searching text.
    SetStatusBarHintText(texts.Hint);
    fParts.StatusBar.SetPanelText(cResultPanel, std::move(texts.ResultCount));
    fParts.Results.SetEmptyListMessage(std::move(texts.EmptyListMessage));
    if (fParts.StatusPanelsChanged)
        fParts.StatusPanelsChanged();
}

void TSearchTask::SetStatusBarHintText(const std::wstring& pText)
{
    // The first case that holds wins: a running fill, then no ticked drive or no text, which keeps
    // the given text, then a search under way.
    std::wstring text = pText;
    if (fParts.Images.IsCurrentlyFilling())
        text = MainFormTexts::cScanningMft;
    else if (fParts.Drives.CheckedDrives().empty() || SearchText().empty())
        text = pText;
    else if (fTask == TBrisklocateTask::csDoSearch || fTask == TBrisklocateTask::csDoSearchAfterImageFill)
        text = fParts.Results.GetSearchMessage();
    fParts.StatusBar.SetPanelText(cHintPanel, std::move(text));
}

void TSearchTask::ResultSelectionChanged()
{
    const int selected = fParts.Results.SelectedCount();
    // One selected row still shows the result count; the selection count takes over from two.
    fParts.StatusBar.SetPanelText(cResultPanel, selected >= 2 ? SelectedCountText(selected)
                                                              : ResultCountText(fParts.Results.RowCount(),
                                                                                fParts.Results.GetResultMessage(),
                                                                                fParts.Results.ExcludedItems()));
}

void TSearchTask::SelectSearchText(int pStart, int pLength)
{
    TrySetFocus(fParts.SearchBox);
    // The message takes the start in the low word and the end, not the length, in the high word,
    // hence the sum.
    if (fParts.SearchBox.HandleAllocated())
        SendMessageW(fParts.SearchBox.Handle(), CB_SETEDITSEL, 0, MAKELPARAM(pStart, pStart + pLength));
}

void TSearchTask::SelectSearchTextEnd()
{
    const int length = static_cast<int>(fParts.SearchBox.Text().size());
    // Selects the last character: a text of three gives the range 2 to 3.
    SelectSearchText(length - 1, 1);
}

void TSearchTask::LoadSearchHistory()
{
    if (!fParts.Options.HistoryEnabled())
        return;
    // Entries already in the drop-down are skipped, so loading again adds no duplicates.
    for (const std::wstring& entry : fParts.Options.SearchHistory().Entries())
        if (fParts.SearchBox.IndexOf(entry) < 0)
            fParts.SearchBox.AddItem(entry);
}

void TSearchTask::AddSearchHistory(const std::wstring& pText)
{
    if (!fParts.Options.HistoryEnabled() || TrimmedText(fParts.SearchBox.Text()).empty())
        return;
    const std::wstring text(TrimmedText(pText));
    if (text.empty())
        return;
    TRecentlyUsedStrings& history = fParts.Options.SearchHistory();
    if (fParts.SearchBox.IndexOf(text) < 0) {
        // At the limit, the oldest entry leaves the drop-down to make room. It has to be looked up
        // before history.Add changes the history.
        if (history.GetCount() >= fParts.Options.SearchHistoryPatternsCount())
            if (const int oldest = fParts.SearchBox.IndexOf(history.GetOldest()); oldest >= 0)
                fParts.SearchBox.DeleteItem(oldest);
        fParts.SearchBox.AddItem(text);
    }
    // Also runs for a text that the drop-down already holds, so the history learns of its renewed
    // use.
    history.Add(text);
}

void TSearchTask::ClearSearchHistory()
{
    // The box keeps what is typed in it.
    const std::wstring text = fParts.SearchBox.Text();
    fParts.SearchBox.ClearItems();
    fParts.SearchBox.SetText(text);
    fParts.Options.SearchHistory().Clear();
}

} // namespace zub
