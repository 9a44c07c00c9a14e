#include "app/MainForm.h"
#include "app/SearchTaskRules.h"

#include "app/MainCommands.h"
#include "app/MainFormTexts.h"
#include "app/SingleInstance.h"
#include "app/TrayIcon.h"
#include "foundation/process/ApplicationHelper.h"
#include "foundation/process/ExceptionLog.h"
#include "foundation/threads/ThreadPool.h"
#include "ntfs/index/MftImages.h"
#include "ntfs/search/MftImageSearch.h"
#include "options/CommandLineParser.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/Registry.h"
#include "platform/widgets/Application.h"
#include "settings/GlobalOptions.h"
#include "shell/ShellDialogs.h"
#include "shell/SystemImageList.h"
#include "system/SkipUACTask.h"
#include "ui/ControlRoutines.h"

#include <utility>

namespace zub {

namespace {

constexpr wchar_t cTray[] = L"TRAY";
constexpr wchar_t cMinimized[] = L"MINIMIZED";
constexpr wchar_t cMaximized[] = L"MAXIMIZED";
constexpr wchar_t cNoGui[] = L"NOGUI";
constexpr wchar_t cInstall[] = L"INSTALL";
/// Work the window posts to itself: a drop-down choice once the box holds it, the tray after the first show, the
/// command lines handed over while the window was made, once it has been shown.
constexpr UINT cSearchBoxChoice = WM_APP;
constexpr UINT cGoToTray = WM_APP + 1;
constexpr UINT cApplyHandOvers = WM_APP + 2;

/// A window that the Task Scheduler started does not get the foreground by itself: a click of ours on a tiny
/// top-most window of ours, at the screen's corner, counts as the user's input to this process, which may then
/// bring pWindow to the front. The pointer goes back where it was.
void TakeForegroundByClick(HWND pWindow)
{
    // SS_NOTIFY: the window takes the click itself instead of passing it to what lies beneath.
    const TWindowHandle helper(CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, L"STATIC", L"",
                                               WS_POPUP | WS_VISIBLE | SS_NOTIFY, 0, 0, 1, 1, nullptr, nullptr,
                                               GetModuleHandleW(nullptr), nullptr));
    if (!helper) {
        SetForegroundWindow(pWindow);
        return;
    }
    POINT pointer{};
    const bool havePointer = GetCursorPos(&pointer);
    INPUT clicks[3] = {};
    for (INPUT& input : clicks)
        input.type = INPUT_MOUSE;
    clicks[0].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    clicks[1].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    clicks[2].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    if (SendInput(3, clicks, sizeof(INPUT)) == 3) {
        // The click is delivered later; the helper stays until it has it, so that it lands on nothing else.
        const ULONGLONG until = GetTickCount64() + 250;
        MSG message{};
        while (GetTickCount64() < until && !PeekMessageW(&message, helper.Get(), WM_LBUTTONUP, WM_LBUTTONUP, PM_REMOVE))
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_MOUSEBUTTON);
    }
    SetForegroundWindow(pWindow);
    if (havePointer)
        SetCursorPos(pointer.x, pointer.y);
}

} // namespace

TMainForm::TMainForm(std::wstring pCommandLine, INotifyArea& pNotifyArea)
    : fOptions(TGlobalOptions::GetInstance()), fImages(TMftImages::GetInstance()),
      fSearch(TMftImageSearch::GetInstance()),
      fCommandLine(pCommandLine.empty() ? std::wstring(GetCommandLineW()) : std::move(pCommandLine))
{
    SetName(L"MainForm");
    SetWindowClassName(Application().Title().empty() ? L"Brisklocate" : Application().Title());
    SetCaption(Application().Title());
    SetHelpContext(cHelpContext);
    SetKeyPreview(true);
    SetDoubleBuffered(true);
    SetClientSize(TMainFormLayout::cClientWidth, TMainFormLayout::cClientHeight);
    SetConstraints({.MinWidth = TMainFormLayout::cMinWidth, .MinHeight = TMainFormLayout::cMinHeight});
    fControls.Build(*this);
    fDriveListView = std::make_unique<TDriveListBinding>(*fControls.DriveList);
    fTray = std::make_unique<TMainFormTray>(*this, pNotifyArea);
    fCommands = std::make_unique<TMainCommands>(*this);
    SetMenuBar(fControls.MainMenuBar);
    fTray->SetOnExit([this] { ExitApplication(); });
    fTray->SetOnAbout([this] { fCommands->Action(L"AboutAction").Execute(); });
    WireControls();
}

