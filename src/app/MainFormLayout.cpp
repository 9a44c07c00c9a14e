/*
 * Builds the main window's widget tree and fits it to the window's resolution, width and language.
 * Build has to run first, because it fills the control pointers that the layout methods work
 * through. AdjustLayout then applies the sizes in a fixed order, while AdjustSearchBandWidth
 * covers the parts that depend on the window's width, the status panels included. The cool bar's
 * bands are looked up by the names Build gives their controls. A per-user registry value can show
 * or hide the banner.
 */
#include "app/MainFormLayout.h"

#include "app/MainFormTexts.h"
#include "app/results/HierachicalObjectResultList.h"
#include "foundation/core/Maker.h"
#include "platform/runtime/Exception.h"
#include "platform/runtime/Registry.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/Form.h"
#include "ui/ControlRoutines.h"

#include <algorithm>
#include <cmath>

namespace zub {

namespace {

// Band sizes are pixels at 96 dpi. Build uses them as they stand, and AdjustCoolBarBands scales
// the ones it sets again.
constexpr int cMenuBandMinWidth = 300;
/// The German menus are wider.
constexpr int cMenuBandMinWidthOtherLanguage = 390;
constexpr int cMenuBandHeight = 24;
constexpr int cSearchBandMinWidth = 770;
constexpr int cSearchBandHeight = 32;
constexpr int cOptionsBandMinWidth = 295;
// Distance from the left edge of the third status panel to the progress bar, which keeps the start
// of that panel uncovered.
constexpr int cProgressLeftExtra = 180;
/// Milliseconds between the steps of the search progress bar's marquee.
constexpr int cSearchProgressMarqueeInterval = 60;
constexpr int cProgressLeftExtraOtherLanguage = 200;

// The banner's language decides for the whole layout; anything but exactly "EN" gets the wider
// measures.
bool EnglishProgram()
{
    return TAlternateAdvertBanner::Language() == L"EN";
}

struct TResultColumn {
    const wchar_t* Caption;
    int Width;
    bool RightAligned;
    bool Visible;
};
/// The result list's columns; the index is the sort key of the commands and the presenter.
constexpr TResultColumn cResultColumns[] = {
    {L"Name", 185, false, true},         {L"Path", 250, false, true},         {L"Size", 75, true, true},
    {L"Last Change", 100, false, true},  {L"Last Access", 100, false, false}, {L"Creation Date", 100, false, false},
    {L"File Type", 110, false, true},    {L"Attributes", 60, false, false},   {L"Hardlinks", 70, true, false},
    {L"File Version", 50, false, false},
};

// Adds a child to pParent and names it. The names are more than labels: a band whose control is
// renamed here is no longer found by IndexOfControl and is left out of the adjusting without any
// error.
template <class T, class... TArgs>
T& Make(TWidget& pParent, std::wstring pName, TArgs&&... pArgs)
{
    T& widget = pParent.Add<T>(std::forward<TArgs>(pArgs)...);
    widget.SetName(std::move(pName));
    return widget;
}

} // namespace

void TMainFormControls::Build(TForm& pForm)
{
    using namespace MainFormTexts;
    // Bottom and client controls are placed first: the layout takes them in the order they were placed.
    CoolBar = &Make<TZubCoolBar>(pForm, L"CoolBar");
    CoolBar->SetAlign(TAlign::Top);
    StatusBar = &Make<TStatusBar>(pForm, L"StatusBar");
    StatusBar->SetAlign(TAlign::Bottom);
    // The order fixes the panel indexes used later: 0 and 1 get scaled fixed widths in
    // AdjustLayout, and 2 takes the rest of the bar.
    StatusBar->AddPanel({cSearchResults, TMainFormLayout::cResultPanelWidth});
    StatusBar->AddPanel({{}, TMainFormLayout::cFilterPanelWidth, true});
    StatusBar->AddPanel({{}, TMainFormLayout::cHintPanelWidth});
    // A child of the status bar, so its bounds count from the bar's corner; AdjustStatusPanels
    // places it over the third panel.
    SearchProgressBar = &Make<TZubProgressBar>(*StatusBar, L"SearchProgressBar");
    SearchProgressBar->SetRange(0, 100);
    SearchProgressBar->SetVisible(false);
    SearchProgressBar->SetShowInTaskbar(true);
    SearchProgressBar->SetMarqueeInterval(cSearchProgressMarqueeInterval);

    MainMenuBar = &Make<TMenuBar>(*CoolBar, L"MainMenuBar");
    SearchInputPanel = &Make<TPanel>(*CoolBar, L"SearchInputPanel");
    SearchInputPanel->SetBevelOuter(TBevel::None);
    SearchInputPanel->SetShowCaption(false);
    SearchInputPanel->SetBounds(0, 0, cSearchBandMinWidth, cSearchBandHeight);
    FindText = &Make<TLabel>(*SearchInputPanel, L"FindText", cFind);
    FindText->SetAlign(TAlign::Left);
    FindText->SetMargins({6, 8, 6, 4});
    AdvertBanner = &Make<TAlternateAdvertBanner>(*SearchInputPanel, L"AdvertBanner");
    AdvertBanner->SetAlign(TAlign::Right);
    AdvertBanner->SetWidth(TMainFormLayout::cAdvertBannerWidth);
    // Takes the room left between the label on the left and the banner on the right.
    SearchComboBoxPanel = &Make<TPanel>(*SearchInputPanel, L"SearchComboBoxPanel");
    SearchComboBoxPanel->SetBevelOuter(TBevel::None);
    SearchComboBoxPanel->SetShowCaption(false);
    SearchComboBoxPanel->SetAlign(TAlign::Client);
    SearchComboBoxPanel->SetPadding({0, 4, 4, 0});
    FolderBrowseButton = &Make<TButton>(*SearchComboBoxPanel, L"FolderBrowseButton", L"...");
    FolderBrowseButton->SetBounds(0, 0, 24, 24);
    FolderBrowseButton->SetAlign(TAlign::Right);
    SearchComboBox = &Make<TZubComboBox>(*SearchComboBoxPanel, L"SearchComboBox");
    SearchComboBox->SetAlign(TAlign::Client);
    SearchComboBox->SetDropDownCount(10);
    // The wheel over the box would pick a history entry and start a search the user did not type.
    SearchComboBox->SetScrollable(false);
    SearchComboBox->SetTabStop(true);

    OptionsPanel = &Make<TPanel>(*CoolBar, L"OptionsPanel");
    OptionsPanel->SetBevelOuter(TBevel::None);
    OptionsPanel->SetShowCaption(false);
    OptionsPanel->SetBounds(0, 0, cOptionsBandMinWidth, cMenuBandHeight);
    // Each option is a box, its picture and its caption; a click on the caption switches the box, as on a box's own.
    const auto option = [](TWidget& pParent, TCheckBox*& pBox, TImage*& pImage, TLabel*& pText,
                           const std::wstring& pName, std::wstring_view pCaption, int pLeft, int pTextWidth) {
        // Offsets count from pLeft: box at 0, picture at 18, caption at 37. With pLeft 80 and a
        // text width of 44 the folders caption runs from 117 to 161 and ends before the exclude
        // panel at 168. Changing a width or caption means checking the next option's start.
        pBox = &Make<TCheckBox>(pParent, pName + L"CheckBox");
        pBox->SetBounds(pLeft, 2, 17, 20);
        pImage = &Make<TImage>(pParent, pName + L"Image");
        pImage->SetBounds(pLeft + 18, 4, 16, 16);
        pImage->SetCenter(true);
        pImage->SetTransparent(true);
        pText = &Make<TLabel>(pParent, pName + L"Text", pCaption);
        pText->SetBounds(pLeft + 37, 6, pTextWidth, 14);
        pText->SetOnClick([box = pBox](TWidget&) { box->SetChecked(!box->Checked()); });
    };
    option(*OptionsPanel, IncludeFilesCheckBox, IncludeFilesImage, IncludeFilesText, L"IncludeFiles", cFiles, 6, 30);
    // The band is as high as this box with its margins: it sits 2 pixels down, and as much stays below it.
    IncludeFilesCheckBox->SetMargins({0, 2, 0, 2});
    option(*OptionsPanel, IncludeFoldersCheckBox, IncludeFoldersImage, IncludeFoldersText, L"IncludeFolders", cFolders,
           80, 44);
    ExcludeFilterPanel = &Make<TPanel>(*OptionsPanel, L"ExcludeFilterPanel");
    ExcludeFilterPanel->SetBevelOuter(TBevel::None);
    ExcludeFilterPanel->SetShowCaption(false);
    ExcludeFilterPanel->SetBounds(168, 0, 156, 24);
    option(*ExcludeFilterPanel, ExcludeFilterCheckbox, ExcludeFilterImage, ExcludeText, L"ExcludeFilter", cUse, 0, 24);
    // The helper has named these two "ExcludeFilterCheckBox" and "ExcludeFilterText". Renaming the
    // caption frees the second name for the link label made next, so that the two labels do not
    // share it.
    ExcludeFilterCheckbox->SetName(L"ExcludeFilterCheckbox");
    ExcludeText->SetName(L"ExcludeText");
    ExcludeFilterText = &Make<TLabel>(*ExcludeFilterPanel, L"ExcludeFilterText", cExcludeFilter);
    // The caption before it ends at 37 + 24 = 61, so the link starts 2 pixels after it.
    ExcludeFilterText->SetBounds(63, 6, 90, 14);
    ExcludeFilterText->SetCursor(LoadCursorW(nullptr, IDC_HAND));

    ResultPanel = &Make<TPanel>(pForm, L"ResultPanel");
    ResultPanel->SetBevelOuter(TBevel::None);
    ResultPanel->SetShowCaption(false);
    ResultPanel->SetAlign(TAlign::Client);
    DriveListPanel = &Make<TPanel>(*ResultPanel, L"DriveListPanel");
    DriveListPanel->SetBevelOuter(TBevel::None);
    DriveListPanel->SetShowCaption(false);
    DriveListPanel->SetAlign(TAlign::Bottom);
    DriveListPanel->SetHeight(TMainFormLayout::cDriveListPanelHeight);
    DriveListPanel->SetConstraints({.MinHeight = TMainFormLayout::cDriveListPanelMinHeight});
    DriveList = &Make<TZubDriveList>(*DriveListPanel, L"DriveList");
    DriveList->SetAlign(TAlign::Client);
    DriveList->SetCheckboxes(true);
    DriveList->SetReadOnly(true);
    DriveList->SetMultiSelect(true);
    DriveList->SetRowSelect(true);
    DriveList->SetOleDragDrop(false);
    DriveList->SetParentFont(false);
    DriveList->SetFont(TFont::FromPoints(L"Segoe UI", 9));
    DriveList->SetHint(cDriveListHint);
    DriveListSplitter = &Make<TSplitter>(*ResultPanel, L"DriveListSplitter");
    DriveListSplitter->SetAlign(TAlign::Bottom);
    DriveListSplitter->SetHeight(3);
    // The same minimum as the panel's own constraint, so dragging stops where the panel would
    // refuse to shrink.
    DriveListSplitter->SetMinSize(TMainFormLayout::cDriveListPanelMinHeight);
    SearchResultListView = &Make<THierachicalObjectResultList>(*ResultPanel, L"SearchResultListView");
    // Both pointers refer to the one result list.
    ResultTree = SearchResultListView;
    ResultTree->SetAlign(TAlign::Client);
    ResultTree->SetMultiSelect(true);
    ResultTree->SetRightClickSelect(true);
    ResultTree->SetEditable(true);
    // Position is the number of columns already in the vector, so Name gets 0, Path 1 and Size 2.
    // Hidden columns are added too and take their number; leaving one out would shift the sort
    // keys of those after it.
    std::vector<TVirtualTreeColumn> columns;
    for (const TResultColumn& column : cResultColumns)
        columns.push_back(
            {.Text = column.Caption,
             .Width = column.Width,
             .Alignment = column.RightAligned ? TColumnAlignment::taRightJustify : TColumnAlignment::taLeftJustify,
             .Visible = column.Visible,
             .Position = static_cast<unsigned>(columns.size())});
    ResultTree->SetColumns(std::move(columns));

    // The widths given here are starting values: the search band's is replaced from the window's
    // width, and the options band's from the place of its exclude panel.
    CoolBar->AddBand(*MainMenuBar, cMenuBandMinWidth, cMenuBandHeight);
    CoolBar->AddBand(*SearchInputPanel, cSearchBandMinWidth, cSearchBandHeight);
    CoolBar->AddBand(*OptionsPanel, cOptionsBandMinWidth, cMenuBandHeight);
}

int TMainFormLayout::Scaled(int pLength) const
{
    // The window's own resolution: that of its screen, or the one it was moved to.
    return fForm.ScaleForPpi(pLength);
}

// Sets the scaled minimum sizes of the bands, skipping a band that is not found. The search band
// keeps its minimum width here, because AdjustSearchBandWidth is in charge of it.
void TMainFormLayout::AdjustCoolBarBands()
{
    TCoolBar& bar = *fControls.CoolBar;
    const int menu = bar.IndexOfControl(L"MainMenuBar");
    const int search = bar.IndexOfControl(L"SearchInputPanel");
    const int options = bar.IndexOfControl(L"OptionsPanel");
    if (menu >= 0)
        bar.SetBandMinSize(menu, Scaled(EnglishProgram() ? cMenuBandMinWidth : cMenuBandMinWidthOtherLanguage),
                           Scaled(cMenuBandHeight));
    if (search >= 0) {
        fControls.SearchInputPanel->SetHeight(Scaled(cSearchBandHeight));
        bar.SetBandMinSize(search, bar.Band(search).MinWidth, Scaled(cSearchBandHeight));
    }
    if (options >= 0) {
        const TCheckBox& box = *fControls.IncludeFilesCheckBox;
        // At 96 dpi this is 20 + 2 + 2 = 24.
        const int height = box.Height() + box.Margins().Top + box.Margins().Bottom;
        const TPanel& exclude = *fControls.ExcludeFilterPanel;
        // The band must reach past the exclude panel's right edge or the link would be cut off:
        // with the bounds from Build, 168 + 156 + 2 = 326 at 96 dpi. The bounds are read from the
        // controls as they are, so only the gap is scaled.
        bar.SetBandMinSize(options, exclude.Left() + exclude.Width() + Scaled(2), height);
        fControls.OptionsPanel->SetHeight(height);
    }
}

void TMainFormLayout::AdjustSearchBandWidth()
{
    TCoolBar& bar = *fControls.CoolBar;
    // A window 1000 wide at 96 dpi gives a minimum of 970, so the band takes nearly a full row.
    // The minimum height set by AdjustCoolBarBands is kept, and a very narrow window ends at 0
    // instead of a negative width.
    if (const int search = bar.IndexOfControl(L"SearchInputPanel"); search >= 0)
        bar.SetBandMinSize(search, std::max(0, fForm.Width() - Scaled(30)), bar.Band(search).MinHeight);
    AdjustStatusPanels();
}

// Reads the current widths of the first two panels, so those have to be set before. With widths of
// 200 and 300 in a bar of 984, the third panel gets 984 - 500 - 20 = 464.
void TMainFormLayout::AdjustStatusPanels()
{
    TStatusBar& status = *fControls.StatusBar;
    const int first = status.Panel(0).Width;
    const int second = status.Panel(1).Width;
    status.SetPanelWidth(2, std::max(0, status.Width() - first - second - 20));
    TZubProgressBar& progress = *fControls.SearchProgressBar;
    const int left = first + second + (EnglishProgram() ? cProgressLeftExtra : cProgressLeftExtraOtherLanguage);
    // With the same panels and the English program the bar starts at 200 + 300 + 180 = 680, and in
    // a window 1000 wide it is 290 long. Two pixels stay free above and below it.
    progress.SetBounds(left, 2, std::max(0, fForm.Width() - left - 30), std::max(0, status.Height() - 4));
}

void TMainFormLayout::UnderlineExcludeFilterText()
{
    TLabel& text = *fControls.ExcludeFilterText;
    // Runs on each AdjustLayout, so the font is replaced only while the underline is missing. The
    // label is taken off its parent's font first, as it now has one of its own.
    if (!HasStyle(text.Font().Style(), TFontStyle::Underline)) {
        TFont font = text.Font();
        font.SetStyle(font.Style() | static_cast<TFontStyles>(TFontStyle::Underline));
        text.SetParentFont(false);
        text.SetFont(font);
    }
    // The link reads on one line with the caption "Use".
    text.SetTop(fControls.ExcludeText->Top());
}

// Reads the user's banner choice from the key made of the maker's name and the application title.
// A missing key, a missing value and a read that throws all give 2, which the caller treats as no
// choice.
DWORD TMainFormLayout::DisableBannerSwitch()
{
    constexpr DWORD cNoSwitch = 2;
    try {
        TRegistry registry(HKEY_CURRENT_USER, KEY_READ);
        if (!registry.OpenKeyReadOnly(L"Software\\" + std::wstring(cMakerName) + L"\\" + Application().Title()) ||
            !registry.ValueExists(cDisableBannerValue))
            return cNoSwitch;
        return static_cast<DWORD>(registry.ReadInteger(cDisableBannerValue));
    } catch (const EException&) {
        // A value of another type is no switch.
        return cNoSwitch;
    }
}

void TMainFormLayout::ApplyBannerSwitch()
{
    TAlternateAdvertBanner& banner = *fControls.AdvertBanner;
    // The value tells whether to disable the banner, so 0 shows it and 1 hides it. Any other
    // number leaves the visibility as it is.
    if (const DWORD choice = DisableBannerSwitch(); choice == 0)
        banner.SetVisible(true);
    else if (choice == 1)
        banner.SetVisible(false);
    banner.SetWidth(Scaled(cAdvertBannerWidth));
}

void TMainFormLayout::FitFolderBrowseButtonToSearchBox()
{
    // The search box is as high as its font makes it, whatever room the band leaves it; the button beside it, which
    // would fill that room, ends where the box ends.
    const HWND box = fControls.SearchComboBox->HandleIfAllocated();
    RECT field{};
    // Before the box has a window there is no height to measure, and the button keeps its margins.
    if (!box || !GetWindowRect(box, &field))
        return;
    const TPanel& panel = *fControls.SearchComboBoxPanel;
    TButton& button = *fControls.FolderBrowseButton;
    const int room = panel.ClientHeight() - panel.Padding().Top - panel.Padding().Bottom;
    TSpacing margins = button.Margins();
    // Only the height of the screen rectangle matters, not its position. With a client height of
    // 32 and a top padding of 4 the room is 28; a box 23 high and no top margin then give a bottom
    // margin of 5. A box taller than the room gives 0.
    margins.Bottom = std::max(0, room - margins.Top - static_cast<int>(field.bottom - field.top));
    button.SetMargins(margins);
}

// The order matters: the status bar's height and first two panel widths are set before
// AdjustSearchBandWidth, which derives the third panel and the progress bar from them. The browse
// button comes last, as it is measured against the panel and box the band sizes have affected.
void TMainFormLayout::AdjustLayout()
{
    ApplyBannerSwitch();
    UnderlineExcludeFilterText();
    TStatusBar& status = *fControls.StatusBar;
    status.SetHeight(Scaled(cStatusBarHeight));
    status.SetPanelWidth(0, Scaled(cResultPanelWidth));
    status.SetPanelWidth(1, Scaled(cFilterPanelWidth));
    AdjustCoolBarBands();
    AdjustSearchBandWidth();
    FitFolderBrowseButtonToSearchBox();
}

void TMainFormLayout::ShowDrivesPanel(bool pVisible)
{
    fControls.DriveListSplitter->SetVisible(pVisible);
    fControls.DriveListPanel->SetVisible(pVisible);
    fControls.DriveList->SetVisible(pVisible);
    // Splitter and panel are both aligned to the bottom, and the splitter belongs on the panel's
    // upper edge. A top just above the panel's, 399 for a panel at 400, puts it back there when
    // the two are shown again.
    if (pVisible)
        fControls.DriveListSplitter->SetTop(fControls.DriveListPanel->Top() - 1);
}

} // namespace zub
