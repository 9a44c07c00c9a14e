#include "app/MainCommands.h"

#include "app/AboutBox.h"
#include "app/ExcludePatternOptionForm.h"
#include "app/MainForm.h"
#include "app/MainFormTexts.h"
#include "app/ToolBarImages.h"
#include "app/TrayIcon.h"
#include "app/export/TreePrint.h"
#include "app/export/TreeSaveAction.h"
#include "foundation/core/OsFlags.h"
#include "foundation/drives/RegUtils.h"
#include "foundation/files/Files.h"
#include "foundation/messages/Debug.h"
#include "foundation/text/DateUtils.h"
#include "foundation/text/Path.h"
#include "ntfs/index/MftImages.h"
#include "platform/runtime/Clipboard.h"
#include "platform/runtime/CommandLine.h"
#include "platform/runtime/Exception.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/FormatSettings.h"
#include "platform/runtime/MainThread.h"
#include "platform/runtime/TextCase.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/Dialogs.h"
#include "settings/GlobalOptions.h"
#include "system/CheckForUpdateAction.h"
#include "system/ShellRoutines.h"
#include "system/SkipUACTask.h"
#include "ui/ControlRoutines.h"
#include "ui/PrintJob.h"

namespace zub {

namespace {

using TTexts = const wchar_t*;
constexpr TTexts cSortCaptions[] = {L"&Name",        L"&Path",          L"&Size",      L"&Last Change",
                                    L"Last &Access", L"&Creation Date", L"&File Type", L"A&ttributes",
                                    L"&Hardlinks",   L"File &Version"};
constexpr TTexts cShortcutCaptions[] = {L"&Ctrl+U", L"&Alt+Shift+U", L"C&trl+Shift+U", L"&Win+Shift+U", L"&None"};
constexpr TTexts cDateCaptions[] = {L"Show &Date", L"Show Date with Time (&short)", L"Show Date with Time (&long)"};
constexpr TDateFormat cDateFormats[] = {TDateFormat::dfDate, TDateFormat::dfDateTimeShort, TDateFormat::dfDateTimeLong};
constexpr struct {
    TTexts Caption;
    TSizeUnit Unit;
    WORD Key;
} cUnits[] = {
    {L"Values in &Bytes", TSizeUnit::suByte, 'B'}, {L"Values in &KB", TSizeUnit::suKilo, 'K'},
    {L"Values in &MB", TSizeUnit::suMega, 'M'},    {L"Values in &GB", TSizeUnit::suGiga, 'G'},
    {L"&Automatic Unit", TSizeUnit::suAuto, 'I'},
};

/// The pictures of the actions whose picture does not follow their state.
constexpr struct {
    const wchar_t* Action;
    TToolBarImage Image;
} cActionImages[] = {
    {L"SaveSearchResults", TToolBarImage::Save},
    {L"CopySearchResultsToClipBoard", TToolBarImage::CopyList},
    {L"PrintSearchResults", TToolBarImage::Print},
    {L"FilePrintSetup", TToolBarImage::PrintSetup},
    {L"StdActionExit", TToolBarImage::Exit},
    {L"CopySearchResultsAction", TToolBarImage::Copy},
    {L"CutSearchResultsAction", TToolBarImage::Cut},
    {L"SelectAllSearchResultsAction", TToolBarImage::SelectAll},
    {L"InvertSelectionAction", TToolBarImage::InvertSelection},
    {L"RefreshResultsAction", TToolBarImage::Refresh},
    {L"RefreshIndexAction", TToolBarImage::Rescan},
    {L"OpenInExplorerAction", TToolBarImage::OpenFolder},
    {L"CopyPathToClipboardAction", TToolBarImage::CopyPath},
    {L"RenameItemAction", TToolBarImage::Rename},
    {L"HelpAction", TToolBarImage::Help},
    {L"CheckForUpdateAction", TToolBarImage::Update},
    {L"ShowDrivesPanelAction", TToolBarImage::DriveList},
};

bool DescendingFirst(int pColumn)
{
    return pColumn == 2 || pColumn == 3 || pColumn == 4 || pColumn == 5 || pColumn == 8;
}

TShortCut Ctrl(WORD pKey, bool pShift = false)
{
    return ShortCut(pKey, static_cast<TShiftState>(TShift::Ctrl) | (pShift ? TShiftState(TShift::Shift) : 0));
}

} // namespace

TMainCommands::TMainCommands(TMainForm& pForm, TCommandServices pServices)
    : fForm(pForm), fOptions(pForm.Options()), fServices(std::move(pServices)),
      fUpdateDateTimeMenuTimer([this] { UpdateDateTimeMenu(); }, 1000, true)
{
    CreateActions();
    for (const auto& [name, image] : cActionImages)
        Action(name).SetImageIndex(ImageIndex(image));
    ScaleImages();
    CreateMenus();
    fForm.AddActionList(fActions);
}

void TMainCommands::ScaleImages()
{
    const int size = ToolBarImageSize(fForm.CurrentPpi());
    if (fToolBarImages.Count() == static_cast<int>(TToolBarImage::Count) && fToolBarImages.Width() == size)
        return;
    FillToolBarImages(fToolBarImages, size);
    fForm.Controls().MainMenuBar->Rebuild();
    TMainFormControls& c = fForm.Controls();
    c.IncludeFilesImage->SetPicture(ToolBarIconPicture(TToolBarImage::FilesOn, size));
    c.IncludeFoldersImage->SetPicture(ToolBarIconPicture(TToolBarImage::FoldersOn, size));
    c.ExcludeFilterImage->SetPicture(ToolBarIconPicture(TToolBarImage::FilterOn, size));
}

TMainCommands::~TMainCommands()
{
    // What the elevation task's thread uses ends with the program: it ends first. The system's tool is stopped after
    // its time, so this wait is bounded.
    if (fElevationTaskThread.joinable())
        fElevationTaskThread.join();
    fAlive.reset();
    TMainThread::RemoveQueued(this);
    fForm.RemoveActionList(fActions);
}

TAction& TMainCommands::Add(std::wstring pName, std::wstring pCaption, TShortCut pShortCut,
                            std::function<void(TAction&)> pExecute, std::function<void(TAction&)> pUpdate)
{
    TAction& action = fActions.Add<TAction>(std::move(pCaption), pShortCut);
    action.SetName(std::move(pName));
    if (pExecute)
        action.SetOnExecute([&action, execute = std::move(pExecute)](TBasicAction&) { execute(action); });
    if (pUpdate)
        action.SetOnUpdate([&action, update = std::move(pUpdate)](TBasicAction&) { update(action); });
    return action;
}

TAction& TMainCommands::Action(std::wstring_view pName) const
{
    if (auto* action = dynamic_cast<TAction*>(fActions.FindByName(pName)))
        return *action;
    throw EException(L"No action " + std::wstring(pName));
}

void TMainCommands::CreateActions()
{
    TMainForm& form = fForm;
    TGlobalOptions& options = fOptions;
    const auto hasRows = [&form](TAction& pAction) { pAction.SetEnabled(form.Results().RowCount() > 0); };
    const auto hasSelection = [&form](TAction& pAction) { pAction.SetEnabled(form.Results().SelectedCount() > 0); };

    CreateListActions();
    Add(
        L"FilePrintSetup", L"Print Set&up...", 0,
        [this, &form](TAction&) { TPrinterSetupDialog(fPrintAction->Dialog()).Execute(form.Handle()); },
        [](TAction& pAction) { pAction.SetEnabled(PrinterAvailable(false)); });
    Add(L"StdActionExit", L"E&xit", 0, [&form](TAction&) { form.ExitApplication(); });
    Add(
        L"SelectAllSearchResultsAction", L"Select &All", 0,
        [&form](TAction&) {
            form.Results().Control().SetFocus();
            form.Results().SelectAll();
        },
        hasRows);
    Add(
        L"InvertSelectionAction", L"&Invert Selection", 0,
        [&form](TAction&) {
            form.Results().InvertSelection();
            form.Results().Control().SetFocus();
        },
        hasRows);
    for (const auto& unit : cUnits) {
        TAction& action = Add(std::wstring(), unit.Caption, Ctrl(unit.Key),
                              [this, unit = unit.Unit](TAction&) { ChangeSizeUnit(unit); });
        action.SetGroupIndex(1);
        action.SetOnUpdate(
            [&action, &options, unit = unit.Unit](TBasicAction&) { action.SetChecked(options.SizeUnit() == unit); });
    }
    for (int tag = 0; tag < 3; ++tag) {
        TAction& action = Add(
            std::wstring(), cDateCaptions[tag], 0, [this, tag](TAction&) { SetDateFormat(tag); },
            [&options, tag](TAction& pAction) { pAction.SetChecked(options.DateTimeFormat() == cDateFormats[tag]); });
        action.SetTag(tag);
        fDateActions[tag] = &action;
    }
    Add(
        L"ShowOptionsToolbarAction", L"Show", 0,
        [&form, &options](TAction&) {
            options.SetShowOptionsToolbar(!options.ShowOptionsToolbar());
            form.Controls().OptionsPanel->SetVisible(options.ShowOptionsToolbar());
        },
        [&options](TAction& pAction) { pAction.SetChecked(options.ShowOptionsToolbar()); });
    Add(L"ResetToolbarsAction", L"Reset", 0, [&form, &options](TAction&) {
        options.SetShowOptionsToolbar(true);
        TMainFormControls& c = form.Controls();
        c.OptionsPanel->SetVisible(true);
        const TWidget* order[] = {c.MainMenuBar, c.SearchInputPanel, c.OptionsPanel};
        for (int band = 0; band < 3; ++band) {
            const int at = c.CoolBar->IndexOfControl(order[band]->Name());
            if (at >= 0 && at != band)
                c.CoolBar->MoveBand(at, band);
            c.CoolBar->SetBandBreak(band, true);
        }
        form.Layout().AdjustCoolBarBands();
    });
    Add(L"ShowDrivesPanelAction", L"Drive &List", Ctrl('D'),
        [&form](TAction&) { form.SetShowDrivesPanel(!form.Controls().DriveListPanel->Visible()); });
    for (int column = 0; column < 10; ++column)
        Add(
            std::wstring(), cSortCaptions[column], 0, [this, column](TAction&) { SortByColumn(column); },
            [&form, column](TAction& pAction) {
                pAction.SetChecked(form.Results().SortColumn() == column);
                // A hidden column is no choice to sort by.
                pAction.SetVisible(form.Controls().ResultTree->Columns()[static_cast<size_t>(column)].Visible);
            })
            .SetTag(column);
    Add(
        L"SortAscendingAction", L"Asc&ending", 0, [this](TAction&) { SetSortDirection(0); },
        [&form](TAction& pAction) {
            const auto& list = *form.Controls().ResultTree;
            pAction.SetChecked(list.SortColumn() >= 0 && list.SortDirection() == TSortDirection::sdAscending);
        });
    Add(
        L"SortDescendingAction", L"&Descending", 0, [this](TAction&) { SetSortDirection(1); },
        [&form](TAction& pAction) {
            const auto& list = *form.Controls().ResultTree;
            pAction.SetChecked(list.SortColumn() >= 0 && list.SortDirection() == TSortDirection::sdDescending);
        });
    Add(
        L"AutoSortAction", L"Always Sort &Results", 0,
        [&form, &options](TAction&) {
            options.SetAutoSort(!options.AutoSort());
            if (options.AutoSort())
                form.Controls().ResultTree->SortTree();
        },
        [&options](TAction& pAction) {
            pAction.SetChecked(options.AutoSort());
            pAction.SetImageIndex(ImageIndex(options.AutoSort() ? TToolBarImage::SortOn : TToolBarImage::SortOff));
        });
    Add(L"RefreshResultsAction", L"&Refresh Results", ShortCut(VK_F5, 0),
        [&form](TAction&) { form.SearchTask().RequestSearch(); });
    Add(L"RefreshIndexAction", L"Rescan &MFT", Ctrl(VK_F5), [this](TAction&) { RescanMft(); });
    Add(
        L"IncludeFilesAction", L"I&nclude Files", 0,
        [this, &options](TAction&) { SetIncludeOption(true, !options.IncludeFiles()); },
        [&options](TAction& pAction) {
            pAction.SetChecked(options.IncludeFiles());
            pAction.SetImageIndex(
                ImageIndex(options.IncludeFiles() ? TToolBarImage::FilesOn : TToolBarImage::FilesOff));
        });
    Add(
        L"IncludeFoldersAction", L"&Include Folders", 0,
        [this, &options](TAction&) { SetIncludeOption(false, !options.IncludeFolders()); },
        [&options](TAction& pAction) {
            pAction.SetChecked(options.IncludeFolders());
            pAction.SetImageIndex(
                ImageIndex(options.IncludeFolders() ? TToolBarImage::FoldersOn : TToolBarImage::FoldersOff));
        });
    Add(
        L"OpenPatternManagerAction", L"&Exclude Filter...", 0, [this](TAction&) { OpenExcludeFilterDialog(); },
        [&options](TAction& pAction) {
            pAction.SetChecked(options.UseExcludeFilter());
            pAction.SetImageIndex(
                ImageIndex(options.UseExcludeFilter() ? TToolBarImage::FilterOn : TToolBarImage::FilterOff));
        });
    Add(
        L"EnableAutoComplete", L"&Autocomplete Patterns", 0,
        [&form, &options](TAction&) {
            options.SetAutoCompleteEnabled(!options.AutoCompleteEnabled());
            form.Controls().SearchComboBox->SetAutoComplete(options.AutoCompleteEnabled());
        },
        [&options](TAction& pAction) { pAction.SetChecked(options.AutoCompleteEnabled()); });
    Add(
        L"EnableHistory", L"&Save Recently Used Patterns", 0,
        [&form, &options](TAction&) {
            options.SetHistoryEnabled(!options.HistoryEnabled());
            if (options.HistoryEnabled())
                form.SearchTask().AddSearchHistory(form.Controls().SearchComboBox->Text());
            else
                form.SearchTask().ClearSearchHistory();
        },
        [&options](TAction& pAction) { pAction.SetChecked(options.HistoryEnabled()); });
    Add(
        L"ShowStartContextMenuEntry", L"Start &Brisklocate", 0,
        [this](TAction&) { ToggleExplorerEntry(TGlobalOptions::cStartEntry); },
        [this](TAction& pAction) { pAction.SetChecked(fServices.ExplorerEntryExists(TGlobalOptions::cStartEntry)); });
    Add(
        L"ShowSearchContextMenuEntry", L"&Search with Brisklocate", 0,
        [this](TAction&) { ToggleExplorerEntry(TGlobalOptions::cSearchFolderEntry); },
        [this](TAction& pAction) {
            pAction.SetChecked(fServices.ExplorerEntryExists(TGlobalOptions::cSearchFolderEntry));
        });
    Add(
        L"SkipUACAction", L"Skip User Account Control &Warning", 0, [this](TAction&) { ToggleElevationTask(); },
        [this](TAction& pAction) {
            const bool available =
                fServices.SetElevationTask && fServices.ElevationTaskAvailable && fServices.ElevationTaskAvailable();
            pAction.SetEnabled(available && !fElevationTaskBusy);
            pAction.SetChecked(available && ElevationTaskExists());
        });
    Add(
        L"AutoStartAction", L"&Launch at Windows Startup", 0, [this](TAction&) { ToggleAutoStart(); },
        [this](TAction& pAction) { pAction.SetChecked(fServices.AutoStartExists()); });
    Add(
        L"RunAsTrayIconAction", L"&Minimize to a System &Tray Icon", 0,
        [&form](TAction&) { form.Tray().ToggleRunAsTrayIcon(); },
        [&form](TAction& pAction) { pAction.SetChecked(form.Tray().TrayMode()); });
    Add(
        L"MinimizeOnOpenFile", L"Minimize on &Double Click", 0,
        [&options](TAction&) { options.SetMinimizeOnOpen(!options.MinimizeOnOpen()); },
        [&options](TAction& pAction) { pAction.SetChecked(options.MinimizeOnOpen()); });
    Add(
        L"AutoCheckDrives", L"&Auto-Check new drives", 0,
        [&options](TAction&) { options.SetAutoCheckDrives(!options.AutoCheckDrives()); },
        [&options](TAction& pAction) { pAction.SetChecked(options.AutoCheckDrives()); });
    for (int choice = 0; choice <= TMainFormTray::cNoHotKey; ++choice) {
        TAction& action = Add(
            std::wstring(), cShortcutCaptions[choice], 0,
            [&form, choice](TAction&) { form.Tray().RegisterShortcut(choice); },
            [&options, choice](TAction& pAction) { pAction.SetChecked(options.ActivateShortcut() == choice); });
        action.SetTag(choice);
        action.SetGroupIndex(2);
    }
    Add(
        L"OpenInExplorerAction", L"&Open Containing Folder", Ctrl('O'),
        [&form](TAction&) {
            for (const std::wstring& path : form.Results().SelectedPaths())
                SelectInWindowsExplorer(path);
        },
        hasSelection);
    Add(
        L"CopyPathToClipboardAction", L"Copy &Full Path to Clipboard", 0,
        [&form](TAction&) {
            std::wstring text;
            for (const std::wstring& path : form.Results().SelectedPaths())
                text += (text.empty() ? L"" : L"\r\n") + path;
            Clipboard().SetText(text);
        },
        hasSelection);
    Add(L"TrayIconShowHideAction", L"Minimize Brisklocate", 0, [&form](TAction&) { form.Tray().ToggleMainWindow(); });
    Add(L"DriveListCheckAllAction", L"Check all", 0, [&form](TAction&) { form.Controls().DriveList->CheckAll(); });
    Add(L"BrowseForFolder", L"...", 0, [&form](TAction&) { form.BrowseForFolder(); });
    Add(L"HelpAction", L"&Help", ShortCut(VK_F1, 0), [&form](TAction&) { form.ShowHelp(form); });
    fActions.Add<TCheckForUpdateAction>().SetName(L"CheckForUpdateAction");
    auto& about = fActions.Add<TAboutAction>();
    about.SetName(L"AboutAction");
    TAboutAction::ConfigureForMainWindow(about);
    Add(
        L"CopySearchResultsAction", L"&Copy", 0, [&form](TAction&) { form.Results().InvokeCopySearchResults(); },
        hasSelection);
    Add(
        L"CutSearchResultsAction", L"Cu&t", 0, [&form](TAction&) { form.Results().InvokeCutSearchResults(); },
        hasSelection);
    Add(L"RenameItemAction", L"&Rename", 0, [&form](TAction&) { form.Results().RenameItem(); });
}

std::wstring SaveSeparator(std::wstring_view pFileName, const TMediaOptions& pMedia)
{
    const auto endsWith = [pFileName](std::wstring_view pExtension) {
        return pFileName.size() >= pExtension.size() &&
               SameText(pFileName.substr(pFileName.size() - pExtension.size()), pExtension);
    };
    if (endsWith(L".txt"))
        return pMedia.Settings(TMediaType::cmText).ListSeparator();
    if (endsWith(L".csv")) {
        const std::wstring separator = pMedia.Settings(TMediaType::cmCSV).ListSeparator();
        const std::wstring decimal(1, TFormatSettings::FromLocale().DecimalSeparator);
        return separator == decimal ? L";" : separator;
    }
    return {};
}

void TMainCommands::CreateListActions()
{
    TMainForm& form = fForm;
    TVirtualStringTree* list = form.Controls().ResultTree;
    auto& save = fActions.Add<TVirtualStringTreeSave>();
    save.SetName(L"SaveSearchResults");
    save.SetCaption(L"&Save List...");
    save.SetShortCut(Ctrl('S'));
    save.SetTree(list);
    save.SetSelectedOnly(true);
    save.OnFileNameSelected = [this](TVirtualStringTreeSave& pSender, std::wstring& pFileName) {
        if (TMediaOptions* media = fOptions.Media())
            if (std::wstring separator = SaveSeparator(pFileName, *media); !separator.empty())
                pSender.SetSeparator(std::move(separator));
    };
    auto& copy = fActions.Add<TVirtualStringTreeCopy>();
    copy.SetName(L"CopySearchResultsToClipBoard");
    copy.SetCaption(L"&Copy List to Clipboard");
    copy.SetShortCut(Ctrl('C', true));
    copy.SetTree(list);
    copy.SetSelectedOnly(true);
    auto& print = fActions.Add<TVirtualStringTreePrintAction>();
    print.SetName(L"PrintSearchResults");
    print.SetCaption(L"&Print List...");
    print.SetShortCut(Ctrl('P'));
    print.SetTree(list);
    print.OnBeforePrint = [&form](TVirtualStringTreeCustomPrintAction& pSender, TVirtualStringTree*) {
        pSender.SetHeaderLine(Application().Title() + L" : " + form.Controls().SearchComboBox->Text());
    };
    fPrintAction = &print;
}

void TMainCommands::CreateMenus()
{
    TMenuItem& bar = fForm.Controls().MainMenuBar->Items();
    const auto item = [this](TMenuItem& pMenu, std::wstring_view pAction) -> TMenuItem& {
        TMenuItem& entry = pMenu.Add({});
        entry.SetAction(&Action(pAction));
        return entry;
    };
    const auto byCaption = [this](TMenuItem& pMenu, std::wstring_view pCaption) -> TMenuItem& {
        for (size_t index = 0; index < fActions.Count(); ++index)
            if (auto* action = dynamic_cast<TAction*>(&fActions.Action(index));
                action && action->Caption() == pCaption) {
                TMenuItem& entry = pMenu.Add({});
                entry.SetAction(action);
                return entry;
            }
        throw EException(L"No action " + std::wstring(pCaption));
    };

    TMenuItem& file = bar.Add(L"&File");
    item(file, L"SaveSearchResults");
    item(file, L"CopySearchResultsToClipBoard");
    file.AddSeparator();
    item(file, L"PrintSearchResults");
    item(file, L"FilePrintSetup");
    file.AddSeparator();
    item(file, L"StdActionExit");
    TMenuItem& edit = bar.Add(L"&Edit");
    item(edit, L"CopySearchResultsAction");
    item(edit, L"CutSearchResultsAction");
    edit.AddSeparator();
    item(edit, L"SelectAllSearchResultsAction");
    item(edit, L"InvertSelectionAction");
    TMenuItem& view = bar.Add(L"&View");
    for (const auto& unit : cUnits)
        byCaption(view, unit.Caption).SetRadioItem(true);
    view.AddSeparator();
    TMenuItem& dates = view.Add(L"&Date/Time Format");
    for (TTexts caption : cDateCaptions)
        byCaption(dates, caption).SetRadioItem(true);
    view.AddSeparator();
    TMenuItem& toolbar = view.Add(L"&Options Toolbar");
    item(toolbar, L"ShowOptionsToolbarAction").SetCaption(L"&Show");
    item(toolbar, L"ResetToolbarsAction").SetCaption(L"&Reset");
    item(view, L"ShowDrivesPanelAction");
    TMenuItem& sort = bar.Add(L"Sort &by");
    for (TTexts caption : cSortCaptions)
        byCaption(sort, caption);
    sort.AddSeparator();
    item(sort, L"SortAscendingAction");
    item(sort, L"SortDescendingAction");
    sort.AddSeparator();
    item(sort, L"AutoSortAction");
    TMenuItem& search = bar.Add(L"&Search");
    item(search, L"RefreshResultsAction");
    item(search, L"RefreshIndexAction");
    search.AddSeparator();
    item(search, L"IncludeFilesAction");
    item(search, L"IncludeFoldersAction");
    item(search, L"OpenPatternManagerAction");
    TMenuItem& options = bar.Add(L"&Options");
    TMenuItem& field = options.Add(L"&Search Field");
    item(field, L"EnableAutoComplete");
    item(field, L"EnableHistory");
    TMenuItem& explorer = options.Add(L"&Explorer Context Menu");
    item(explorer, L"ShowStartContextMenuEntry");
    item(explorer, L"ShowSearchContextMenuEntry");
    item(options, L"SkipUACAction");
    item(options, L"AutoStartAction");
    item(options, L"RunAsTrayIconAction").SetCaption(L"&Minimize to a System Tray Icon");
    item(options, L"MinimizeOnOpenFile");
    item(options, L"AutoCheckDrives");
    TMenuItem& shortcut = options.Add(L"&Brisklocate Keyboard Shortcut");
    for (TTexts caption : cShortcutCaptions)
        byCaption(shortcut, caption).SetRadioItem(true);
    TMenuItem& help = bar.Add(L"&Help");
    item(help, L"HelpAction");
    item(help, L"CheckForUpdateAction");
    item(help, L"AboutAction");
    fForm.Controls().MainMenuBar->SetImages(&fToolBarImages);
    fForm.Controls().MainMenuBar->Rebuild();
    for (TPopupMenu* menu : {&fSearchListPopupMenu, &fDriveListPopupMenu, &fToolBarPopupMenu})
        menu->SetImages(&fToolBarImages);

    TMenuItem& list = fSearchListPopupMenu.Items();
    item(list, L"OpenInExplorerAction");
    item(list, L"CopyPathToClipboardAction");
    fRenameItemMenuItem = &item(list, L"RenameItemAction");
    fRenameItemMenuItem->SetName(L"RenameItemMenuItem");
    list.AddSeparator();
    item(list, L"SaveSearchResults");
    item(list, L"CopySearchResultsToClipBoard");
    item(list, L"PrintSearchResults");
    list.AddSeparator();
    item(list, L"RefreshResultsAction");
    item(list, L"RefreshIndexAction");
    list.AddSeparator();
    item(fDriveListPopupMenu.Items(), L"DriveListCheckAllAction");
    item(fToolBarPopupMenu.Items(), L"ShowOptionsToolbarAction").SetCaption(L"&Hide Toolbar");
    item(fToolBarPopupMenu.Items(), L"ResetToolbarsAction");
    fForm.Controls().ResultTree->SetPopupMenu(&fSearchListPopupMenu);
    fForm.Controls().DriveList->SetPopupMenu(&fDriveListPopupMenu);
    fForm.Controls().OptionsPanel->SetPopupMenu(&fToolBarPopupMenu);
    fForm.Controls().FolderBrowseButton->SetAction(&Action(L"BrowseForFolder"));
}

void TMainCommands::RegisterSettings()
{
    TMainFormControls& c = fForm.Controls();
    fOptions.RegisterObject(&c.DriveList->Header(), L"DriveList");
    fOptions.RegisterObject(c.CoolBar, L"CoolBar");
    fOptions.RegisterObject(&c.ResultTree->Header(), L"SearchResultListView.Header");
    fOptions.RegisterObject(&c.ResultTree->Header().Columns(), L"SearchResultListView.Header.Columns");
}

void TMainCommands::ApplyDisplayOptions()
{
    fOptions.SetDateTimeFormat(fOptions.DateTimeFormat());
    ChangeSizeUnit(fOptions.SizeUnit());
}

void TMainCommands::DrivesPanelShown(bool pVisible)
{
    Action(L"ShowDrivesPanelAction").SetChecked(pVisible);
}

void TMainCommands::EnableDrivesPanelAction(bool pEnabled)
{
    Action(L"ShowDrivesPanelAction").SetEnabled(pEnabled);
}

void TMainCommands::SetIncludeOption(bool pFiles, bool pChecked)
{
    if (pFiles)
        fOptions.SetIncludeFiles(pChecked);
    else
        fOptions.SetIncludeFolders(pChecked);
    // Files and folders are never both left out.
    if (!pChecked) {
        if (pFiles)
            fOptions.SetIncludeFolders(true);
        else
            fOptions.SetIncludeFiles(true);
    }
    TMainFormControls& c = fForm.Controls();
    const TNotifyEvent filesClick = c.IncludeFilesCheckBox->OnClick();
    const TNotifyEvent foldersClick = c.IncludeFoldersCheckBox->OnClick();
    c.IncludeFilesCheckBox->SetOnClick({});
    c.IncludeFoldersCheckBox->SetOnClick({});
    c.IncludeFilesCheckBox->SetChecked(fOptions.IncludeFiles());
    c.IncludeFoldersCheckBox->SetChecked(fOptions.IncludeFolders());
    c.IncludeFilesCheckBox->SetOnClick(filesClick);
    c.IncludeFoldersCheckBox->SetOnClick(foldersClick);
    fForm.SearchTask().RequestSearch();
}

void TMainCommands::ExcludeFilterSwitched()
{
    TSearchTask& task = fForm.SearchTask();
    if (fForm.LoadingFinished())
        task.StopSearch();
    const bool on = fForm.Controls().ExcludeFilterCheckbox->Checked();
    fOptions.SetUseExcludeFilter(on);
    fForm.SetStatusBarFilterStatus(on ? MainFormTexts::cFilterActive : L"");
    if (on && fOptions.ExcludePatterns().Count() == 0 && fForm.LoadingFinished() && !fExcludeDialogOpen)
        OpenExcludeFilterDialog();
    if (!fExcludeDialogOpen && fOptions.ExcludePatterns().Count() > 0) {
        if (fForm.LoadingFinished())
            task.SetSearchTask(TBrisklocateTask::csDoSearch);
        task.RunSearchTask();
    }
}

void TMainCommands::OpenExcludeFilterDialog()
{
    if (Application().Terminated() || fExcludeDialogOpen)
        return;
    fExcludeDialogOpen = true;
    TExcludePatternOptionForm dialog(fOptions, *fForm.Controls().ExcludeFilterCheckbox,
                                     [this] { fForm.SearchTask().RequestSearch(); });
    dialog.ShowModal();
    fExcludeDialogOpen = false;
}

void TMainCommands::SortByColumn(int pColumn)
{
    const TWaitCursor wait;
    TVirtualStringTree& list = *fForm.Controls().ResultTree;
    if (list.SortColumn() == pColumn) {
        list.SetSortDirection(list.SortDirection() == TSortDirection::sdAscending ? TSortDirection::sdDescending
                                                                                  : TSortDirection::sdAscending);
    } else {
        list.SetSortColumn(pColumn);
        list.SetSortDirection(DescendingFirst(pColumn) ? TSortDirection::sdDescending : TSortDirection::sdAscending);
    }
    list.SortTree();
}

void TMainCommands::SetSortDirection(int pDirection)
{
    TVirtualStringTree& list = *fForm.Controls().ResultTree;
    const TSortDirection direction = pDirection == 0 ? TSortDirection::sdAscending : TSortDirection::sdDescending;
    if (list.SortColumn() >= 0 && list.SortDirection() == direction)
        return;
    const TWaitCursor wait;
    if (list.SortColumn() < 0) {
        const std::vector<int> visible = list.VisibleColumnsInOrder();
        list.SetSortColumn(visible.empty() ? 0 : visible.front());
    }
    list.SetSortDirection(direction);
    list.SortTree();
}

void TMainCommands::ChangeSizeUnit(TSizeUnit pUnit)
{
    const TWaitCursor wait;
    switch (pUnit) {
    case TSizeUnit::suByte:
    case TSizeUnit::suKilo:
    case TSizeUnit::suMega:
    case TSizeUnit::suGiga:
    case TSizeUnit::suAuto:
        break;
    default:
        throw EException(Format(MainFormTexts::cUnknownUnit, static_cast<int>(pUnit)));
    }
    fOptions.SetSizeUnit(pUnit);
    fForm.Controls().ResultTree->Invalidate();
}

void TMainCommands::SetDateFormat(int pTag)
{
    if (pTag < 0 || pTag >= static_cast<int>(std::size(cDateFormats)))
        return;
    if (fOptions.DateTimeFormat() != cDateFormats[pTag])
        fOptions.SetDateTimeFormat(cDateFormats[pTag]);
    fForm.Controls().ResultTree->Invalidate();
}

void TMainCommands::UpdateDateTimeMenu()
{
    const TDateTime now = Now();
    for (int tag = 0; tag < 3; ++tag)
        if (fDateActions[tag])
            fDateActions[tag]->SetCaption(TDateUtils::DateTimeToString(now, cDateFormats[tag], true));
}

void TMainCommands::RescanMft()
{
    TSearchTask& task = fForm.SearchTask();
    task.StopSearch();
    fForm.Results().Clear();
    task.SetSearchTask(TBrisklocateTask::csDoImageFillBeforeSearch);
    TMftImages& images = TMftImages::GetInstance();
    struct TRun {
        TSearchTask& Task;
        ~TRun() { Task.RunSearchTask(); }
    } runAtTheEnd{task};
    std::vector<std::wstring> drives;
    for (const IMftImageRef& image : images.Images())
        drives.push_back(image->GetDriveName());
    for (const std::wstring& drive : drives)
        images.Remove(drive);
    for (const std::wstring& drive : drives)
        images.Add(drive, true);
}

bool TMainCommands::KeyDown(WORD pKey, TShiftState pShift)
{
    TDebug::Write(L"<" + std::wstring(TMainForm::cClassName) + L".MainFormEventOnKeyDown: <Char>" +
                  std::wstring(1, static_cast<wchar_t>(pKey)) + L"<Value>" + std::to_wstring(pKey) + L">");
    TMainFormControls& c = fForm.Controls();
    if (pKey == 'A' && pShift == static_cast<TShiftState>(TShift::Ctrl)) {
        if (c.SearchComboBox->Focused() || GetParent(GetFocus()) == c.SearchComboBox->HandleIfAllocated())
            fForm.SearchTask().SelectSearchText(0, static_cast<int>(c.SearchComboBox->Text().size()));
        else
            fForm.Results().SelectAll();
        return true;
    }
    if (pKey == VK_F3 && pShift == 0) {
        c.SearchComboBox->SetFocus();
        return true;
    }
    return false;
}

} // namespace zub