TMainForm::~TMainForm()
{
    // The hand-over file of an elevated start was deleted when it was read; nothing of it is left to delete here.
    fAlive.reset();
    Application().SetIconFont(std::nullopt);
    if (fSearchTask)
        fSearchTask->StopSearch();
    fSearchTask.reset();
    fResults.reset();
    fDriveListPresenter.reset();
}

bool TMainForm::HasSwitch(std::wstring_view pSwitch) const
{
    return TCommandLineParser::FindSwitch(pSwitch, fCommandLine);
}

void TMainForm::CreateParams(TCreateParams& pParams)
{
    TZUBForm::CreateParams(pParams);
    pParams.ClassName = WindowClassName();
}

void TMainForm::DoCreate()
{
    TZUBForm::DoCreate();
    // A second start without administrator rights hands its command line over to this elevated window.
    TWindowsMessageFilter::ChangeFilter(Handle(), WM_COPYDATA, true);
    InitializeMainForm();
    // The drive list fills itself from the Computer folder when its window is made; the drives that folder misses
    // come after, still as the first ones.
    fControls.DriveList->Handle();
    fDriveListView->AddDrivesOutsideTheMask();
}

void TMainForm::WireControls()
{
    TMainFormControls& c = fControls;
    fDriveListView->SetOnAddItem([this](TDriveListRow& pItem, bool& pCanAdd) { DriveListAddItem(pItem, pCanAdd); });
    fDriveListView->SetOnDeletion([this](const std::wstring& pPath) {
        if (fDriveListPresenter) {
            fDriveListPresenter->RemoveDriveItem(pPath);
            UpdateDrivesPanelAction();
        }
    });
    fDriveListView->SetOnCheckStateChanged(
        [this](const std::wstring& pPath, bool pChecked) { DriveListCheckStateChanged(pPath, pChecked); });
    c.DriveList->SetOnDblClick([this](TWidget&) {
        if (!fDriveListPresenter)
            return;
        fDriveListPresenter->DoubleClick();
        if (fOptions.MinimizeOnOpen())
            fTray->MinimizeMainWindow();
    });
    c.DriveList->SetOnEnter([this](TWidget&) {
        if (fDriveListPresenter)
            fDriveListPresenter->Enter();
    });
    c.SearchComboBox->AddMessageHook([this](TMessage& pMessage) {
        if (pMessage.Msg == Reflected(WM_COMMAND) && HIWORD(pMessage.WParam) == CBN_SELENDOK && fSearchTask)
            PostMessageW(Handle(), cSearchBoxChoice, 0, 0);
        return false;
    });
    c.SearchComboBox->SetOnExit([this](TWidget&) {
        if (fSearchTask && !Application().Terminated())
            fSearchTask->AddSearchHistory(fControls.SearchComboBox->Text());
    });
    c.IncludeFilesCheckBox->SetOnClick([this](TWidget&) {
        if (!fSettingOptionBoxes)
            ApplyIncludeOption(true, fControls.IncludeFilesCheckBox->Checked());
    });
    c.IncludeFoldersCheckBox->SetOnClick([this](TWidget&) {
        if (!fSettingOptionBoxes)
            ApplyIncludeOption(false, fControls.IncludeFoldersCheckBox->Checked());
    });
    c.ExcludeFilterCheckbox->SetOnClick([this](TWidget&) { ExcludeFilterSwitched(); });
    c.ExcludeFilterText->SetOnClick([this](TWidget&) { fCommands->OpenExcludeFilterDialog(); });
    c.ResultTree->SetOnMouseMove([this](TWidget&, TShiftState, int pX, int pY) {
        if (fResults && fSearchTask)
            fSearchTask->SetStatusBarHintText(fResults->StatusTextAt(pX, pY));
    });
    c.ResultTree->OnScroll = [this] {
        if (fResults && fResults->RowCount() == 0)
            fControls.ResultTree->Invalidate();
    };
    SetOnResize([this](TWidget&) { fLayout.AdjustSearchBandWidth(); });
}

