// The program's one main window: the search box on top, the result list in the middle, the drive list below it and
// the status bar. It owns the presenters of the drive list and the results and the search task, and hands the
// commands, the tray icon with the hot key, and the sizes of its parts to collaborators of their own.
#pragma once

#include "app/DriveListBinding.h"
#include "app/DriveListPresenter.h"
#include "app/MainFormLayout.h"
#include "app/MainFormResults.h"
#include "app/SearchTask.h"
#include "platform/widgets/NotifyArea.h"
#include "ui/ZUBForm.h"

#include <memory>
#include <string>
#include <vector>

namespace zub {

class TGlobalOptions;
class TMainCommands;
class TMainFormTray;
class TMftImages;
class TMftImageSearch;

/// Main thread only. Made by the start-up road with the command line it works with.
class TMainForm : public TZUBForm {
public:
    static constexpr std::wstring_view cClassName = L"TMainForm";
    static constexpr int cHelpContext = 10;

    /// pCommandLine: the switches of this start (the hand-over text of an elevated relaunch, else the process's
    /// own command line).
    explicit TMainForm(std::wstring pCommandLine = {}, INotifyArea& pNotifyArea = SystemNotifyArea());
    ~TMainForm() override;
    std::wstring_view ClassName() const noexcept override { return cClassName; }

    TMainFormControls& Controls() noexcept { return fControls; }
    TMainFormLayout& Layout() noexcept { return fLayout; }
    TSearchTask& SearchTask() { return *fSearchTask; }
    TDriveListPresenter& DriveListPresenter() { return *fDriveListPresenter; }
    /// The drive list as the presenter sees it.
    TDriveListBinding& DriveListView() noexcept { return *fDriveListView; }
    IMainFormResults& Results() { return *fResults; }
    TMainCommands& Commands() { return *fCommands; }
    TMainFormTray& Tray() { return *fTray; }
    TGlobalOptions& Options() noexcept { return fOptions; }
    const std::wstring& CommandLine() const noexcept { return fCommandLine; }
    bool LoadingFinished() const noexcept { return fLoadingFinished; }
    bool HasSwitch(std::wstring_view pSwitch) const;

    /// The creation steps: the hot key each time, the rest once.
    void InitializeMainForm();
    void LoadSettings();
    void SaveSettings();
    /// The pictures at the window's resolution, then the sizes of its parts.
    void AdjustLayout();
    /// Shows or hides the drive panel and keeps the option.
    void SetShowDrivesPanel(bool pVisible);
    /// The drive-panel action follows the list's rows and ticks.
    void UpdateDrivesPanelAction();
    /// A folder of "/LIMITTODIR" in pCommandLine becomes the search; pState is how to show the window.
    void AddParamsToSearchPattern(const std::wstring& pCommandLine, TWindowState pState);
    /// The exit command: placement, close steps, messages, then the end of the program.
    void ExitApplication();
    /// The browse button: a folder chosen from the selected drive (else the system drive) becomes the search.
    void BrowseForFolder();
    /// Status panel 1.
    void SetStatusBarFilterStatus(const std::wstring& pText);
    void ParseCommandLine() override;
    bool PreTranslateMessage(MSG& pMessage) override;
    void ShowHint(TWidget& pSender) override;
    bool CloseQuery() override;

protected:
    void CreateParams(TCreateParams& pParams) override;
    void DoCreate() override;
    void DoShow() override;
    void DoClose(TCloseAction& pAction) override;
    void WndProc(TMessage& pMessage) override;
    bool KeyDown(WORD& pKey, TShiftState pShift) override;

private:
    void FirstShow();
    void ForceForeground();
    void FormClose();
    void WireControls();
    void DriveListAddItem(TDriveListRow& pItem, bool& pCanAdd);
    void DriveListCheckStateChanged(const std::wstring& pPath, bool pChecked);
    void ApplyIncludeOption(bool pFiles, bool pChecked);
    void ExcludeFilterSwitched();
    void CopyData(TMessage& pMessage);
    /// A command line a second start handed over: the window comes back and its folder becomes the search.
    void ApplyHandOver(const std::wstring& pText);

    TGlobalOptions& fOptions;
    TMftImages& fImages;
    TMftImageSearch& fSearch;
    TMainFormControls fControls;
    TMainFormLayout fLayout{*this, fControls};
    /// Made right after the controls, before anything that adds a drive.
    std::unique_ptr<TDriveListBinding> fDriveListView;
    std::unique_ptr<IMainFormResults> fResults;
    std::unique_ptr<TDriveListPresenter> fDriveListPresenter;
    std::unique_ptr<TSearchTask> fSearchTask;
    std::unique_ptr<TMainCommands> fCommands;
    std::unique_ptr<TMainFormTray> fTray;
    std::wstring fCommandLine;
    /// Command lines handed over before the first show or while the rows are added or removed, applied after.
    std::vector<std::wstring> fHandedOver;
    /// Expires with the window: the listeners it leaves with the collections see that it has gone.
    std::shared_ptr<bool> fAlive = std::make_shared<bool>(true);
    bool fInitialized = false;
    bool fLoadingFinished = false;
    bool fIsLimitToDirUsed = false;
    bool fSettingOptionBoxes = false;
    bool fClosed = false;
};

} // namespace zub
