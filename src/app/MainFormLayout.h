// The controls of the main window and the rules that size them: the cool bar's bands, the status panels and the
// progress bar over the status bar, all scaled to the screen's resolution.
#pragma once

#include "app/AdvertBanner.h"
#include "app/CoolBar.h"
#include "platform/widgets/CommonControls.h"
#include "platform/widgets/Containers.h"
#include "platform/widgets/Image.h"
#include "platform/widgets/MenuBar.h"
#include "platform/widgets/StdControls.h"
#include "platform/widgets/VirtualStringTree.h"
#include "shell/controls/DriveList.h"
#include "ui/ComboBox.h"
#include "ui/progress/ProgressControls.h"

namespace zub {

class TForm;
class THierachicalObjectResultList;

/// The main window's controls, made in their places by Build; all are owned by the form.
struct TMainFormControls {
    TZubCoolBar* CoolBar = nullptr;
    TMenuBar* MainMenuBar = nullptr;
    TPanel* SearchInputPanel = nullptr;
    TLabel* FindText = nullptr;
    TPanel* SearchComboBoxPanel = nullptr;
    TZubComboBox* SearchComboBox = nullptr;
    TButton* FolderBrowseButton = nullptr;
    TAlternateAdvertBanner* AdvertBanner = nullptr;
    TPanel* OptionsPanel = nullptr;
    TCheckBox* IncludeFilesCheckBox = nullptr;
    TImage* IncludeFilesImage = nullptr;
    TLabel* IncludeFilesText = nullptr;
    TCheckBox* IncludeFoldersCheckBox = nullptr;
    TImage* IncludeFoldersImage = nullptr;
    TLabel* IncludeFoldersText = nullptr;
    TPanel* ExcludeFilterPanel = nullptr;
    TCheckBox* ExcludeFilterCheckbox = nullptr;
    TImage* ExcludeFilterImage = nullptr;
    TLabel* ExcludeText = nullptr;
    TLabel* ExcludeFilterText = nullptr;
    TPanel* ResultPanel = nullptr;
    /// The result list, and the same control as the tree it is built on, for those who need no more of it.
    THierachicalObjectResultList* SearchResultListView = nullptr;
    TVirtualStringTree* ResultTree = nullptr;
    TSplitter* DriveListSplitter = nullptr;
    TPanel* DriveListPanel = nullptr;
    TZubDriveList* DriveList = nullptr;
    TStatusBar* StatusBar = nullptr;
    TZubProgressBar* SearchProgressBar = nullptr;

    void Build(TForm& pForm);
};

/// The sizes of the main window's parts; lengths are at 96 dots per inch and scaled.
class TMainFormLayout {
public:
    static constexpr int cClientWidth = 814;
    static constexpr int cClientHeight = 575;
    static constexpr int cMinWidth = 830;
    static constexpr int cMinHeight = 480;
    static constexpr int cDriveListPanelHeight = 102;
    static constexpr int cDriveListPanelMinHeight = 71;
    static constexpr int cStatusBarHeight = 20;
    static constexpr int cResultPanelWidth = 340;
    static constexpr int cFilterPanelWidth = 80;
    static constexpr int cHintPanelWidth = 360;
    static constexpr int cAdvertBannerWidth = 398;
    /// Under HKEY_CURRENT_USER "Software\<maker>\<title>": 0 shows the banner, 1 hides it, other values or none
    /// leave it to its own choice.
    static constexpr std::wstring_view cDisableBannerValue = L"DisableBanner";

    /// The stored banner switch; 2 when there is none.
    static DWORD DisableBannerSwitch();

    TMainFormLayout(TForm& pForm, TMainFormControls& pControls) : fForm(pForm), fControls(pControls) {}

    /// The cool bar's bands: minimum sizes by their content.
    void AdjustCoolBarBands();
    /// The search band takes the window's width, then the status panels follow.
    void AdjustSearchBandWidth();
    /// The hint panel takes the rest of the status bar; the progress bar lies over its right part.
    void AdjustStatusPanels();
    /// Status bar height and fixed panels, then bands and panels.
    void AdjustLayout();
    /// Shows or hides the drive panel with its splitter, the splitter just above the panel.
    void ShowDrivesPanel(bool pVisible);

private:
    int Scaled(int pLength) const;
    void UnderlineExcludeFilterText();
    void ApplyBannerSwitch();
    void FitFolderBrowseButtonToSearchBox();

    TForm& fForm;
    TMainFormControls& fControls;
};

} // namespace zub