void TMainForm::InitializeMainForm()
{
    fTray->RegisterShortcut(fOptions.ActivateShortcut());
    if (fLoadingFinished || fInitialized)
        return;
    fInitialized = true;
    TExceptionLogUtils::SetOutOfMemoryMessage(Format(MainFormTexts::cOutOfMemory, Application().Title()));
    fIsLimitToDirUsed = false;
    fTray->RememberStartupState();
    SetFormCaption({});
    Application().SetOnHint([this] { ShowHint(*this); });
    // Handed on at 96 dpi, as the forms that take it are laid out and then scaled with it.
    TFont iconFont = Font();
    iconFont.Scale(96, CurrentPpi());
    Application().SetIconFont(iconFont);
    fControls.SearchComboBox->SetDropDownCount(fOptions.SearchHistoryPatternsCount());

    fResults = MakeMainFormListResults(fControls, fCommands->RenameItemMenuItem());
    fResults->SetOnChange([this] {
        if (fSearchTask)
            fSearchTask->ResultSelectionChanged();
    });
    fResults->SetOnOpened([this] {
        if (fOptions.MinimizeOnOpen())
            fTray->MinimizeMainWindow();
    });
    fControls.ResultTree->SetImages(TZubSystemImageList::GetInstance().Handle());
    fDriveListPresenter = std::make_unique<TDriveListPresenter>(*fDriveListView, fImages, fOptions);
    fSearchTask = std::make_unique<TSearchTask>(TSearchTaskParts{
        .SearchBox = *fControls.SearchComboBox,
        .ProgressBar = *fControls.SearchProgressBar,
        .StatusBar = *fControls.StatusBar,
        .Results = *fResults,
        .Drives = *fDriveListPresenter,
        .Images = fImages,
        .Search = fSearch,
        .Options = fOptions,
        .LoadingFinished = [this] { return fLoadingFinished; },
        .StatusPanelsChanged = [this] { fLayout.AdjustStatusPanels(); },
        .Terminate = [] { TApplicationHelper::TerminateDelayed(); },
    });
    fSearchTask->SetCommandLine(fCommandLine);
    // The collections outlive the window and keep their listeners: a call after the window went does nothing.
    fImages.SetOnAfterFill([alive = std::weak_ptr<bool>(fAlive), this](TMftImages&) {
        if (!alive.expired() && fSearchTask)
            fSearchTask->ExecuteMftImagesOnAfterFill();
    });
    fSearch.SetOnAfterSearch([alive = std::weak_ptr<bool>(fAlive), this](ISearchMftImageWorkItem&) {
        if (!alive.expired() && fSearchTask)
            fSearchTask->UpdateResultListTextOnAfterSearch();
    });
    fImages.SetItemAmount(&fOptions.ItemAmount());

    fTray->ApplyStartupSwitches(fCommandLine);
    SetShowDrivesPanel(fOptions.ShowDrivesPanel());
    fControls.SearchComboBox->SetVisible(true);
    fControls.SearchComboBox->SetEnabled(true);
    fControls.SearchComboBox->SetAutoComplete(fOptions.AutoCompleteEnabled());
    fSearchTask->LoadSearchHistory();
    fSearchTask->SetSearchTask(TBrisklocateTask::csDoNothing);
    fLayout.AdjustCoolBarBands();
    // The drive list offers its drives when its window is made at the first show, while they count as the first
    // ones.
    UpdateDrivesPanelAction();
}

void TMainForm::DriveListAddItem(TDriveListRow& pItem, bool& pCanAdd)
{
    if (!fDriveListPresenter)
        InitializeMainForm();
    // A row offered while the creation steps run, before the presenter exists, waits for the list's next fill.
    if (!fDriveListPresenter) {
        pCanAdd = false;
        return;
    }
    fDriveListPresenter->AddDriveItem(pItem, !fLoadingFinished, pCanAdd);
    UpdateDrivesPanelAction();
}

