// The about dialog: product name and edition, version with the bitness, a mark when a newer version is known, the
// program icon, the maker's logo and links with their small menu, and further notices; the component that holds
// its settings, and the action that the menus use.
#pragma once

#include "platform/widgets/Action.h"
#include "platform/widgets/Form.h"
#include "platform/widgets/Image.h"
#include "platform/widgets/PopupMenu.h"
#include "platform/widgets/StdControls.h"

#include <memory>
#include <string>

namespace zub {

/// The "mailto:" command of the e-mail link, its subject percent-encoded.
std::wstring AboutMailCommand(std::wstring_view pAddress, std::wstring_view pTitle, std::wstring_view pVersion);

/// The dialog itself; made, shown modally and freed by TZubAboutBox::Execute. Main thread.
class TZubAboutForm : public TForm {
public:
    static constexpr std::wstring_view cClassName = L"TZubAboutForm";
    TZubAboutForm();
    std::wstring_view ClassName() const noexcept override { return cClassName; }

    void SetEMail(std::wstring_view pAddress);
    /// The product page line is visible exactly when pLabel is not empty.
    void SetProductHome(std::wstring_view pLabel, std::wstring_view pUrl);
    /// The notices' memo is visible exactly when the trimmed text is not empty.
    void SetAdditionalCopyRightText(std::wstring_view pText);
    void SetEdition(std::wstring_view pEdition);
    void SetShowBitness(bool pShow);

    /// What a click on the link opens: a "mailto:" command for the e-mail link, else the address.
    std::wstring LinkCommand(const TLabel& pLink) const;
    /// Remembers the link as a right click does, for the link menu.
    void PrepareLinkMenu(const TLabel& pLink);
    void CopyUrl();
    void OpenUrl();
    const std::wstring& LastLinkTarget() const noexcept { return fLastLinkTarget; }
    const std::wstring& LastLinkOpenCommand() const noexcept { return fLastLinkOpenCommand; }

    TLabel& ProductNameLabel() noexcept { return fProductNameLabel; }
    TLabel& VersionLabel() noexcept { return fVersionLabel; }
    TLabel& OutDatedLabel() noexcept { return fOutDatedLabel; }
    TLabel& Copyright() noexcept { return fCopyright; }
    TLabel& EMail() noexcept { return fEMail; }
    TLabel& WWW() noexcept { return fWWW; }
    TLabel& Support() noexcept { return fSupport; }
    TLabel& OrderingURL() noexcept { return fOrderingURL; }
    TLabel& ProductHomeLabel() noexcept { return fProductHomeLabel; }
    TLabel& ProductHomeLink() noexcept { return fProductHomeLink; }
    TMemo& AdditionalCopyrightsMemo() noexcept { return fAdditionalCopyrightsMemo; }
    TPopupMenu& LinkPopupMenu() noexcept { return fLinkPopupMenu; }

private:
    int NameRoom() const;
    void PlaceLink(TLabel& pCaption, TLabel& pLink, int pTop);
    void SetProductName(std::wstring_view pText);
    void ArrangeVersionLine();
    void SetVersionText();

    TImage fLogo;
    TLabel fProductNameLabel;
    TLabel fVersionLabel;
    TLabel fOutDatedLabel;
    TLabel fLabelCompany;
    TLabel fCopyright;
    TLabel fLabelWWW, fWWW;
    TLabel fProductHomeLabel, fProductHomeLink;
    TLabel fLabelOrdering, fOrderingURL;
    TLabel fLabelSupport, fSupport;
    TLabel fLabelEMail, fEMail;
    TImage fProgramIcon;
    TMemo fAdditionalCopyrightsMemo;
    TButton fCloseBtn;
    TPopupMenu fLinkPopupMenu;

    std::wstring fEMailAddress;
    std::wstring FProductHomeLinkLabel;
    std::wstring FProductHomeLinkUrl;
    std::wstring fLastLinkTarget;
    std::wstring fLastLinkOpenCommand;
    std::wstring fEdition;
    bool fShowBitness = false;
};

/// The settings of the dialog; Execute shows it.
class TZubAboutBox {
public:
    const std::wstring& EMail() const noexcept { return FEMail; }
    void SetEMail(std::wstring pValue) { FEMail = std::move(pValue); }
    const std::wstring& ProductHomeLabel() const noexcept { return FProductHomeLabel; }
    void SetProductHomeLabel(std::wstring pValue) { FProductHomeLabel = std::move(pValue); }
    const std::wstring& ProductHomeUrl() const noexcept { return FProductHomeUrl; }
    void SetProductHomeUrl(std::wstring pValue) { FProductHomeUrl = std::move(pValue); }
    const std::wstring& AdditionalCopyRightText() const noexcept { return FAdditionalCopyRightText; }
    void SetAdditionalCopyRightText(std::wstring pValue) { FAdditionalCopyRightText = std::move(pValue); }
    const std::wstring& Edition() const noexcept { return fEdition; }
    void SetEdition(std::wstring pValue) { fEdition = std::move(pValue); }
    bool ShowBitness() const noexcept { return fShowBitness; }
    void SetShowBitness(bool pValue) noexcept { fShowBitness = pValue; }

    /// Applies the settings to pForm as Execute does (a missing product page label or address takes the other).
    void Apply(TZubAboutForm& pForm) const;
    /// Makes the form, applies the settings, shows it modally and frees it.
    void Execute() const;

private:
    std::wstring FEMail;
    std::wstring FProductHomeLabel;
    std::wstring FProductHomeUrl;
    std::wstring FAdditionalCopyRightText;
    std::wstring fEdition;
    bool fShowBitness = false;
};

/// The "&About..." action of the main window's menus; it owns its box and stays enabled without a handler.
class TAboutAction : public TAction {
public:
    static constexpr std::wstring_view cCaption = L"&About...";
    TAboutAction();
    /// The main window's instance: its hint and image, the bitness shown, the maker's mail and product page.
    static void ConfigureForMainWindow(TAboutAction& pAction);

    TZubAboutBox& AboutBox() noexcept { return *fAboutBox; }
    /// A box taken away from outside is replaced by a new one.
    std::unique_ptr<TZubAboutBox> TakeAboutBox();
    const std::wstring& Edition() const noexcept { return fEdition; }
    void SetEdition(std::wstring pValue);
    bool ShowBitness() const noexcept { return fShowBitness; }
    void SetShowBitness(bool pValue);
    const std::wstring& AdditionalCopyRightText() const noexcept { return fAboutBox->AdditionalCopyRightText(); }
    void SetAdditionalCopyRightText(std::wstring pValue) { fAboutBox->SetAdditionalCopyRightText(std::move(pValue)); }

    /// Shows the dialog, whoever the target is.
    bool Execute() override;

private:
    std::unique_ptr<TZubAboutBox> fAboutBox;
    std::wstring fEdition;
    bool fShowBitness = false;
};

} // namespace zub
