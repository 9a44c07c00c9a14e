/*
 * Builds the about dialog in code, fills it from a settings object and opens its links. The action
 * updates itself, then runs its box, which makes a fresh form, passes every setting through the
 * form's setters and shows it modally. The constructor lays out all controls with defaults, and
 * the setters then refill single parts and move the version line where its neighbours may have
 * changed size. A left click on a link and the right-click menu both get their command from
 * LinkCommand, so they open the same thing.
 */
#include "app/AboutBox.h"

#include "app/DrawnPictures.h"
#include "app/ToolBarImages.h"
#include "foundation/core/Maker.h"
#include "foundation/core/System.h"
#include "foundation/drives/Version.h"
#include "foundation/files/Files.h"
#include "foundation/process/ApplicationHelper.h"
#include "foundation/text/StringUtils.h"
#include "options/GlobalOptions.h"
#include "platform/runtime/Clipboard.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/Utf.h"
#include "platform/widgets/Application.h"
#include "system/Process.h"
#include "system/ProductNumber.h"

namespace zub {

namespace {

// Texts of the dialog.
constexpr wchar_t cCaption[] = L"About %s";
constexpr wchar_t cVersion[] = L"Version %s";
constexpr wchar_t cOutdated[] = L"OUTDATED";
constexpr wchar_t cNotice[] = L"Copyright \u00A9 %d %s. All rights reserved.";
constexpr wchar_t cInternet[] = L"Internet:";
constexpr wchar_t cProductPage[] = L"Product Page:";
constexpr wchar_t cCustomers[] = L"Customers Area:";
constexpr wchar_t cSupportCaption[] = L"Support:";
constexpr wchar_t cEMailCaption[] = L"E-Mail:";
constexpr wchar_t cClose[] = L"Close";
constexpr wchar_t cCopyUrl[] = L"Copy URL";
constexpr wchar_t cOpenUrl[] = L"Open URL";
constexpr wchar_t cMailCommand[] = L"mailto:%s?subject=%s";
constexpr wchar_t cMailSubject[] = L"Help request for %s version %s";
constexpr wchar_t cSupportPath[] = L"/support?language=EN&product=%d&version=%s";
constexpr wchar_t cCustomersPath[] = L"/customers";
constexpr wchar_t cSupportShort[] = L"/support";
constexpr wchar_t cMainHint[] = L"Provides information about Brisklocate.";
constexpr int cMainImage = ImageIndex(TToolBarImage::About);

constexpr int cClientWidth = 497, cClientHeight = 362;
// cRight is an edge, not a width: 497 - 16 = 481, so a control that fills the row from cLeft is
// 401 wide.
constexpr int cLeft = 80, cRight = cClientWidth - 16, cLinkLeft = 200, cRowHeight = 20;
constexpr TColor cLinkColor = 0xCC6600; // a link's blue (BGR)

std::wstring Site()
{
    return L"https://" + std::wstring(cWebHost);
}

std::wstring FileVersion()
{
    return TVersion::GetFileInfo(TFileInfoKey::fiFileVersion, L"", false);
}

// Takes the year from the executable's file time, so the notice normally doesn't change with the
// clock of the computer.
int NoticeYear()
{
    FILETIME written{};
    SYSTEMTIME time{};
    try {
        if (GetObjectFileTime(TSystem::GetExecutingFile(), written, 1) && FileTimeToSystemTime(&written, &time))
            return time.wYear;
    } catch (const std::exception&) {
    }
    // Reached when the file time can't be read or converted, and also after an exception; the
    // dialog then still opens, with the current year.
    GetLocalTime(&time);
    return time.wYear;
}

/// The program's icon font (kept at 96 dpi) at pPixelsPerInch, in pColor with pStyles.
TFont IconFont(int pPixelsPerInch, TColor pColor, TFontStyles pStyles)
{
    TFont result = Application().IconFont();
    result.Scale(pPixelsPerInch, 96);
    result.SetColor(pColor);
    result.SetStyle(pStyles);
    return result;
}

// An empty command is ignored, so a link without a target does nothing when clicked.
void Open(const std::wstring& pCommand)
{
    if (!pCommand.empty())
        TProcess::Start(pCommand, L"", false, L"", false, L"");
}

} // namespace

// The subject is formatted first and encoded as a whole, so that spaces or an ampersand in the
// title or version can't break up the command. The address goes in as given.
std::wstring AboutMailCommand(std::wstring_view pAddress, std::wstring_view pTitle, std::wstring_view pVersion)
{
    return Format(cMailCommand, std::wstring(pAddress),
                  PercentEncode(Format(cMailSubject, std::wstring(pTitle), std::wstring(pVersion))));
}

TZubAboutForm::TZubAboutForm()
{
    SetBorderStyle(TBorderStyle::Dialog);
    SetPosition(TFormPosition::MainFormCenter);
    SetColor(cColorWindow);
    SetClientSize(cClientWidth, cClientHeight);
    const std::wstring title = Application().Title();
    SetCaption(Format(cCaption, title));

    fProgramIcon.SetParent(this);
    fProgramIcon.SetBounds(16, 16, 48, 48);
    // Drawn at twice the size and shrunk to the control, so that it stays crisp on larger screens too.
    fProgramIcon.SetProportional(true);
    fProgramIcon.SetPicture(ProgramIconPicture(96, ColorToRgb(cColorWindow)));

    fProductNameLabel.SetParent(this);
    fProductNameLabel.SetParentFont(false);
    TFont nameFont = TFont::Desktop();
    // Multiplying before dividing keeps the factor of 1.6 in whole numbers: a height of -12
    // becomes -96 / 5 = -19, whereas 8 / 5 taken first would be 1.
    nameFont.SetHeight(nameFont.Height() * 8 / 5);
    nameFont.SetStyle(static_cast<TFontStyles>(TFontStyle::Bold));
    fProductNameLabel.SetFont(nameFont);
    fProductNameLabel.SetBounds(cLeft, 16, cRight - cLeft, 24);
    SetProductName(title);

    fVersionLabel.SetParent(this);
    fOutDatedLabel.SetParent(this);
    fOutDatedLabel.SetText(cOutdated);
    SetVersionText();

    fLogo.SetParent(this);
    // The top of 96 is provisional: ArrangeVersionLine later sets the logo directly on the company
    // line, here at 142 - 40 = 102.
    fLogo.SetBounds(cLeft, 96, 200, 40);
    fLogo.SetProportional(true);
    fLogo.SetPicture(MakerLogo(400, 80));
    fLabelCompany.SetParent(this);
    fLabelCompany.SetText(cMakerName);
    fLabelCompany.SetBounds(cLeft, 142, cRight - cLeft, 16);
    fCopyright.SetParent(this);
    fCopyright.SetText(Format(cNotice, NoticeYear(), std::wstring(cMakerName)));
    fCopyright.SetBounds(cLeft, 160, cRight - cLeft, 16);

    fLabelWWW.SetText(cInternet);
    fProductHomeLabel.SetText(cProductPage);
    fLabelOrdering.SetText(cCustomers);
    fLabelSupport.SetText(cSupportCaption);
    fLabelEMail.SetText(cEMailCaption);
    // The rows start at 190, 210, 230, 250 and 270; the last caption ends at 286, which leaves a
    // gap before the notices' memo at 296.
    PlaceLink(fLabelWWW, fWWW, 190);
    PlaceLink(fProductHomeLabel, fProductHomeLink, 190 + cRowHeight);
    PlaceLink(fLabelOrdering, fOrderingURL, 190 + 2 * cRowHeight);
    PlaceLink(fLabelSupport, fSupport, 190 + 3 * cRowHeight);
    PlaceLink(fLabelEMail, fEMail, 190 + 4 * cRowHeight);
    // The web and customers links are opened by their own text, so these texts must be complete
    // addresses. The support link may show a short form, because LinkCommand builds its address
    // separately.
    fWWW.SetText(Site());
    fOrderingURL.SetText(Site() + cCustomersPath);
    fSupport.SetText(std::wstring(cWebHost) + cSupportShort);
    // The program's own window: the product page is shown only when one is set.
    fProductHomeLabel.SetVisible(false);
    fProductHomeLink.SetVisible(false);
    fOutDatedLabel.SetParentFont(false);
    fOutDatedLabel.SetFont(IconFont(CurrentPpi(), cColorWindowText, static_cast<TFontStyles>(TFontStyle::Bold)));
    // Has to come after the name, version and company labels have their text and place, since the
    // positions are derived from them.
    ArrangeVersionLine();

    fAdditionalCopyrightsMemo.SetParent(this);
    fAdditionalCopyrightsMemo.SetBounds(16, 296, cClientWidth - 32, 22);
    fAdditionalCopyrightsMemo.SetReadOnly(true);
    fAdditionalCopyrightsMemo.SetVisible(false);

    fCloseBtn.SetParent(this);
    fCloseBtn.SetText(cClose);
    fCloseBtn.SetBounds(cClientWidth - 16 - 88, cClientHeight - 12 - 26, 88, 26);
    fCloseBtn.SetModalResult(mrCancel);
    SetDefaultButton(&fCloseBtn);
    SetCancelButton(&fCloseBtn);

    fLinkPopupMenu.Items().Add(cCopyUrl, [this](TMenuItem&) { CopyUrl(); });
    fLinkPopupMenu.Items().Add(cOpenUrl, [this](TMenuItem&) { OpenUrl(); });
}

// The handlers keep a reference to pLink, so it must live as long as they do, as the form's own
// labels do. The command is worked out at the click, not here, so an address set later still takes
// effect.
void TZubAboutForm::PlaceLink(TLabel& pCaption, TLabel& pLink, int pTop)
{
    pCaption.SetParent(this);
    pCaption.SetBounds(cLeft, pTop, cLinkLeft - cLeft - 8, cRowHeight - 4);
    pLink.SetParent(this);
    pLink.SetAutoSize(true);
    pLink.SetLeft(cLinkLeft);
    pLink.SetTop(pTop);
    pLink.SetParentFont(false);
    pLink.SetFont(IconFont(CurrentPpi(), cLinkColor, static_cast<TFontStyles>(TFontStyle::Underline)));
    pLink.SetCursor(LoadCursorW(nullptr, IDC_HAND));
    pLink.SetOnClick([this, &pLink](TWidget&) { Open(LinkCommand(pLink)); });
    pLink.SetOnMouseDown([this, &pLink](TWidget&, TMouseButton pButton, TShiftState, int, int) {
        if (pButton != TMouseButton::Right)
            return;
        // Must precede the popup: the menu is shared by all links, and its entries act only on
        // what is stored here.
        PrepareLinkMenu(pLink);
        POINT cursor{};
        GetCursorPos(&cursor);
        fLinkPopupMenu.Popup(cursor.x, cursor.y);
    });
}

// The label's left edge is subtracted as it stands, while the constant is scaled first; at 96 dpi
// this gives 481 - 80 = 401.
int TZubAboutForm::NameRoom() const
{
    return ScaleForPpi(cRight) - fProductNameLabel.Left();
}

// The width is set before the final size adjustment, so that a wrapped name gets its height from
// the room it really has. That height can change, so the version line must be arranged afterwards.
void TZubAboutForm::SetProductName(std::wstring_view pText)
{
    fProductNameLabel.SetText(pText);
    // A name wider than the room right of the label's left edge wraps.
    const bool wraps = fProductNameLabel.TextExtent().cx > NameRoom();
    fProductNameLabel.SetWordWrap(wraps);
    fProductNameLabel.SetAutoSize(true);
    fProductNameLabel.SetWidth(NameRoom());
    fProductNameLabel.AdjustSize();
}

// Changes only the text; once the dialog is laid out, a caller also has to arrange the version
// line, because the outdated mark stands right behind this text.
void TZubAboutForm::SetVersionText()
{
    std::wstring text = Format(cVersion, TVersion::GetFileInfo(TFileInfoKey::fiVersionAll, L"", false));
    if (fShowBitness)
        text += L"   " + TApplicationHelper::GetBitnessText();
    fVersionLabel.SetText(text);
}

// Stacks the version under the name, however many lines that takes, and puts the mark 10 scaled
// pixels after the version's text. Without an options instance the version counts as current.
void TZubAboutForm::ArrangeVersionLine()
{
    fVersionLabel.SetAutoSize(true);
    fVersionLabel.AdjustSize();
    fVersionLabel.SetLeft(fProductNameLabel.Left());
    fVersionLabel.SetTop(fProductNameLabel.Top() + fProductNameLabel.Height() + ScaleForPpi(5));
    TZubGlobalOptions* options = TZubGlobalOptions::Instance();
    const bool outdated = options && options->SoftwareIsOutDated();
    fOutDatedLabel.SetVisible(outdated);
    fOutDatedLabel.SetAutoSize(true);
    fOutDatedLabel.SetLeft(fVersionLabel.Left() + fVersionLabel.TextExtent().cx + ScaleForPpi(10));
    fOutDatedLabel.SetTop(fVersionLabel.Top());
    fLogo.SetTop(fLabelCompany.Top() - fLogo.Height());
}

void TZubAboutForm::SetEMail(std::wstring_view pAddress)
{
    fEMailAddress = pAddress;
    fEMail.SetText(pAddress);
}

void TZubAboutForm::SetProductHome(std::wstring_view pLabel, std::wstring_view pUrl)
{
    FProductHomeLinkLabel = pLabel;
    FProductHomeLinkUrl = pUrl;
    const bool visible = !pLabel.empty();
    fProductHomeLabel.SetVisible(visible);
    fProductHomeLink.SetVisible(visible);
    fProductHomeLink.SetText(pLabel);
    fProductHomeLink.SetHeight(fWWW.Height());
}

// Blank text only hides the memo and leaves its former content; other text is shown untrimmed.
void TZubAboutForm::SetAdditionalCopyRightText(std::wstring_view pText)
{
    const bool visible = pText.find_first_not_of(L" \t\r\n") != std::wstring_view::npos;
    fAdditionalCopyrightsMemo.SetVisible(visible);
    if (visible)
        fAdditionalCopyrightsMemo.SetText(pText);
}

// With the title "Abc", the edition "Pro" gives "Abc Pro", and an empty edition gives "Abc"
// without a trailing space.
void TZubAboutForm::SetEdition(std::wstring_view pEdition)
{
    fEdition = pEdition;
    const std::wstring title = Application().Title();
    SetProductName(pEdition.empty() ? title : title + L" " + std::wstring(pEdition));
    ArrangeVersionLine();
}

void TZubAboutForm::SetShowBitness(bool pShow)
{
    fShowBitness = pShow;
    SetVersionText();
    ArrangeVersionLine();
}

// Links are told apart by object identity, not by text, so pLink must be the form's own label and
// not a copy. The result is empty when the product page has no address.
std::wstring TZubAboutForm::LinkCommand(const TLabel& pLink) const
{
    if (&pLink == &fEMail)
        return AboutMailCommand(fEMailAddress, Application().Title(), FileVersion());
    if (&pLink == &fSupport)
        return Site() + Format(cSupportPath, GetProductNumber(), FileVersion());
    if (&pLink == &fProductHomeLink)
        return FProductHomeLinkUrl;
    return pLink.Text();
}

// Takes a snapshot of two different things: copying uses the text shown, opening uses the command.
// For the e-mail link these are the plain address and the full mail command with its subject.
void TZubAboutForm::PrepareLinkMenu(const TLabel& pLink)
{
    fLastLinkTarget = pLink.Text();
    fLastLinkOpenCommand = LinkCommand(pLink);
}

void TZubAboutForm::CopyUrl()
{
    Clipboard().SetText(fLastLinkTarget);
}

void TZubAboutForm::OpenUrl()
{
    Open(fLastLinkOpenCommand);
}

// With only an address set, the address also serves as the label; with only a label, the label is
// what gets opened. If both are empty, the form hides the line.
void TZubAboutBox::Apply(TZubAboutForm& pForm) const
{
    pForm.SetEMail(FEMail);
    const std::wstring& label = FProductHomeLabel.empty() ? FProductHomeUrl : FProductHomeLabel;
    const std::wstring& url = FProductHomeUrl.empty() ? FProductHomeLabel : FProductHomeUrl;
    pForm.SetProductHome(label, url);
    pForm.SetAdditionalCopyRightText(FAdditionalCopyRightText);
    pForm.SetEdition(fEdition);
    pForm.SetShowBitness(fShowBitness);
}

void TZubAboutBox::Execute() const
{
    TZubAboutForm form;
    Apply(form);
    form.ShowModal();
}

TAboutAction::TAboutAction() : fAboutBox(std::make_unique<TZubAboutBox>())
{
    SetCaption(std::wstring(cCaption));
}

// Edition and bitness go through the action, which keeps its own copies; mail and product page are
// stored in the box alone. No product page label is set, so the dialog shows the address itself.
void TAboutAction::ConfigureForMainWindow(TAboutAction& pAction)
{
    pAction.SetHint(cMainHint);
    pAction.SetImageIndex(cMainImage);
    pAction.SetEdition(L"");
    pAction.SetShowBitness(true);
    pAction.AboutBox().SetEMail(std::wstring(cSupportMail));
    pAction.AboutBox().SetProductHomeUrl(Site() + L"/brisklocate");
}

// The action is never left without a box, which AboutBox() relies on. The new box inherits edition
// and bitness, while its mail, product page and notices start empty. References obtained earlier
// from AboutBox() now belong to the box handed to the caller.
std::unique_ptr<TZubAboutBox> TAboutAction::TakeAboutBox()
{
    auto taken = std::exchange(fAboutBox, std::make_unique<TZubAboutBox>());
    fAboutBox->SetEdition(fEdition);
    fAboutBox->SetShowBitness(fShowBitness);
    return taken;
}

// The value is kept twice: the box needs it for the dialog, and the action's copy lets a
// replacement box start with it.
void TAboutAction::SetEdition(std::wstring pValue)
{
    fEdition = std::move(pValue);
    fAboutBox->SetEdition(fEdition);
}

void TAboutAction::SetShowBitness(bool pValue)
{
    fShowBitness = pValue;
    fAboutBox->SetShowBitness(pValue);
}

// Returns true only after the modal dialog has closed, and false if the action was disabled and
// nothing was shown.
bool TAboutAction::Execute()
{
    // As every action: its update handler has the last word on whether it may run.
    Update();
    if (!Enabled())
        return false;
    fAboutBox->Execute();
    return true;
}

} // namespace zub