void TMainForm::DriveListCheckStateChanged(const std::wstring& pPath, bool pChecked)
{
    if (!fDriveListPresenter)
        return;
    fResults->Clear();
    fDriveListPresenter->CheckStateChanged(pPath, pChecked);
    UpdateDrivesPanelAction();
    fSearchTask->RequestSearchTask(pChecked ? TBrisklocateTask::csDoImageFillBeforeSearch
                                            : TBrisklocateTask::csDoSearch);
}

void TMainForm::DoShow()
{
    TZUBForm::DoShow();
    if (!fLoadingFinished)
        FirstShow();
}

void TMainForm::ParseCommandLine()
{
    TZUBForm::ParseCommandLine();
    if (Application().Terminated())
        return;
    TWindowState state = TWindowState::Normal;
    if (HasSwitch(cTray))
        state = TWindowState::Minimized;
    if (HasSwitch(cMinimized))
        state = TWindowState::Minimized;
    if (HasSwitch(cMaximized))
        state = TWindowState::Maximized;
    fTray->ApplyStartupSwitches(fCommandLine);
    AddParamsToSearchPattern(fCommandLine, state);
}

void TMainForm::FirstShow()
{
    LoadSettings();
    AdjustLayout();
    // Shown for this run: the stored choice stays the user's.
    if (fDriveListPresenter->CheckedDrives().empty()) {
        fLayout.ShowDrivesPanel(true);
        fCommands->DrivesPanelShown(true);
    }
    ForceForeground();
    if (fIsLimitToDirUsed) {
        fSearchTask->SelectSearchTextEnd();
        fIsLimitToDirUsed = false;
    }
    fControls.OptionsPanel->SetVisible(fOptions.ShowOptionsToolbar());
    fLoadingFinished = true;
    fSearchTask->LoadingEnded();
    // A second start that asked for the window while it was made has it, also over this start's "TRAY".
    if (!fHandedOver.empty())
        PostMessageW(Handle(), cApplyHandOvers, 0, 0);
    // Started for the tray, the window goes there as soon as its show is complete.
    else if (HasSwitch(cTray) && fTray->TrayMode())
        PostMessageW(Handle(), cGoToTray, 0, 0);
}

void TMainForm::LoadSettings()
{
    fOptions.ReadOptions(true);
    // Reading the options again must not undo this run's "TRAY": the tray keeps the run's choice.
    fOptions.SetRunAsTrayIcon(fTray->TrayMode());
    fCommands->RegisterSettings();
    if (!fOptions.AutoSort())
        fResults->SetSortColumn(-1);
    for (int index = fDriveListView->DriveCount(); index-- > 0;)
        if (const std::wstring path = fDriveListView->DrivePath(index); !fDriveListPresenter->IsValidBLDrive(path))
            fControls.DriveList->DeleteItem(path);
    UpdateDrivesPanelAction();
    if (fOptions.DriveListPanelHeight() > 0)
        fControls.DriveListPanel->SetHeight(fOptions.DriveListPanelHeight());
    fCommands->ApplyDisplayOptions();
    fSettingOptionBoxes = true;
    fControls.IncludeFilesCheckBox->SetChecked(fOptions.IncludeFiles());
    fControls.IncludeFoldersCheckBox->SetChecked(fOptions.IncludeFolders());
    fSettingOptionBoxes = false;
    fControls.ExcludeFilterCheckbox->SetOnClick({});
    fControls.ExcludeFilterCheckbox->SetChecked(fOptions.UseExcludeFilter());
    fControls.ExcludeFilterCheckbox->SetOnClick([this](TWidget&) { ExcludeFilterSwitched(); });
    SetStatusBarFilterStatus(fOptions.UseExcludeFilter() ? MainFormTexts::cFilterActive : L"");
}

void TMainForm::AdjustLayout()
{
    fCommands->ScaleImages();
    fLayout.AdjustLayout();
}

void TMainForm::ForceForeground()
{
    if (fCommands->ElevationTaskExists())
        TakeForegroundByClick(Handle());
    else
        SetFocus();
    FocusControl(*fControls.SearchComboBox);
    // A click into the box, as the user's own would be, puts the caret there also where the focus alone does not.
    if (const HWND box = fControls.SearchComboBox->HandleIfAllocated()) {
        SendMessageW(box, WM_LBUTTONDOWN, MK_LBUTTON, 0);
        SendMessageW(box, WM_LBUTTONUP, 0, 0);
    }
}

