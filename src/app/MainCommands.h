// The commands of the main window: its actions with their update handlers, the menu bar and the pop-up menus, the
// keys the window answers itself, sorting, size units and date formats, the include and exclude options, the
// Explorer entries, auto-start, the elevation task and the rescan of the volume images.
#pragma once

#include "app/CoolBar.h"
#include "app/ToolBarImages.h"
#include "platform/runtime/Timer.h"
#include "platform/widgets/Action.h"
#include "platform/widgets/PopupMenu.h"

#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace zub {

class TMainForm;
class TMediaOptions;
class TVirtualStringTreePrintAction;
class TGlobalOptions;
enum class TSizeUnit : uint8_t;

/// What the commands ask of the system beyond the window; tests put their own answers in.
struct TCommandServices {
    /// The elevation task of this user exists; creating or deleting it. SetElevationTask is called on a thread of
    /// its own, and may take as long as the system's tool does.
    std::function<bool()> ElevationTaskExists;
    std::function<void(bool pCreate)> SetElevationTask;
    std::function<bool()> AutoStartExists;
    std::function<void(bool pCreate)> SetAutoStart;
    std::function<bool(std::wstring_view pEntry)> ExplorerEntryExists;
    std::function<void(bool pCreate, std::wstring_view pEntry)> SetExplorerEntry;
    /// Whether the system has the elevation task at all (Vista and later).
    std::function<bool()> ElevationTaskAvailable;
    static TCommandServices System();
};

/// The separator of a list saved to pFileName: that of text files for ".txt", that of CSV files for ".csv" (";"
/// where it equals the locale's decimal separator); empty for other files, which keep the action's own.
std::wstring SaveSeparator(std::wstring_view pFileName, const TMediaOptions& pMedia);

/// Main thread only.
class TMainCommands {
public:
    explicit TMainCommands(TMainForm& pForm, TCommandServices pServices = TCommandServices::System());
    TMainCommands(const TMainCommands&) = delete;
    TMainCommands& operator=(const TMainCommands&) = delete;
    ~TMainCommands();

    TActionList& Actions() noexcept { return fActions; }
    /// The start-up installs the services that live above the window here.
    TCommandServices& Services() noexcept { return fServices; }
    /// The action of that name; raises when there is none.
    TAction& Action(std::wstring_view pName) const;
    TPopupMenu& SearchListPopupMenu() noexcept { return fSearchListPopupMenu; }
    TPopupMenu& DriveListPopupMenu() noexcept { return fDriveListPopupMenu; }
    TPopupMenu& ToolBarPopupMenu() noexcept { return fToolBarPopupMenu; }
    /// The result list's own "&Rename", which the list's menu disables where there is nothing to rename.
    TMenuItem* RenameItemMenuItem() const noexcept { return fRenameItemMenuItem; }
    /// The pictures of the actions and menus (ToolBarImages), at the size of the window's resolution.
    const TZubImageList& ToolBarImages() const noexcept { return fToolBarImages; }
    /// Draws the pictures again when the window's resolution asks for another size.
    void ScaleImages();

    /// The settings objects of the controls, registered with the options and read at once.
    void RegisterSettings();
    /// Date format and size unit from the options.
    void ApplyDisplayOptions();
    bool ElevationTaskExists() const;
    void DrivesPanelShown(bool pVisible);
    void EnableDrivesPanelAction(bool pEnabled);

    /// Files or folders switched; the other kind comes on when both would be off. Searches again.
    void SetIncludeOption(bool pFiles, bool pChecked);
    /// The check box "Use" changed.
    void ExcludeFilterSwitched();
    void OpenExcludeFilterDialog();
    /// Sorts by a column: a new column takes its first direction, the current one flips.
    void SortByColumn(int pColumn);
    /// 0 ascending, 1 descending.
    void SetSortDirection(int pDirection);
    void ChangeSizeUnit(TSizeUnit pUnit);
    void SetDateFormat(int pTag);
    /// Drops every image and fills each again, then searches.
    void RescanMft();
    void ToggleExplorerEntry(std::wstring_view pEntry);
    /// Creates the elevation task when it is missing, else deletes it, on a thread of its own; until the tool has
    /// ended the action is disabled.
    void ToggleElevationTask();
    bool ElevationTaskBusy() const noexcept { return fElevationTaskBusy; }
    void ToggleAutoStart();
    /// The window's own keys; true when taken.
    bool KeyDown(WORD pKey, TShiftState pShift);
    /// The captions of the date items show the current date and time in each format.
    void UpdateDateTimeMenu();

private:
    TAction& Add(std::wstring pName, std::wstring pCaption, TShortCut pShortCut,
                 std::function<void(TAction& pAction)> pExecute, std::function<void(TAction& pAction)> pUpdate = {});
    void CreateActions();
    /// Save, copy and print of the result list.
    void CreateListActions();
    void CreateMenus();
    void ElevationTaskChanged();

    TMainForm& fForm;
    TGlobalOptions& fOptions;
    TCommandServices fServices;
    TActionList fActions;
    TZubImageList fToolBarImages;
    TPopupMenu fSearchListPopupMenu;
    TPopupMenu fDriveListPopupMenu;
    TPopupMenu fToolBarPopupMenu;
    TTimer fUpdateDateTimeMenuTimer;
    TAction* fDateActions[3] = {};
    TVirtualStringTreePrintAction* fPrintAction = nullptr;
    TMenuItem* fRenameItemMenuItem = nullptr;
    bool fExcludeDialogOpen = false;
    bool fElevationTaskBusy = false;
    /// Creates or deletes the elevation task; joined before the next one and when the commands go.
    std::thread fElevationTaskThread;
    /// Expires with the commands: what the elevation task's thread queues afterwards does nothing.
    std::shared_ptr<bool> fAlive = std::make_shared<bool>(true);
};

} // namespace zub