void TMainForm::SetShowDrivesPanel(bool pVisible)
{
    fOptions.SetShowDrivesPanel(pVisible);
    fLayout.ShowDrivesPanel(pVisible);
    fCommands->DrivesPanelShown(pVisible);
}

void TMainForm::UpdateDrivesPanelAction()
{
    const bool anyChecked = fDriveListPresenter && !fDriveListPresenter->CheckedDrives().empty();
    if (!anyChecked && fControls.DriveListPanel->Visible()) {
        fCommands->EnableDrivesPanelAction(false);
    } else {
        if (!anyChecked)
            fLayout.ShowDrivesPanel(true);
        fCommands->EnableDrivesPanelAction(true);
    }
}

void TMainForm::SetStatusBarFilterStatus(const std::wstring& pText)
{
    fControls.StatusBar->SetPanelText(TSearchTask::cFilterPanel, pText);
}

void TMainForm::ApplyIncludeOption(bool pFiles, bool pChecked)
{
    fCommands->SetIncludeOption(pFiles, pChecked);
}

void TMainForm::ExcludeFilterSwitched()
{
    fCommands->ExcludeFilterSwitched();
}

void TMainForm::AddParamsToSearchPattern(const std::wstring& pCommandLine, TWindowState pState)
{
    const std::wstring pattern = GetLimitToDirPattern(pCommandLine);
    if (!pattern.empty()) {
        fIsLimitToDirUsed = true;
        fControls.SearchComboBox->SetText(pattern);
        fSearchTask->CheckDrivesOfSearchPattern(pattern, true, false);
        fSearchTask->RequestSearchTask(TBrisklocateTask::csDoSearch);
    }
    if (pState == TWindowState::Minimized && !HasSwitch(cTray)) {
        Minimize();
    } else if (pState != TWindowState::Minimized) {
        fTray->RestoreFromTray(pState == TWindowState::Maximized);
    }
    fSearchTask->SelectSearchTextEnd();
}

void TMainForm::ShowHint(TWidget&)
{
    if (Application().Terminated() || !fControls.StatusBar || !fSearchTask)
        return;
    std::wstring hint = Application().Hint();
    if (hint.empty())
        return;
    for (const wchar_t* lineBreak : {L"\r\n", L"\n", L"\r"})
        for (size_t at = hint.find(lineBreak); at != std::wstring::npos; at = hint.find(lineBreak, at))
            hint.replace(at, wcslen(lineBreak), L" ");
    fSearchTask->SetStatusBarHintText(std::wstring(TrimmedText(hint)));
}

bool TMainForm::CloseQuery()
{
    if (fTray->TrayMode() && !fClosed) {
        fTray->MinimizeMainWindow();
        return false;
    }
    return TZUBForm::CloseQuery();
}

void TMainForm::DoClose(TCloseAction& pAction)
{
    FormClose();
    TZUBForm::DoClose(pAction);
}

void TMainForm::FormClose()
{
    if (fClosed)
        return;
    fClosed = true;
    if (fSearchTask && fOptions.HistoryEnabled() && !TrimmedText(fControls.SearchComboBox->Text()).empty())
        fSearchTask->AddSearchHistory(fControls.SearchComboBox->Text());
    if (fSearchTask)
        fSearchTask->StopSearch();
    if (TWorkerThreadPool* pool = GlobalThreadPool())
        pool->TerminateThreads(false);
    SaveSettings();
    fTray->UnregisterShortcut();
}

void TMainForm::SaveSettings()
{
    if (!fDriveListPresenter)
        return;
    TZubPathList& drives = fOptions.SearchDrives();
    drives.Clear();
    for (const std::wstring& drive : fDriveListPresenter->CheckedDrives())
        drives.Add(drive);
    fOptions.SetDriveListPanelHeight(fControls.DriveListPanel->Height());
    fTray->RestoreStoredTrayOption();
    if (!HasSwitch(cNoGui) && !HasSwitch(cInstall))
        fOptions.WriteOptionsIfIntended();
}

void TMainForm::ExitApplication()
{
    // A second request while the window closes has nothing left to do.
    if (fClosed)
        return;
    SaveWindowPlacement();
    FormClose();
    Application().ProcessMessages();
    TApplicationHelper::TerminateDelayed();
}

void TMainForm::WndProc(TMessage& pMessage)
{
    switch (pMessage.Msg) {
    case cSearchBoxChoice:
        if (fSearchTask)
            fSearchTask->SearchBoxChoice();
        return;
    case cGoToTray:
        fTray->MinimizeMainWindow();
        return;
    case cApplyHandOvers:
        for (const std::wstring& text : std::exchange(fHandedOver, {}))
            ApplyHandOver(text);
        return;
    case WM_COPYDATA:
        CopyData(pMessage);
        return;
    case WM_HOTKEY:
        fTray->HotKey(static_cast<int>(pMessage.WParam));
        return;
    case WM_SYSCOMMAND: {
        if (fTray->SystemCommand(pMessage.WParam))
            return;
        // Back from the minimised state, the window is laid out again once the system has restored it.
        const bool restoring = (pMessage.WParam & 0xFFF0) == SC_RESTORE && IsIconic(Handle());
        TZUBForm::WndProc(pMessage);
        if (restoring)
            AdjustLayout();
        return;
    }
    case WM_QUERYENDSESSION:
        ExitApplication();
        pMessage.Result = TRUE;
        return;
    default:
        break;
    }
    TZUBForm::WndProc(pMessage);
}

bool TMainForm::PreTranslateMessage(MSG& pMessage)
{
    if ((pMessage.message == WM_KEYDOWN || pMessage.message == WM_KEYUP) && fSearchTask) {
        const HWND box = fControls.SearchComboBox->HandleIfAllocated();
        if (box && (pMessage.hwnd == box || GetParent(pMessage.hwnd) == box)) {
            if (pMessage.message == WM_KEYDOWN)
                fSearchTask->SearchBoxKeyDown();
            else
                fSearchTask->SearchBoxKeyUp(static_cast<WORD>(pMessage.wParam), KeyboardShiftState());
        }
    }
    return TZUBForm::PreTranslateMessage(pMessage);
}

bool TMainForm::KeyDown(WORD& pKey, TShiftState pShift)
{
    if (fCommands->KeyDown(pKey, pShift))
        return true;
    return TZUBForm::KeyDown(pKey, pShift);
}

void TMainForm::BrowseForFolder()
{
    const int selected = fDriveListView->SelectedDrive();
    wchar_t system[MAX_PATH] = L"C:\\";
    GetSystemWindowsDirectoryW(system, MAX_PATH);
    const std::wstring start = selected >= 0 ? fDriveListView->DrivePath(selected) : std::wstring(system, 3);
    TZubBrowseForFolder dialog(this);
    dialog.SetTitle(MainFormTexts::cBrowseTitle);
    dialog.SetWindowTitle(MainFormTexts::cBrowseTitle);
    dialog.SetPath(start);
    if (dialog.Execute(Handle()) && !dialog.Path().empty())
        fSearchTask->ApplyChosenFolder(dialog.Path());
}

void TMainForm::CopyData(TMessage& pMessage)
{
    // A lower-rights sender may hand anything: the reader takes only a well-formed record, and no further than it
    // says.
    const std::optional<std::wstring> text = ReceiveCommandLine(ClassName(), pMessage.LParam);
    if (!text)
        return;
    pMessage.Result = 1;
    // The window exists before its creation steps have run, and a call that waits on another process (the tray
    // icon's) takes sent messages meanwhile: a record that comes before the first show has ended waits for its end,
    // and one that comes after such a record, after that one.
    if (!fLoadingFinished || !fHandedOver.empty()) {
        fHandedOver.push_back(*text);
        return;
    }
    // The rows of a search are being added or removed, which answers sent messages between the steps: a new search
    // must not start in the middle.
    if (fResults && (fResults->Filling() || fResults->Clearing())) {
        fHandedOver.push_back(*text);
        PostMessageW(Handle(), cApplyHandOvers, 0, 0);
        return;
    }
    ApplyHandOver(*text);
}

void TMainForm::ApplyHandOver(const std::wstring& pText)
{
    fTray->RestoreFromTray(false);
    AddParamsToSearchPattern(pText, TWindowState::Normal);
}

} // namespace zub
