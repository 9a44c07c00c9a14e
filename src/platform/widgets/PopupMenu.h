// Pop-up menus with real menu handles: items with images, checks, radio groups, a default item, submenus and
// hints, rebuilt each time the menu opens, and command identifiers above 255 so that a menu can be merged into
// the shell's context menus and its commands told apart.
#pragma once

#include "platform/widgets/WidgetTypes.h"

#include <memory>
#include <string>
#include <vector>

namespace zub {

class TImageList;
class TAction;
class TWidget;

class TPopupMenu;

class TMenuItem {
public:
    TMenuItem() = default;
    explicit TMenuItem(std::wstring pCaption, std::function<void(TMenuItem&)> pOnClick = {});
    TMenuItem(const TMenuItem&) = delete;
    TMenuItem& operator=(const TMenuItem&) = delete;
    virtual ~TMenuItem();

    /// "-" makes a separator.
    const std::wstring& Caption() const noexcept { return fCaption; }
    /// On an item bound to an action, a caption other than the action's is the item's own: it stays.
    void SetCaption(std::wstring pCaption);
    bool IsSeparator() const noexcept { return fCaption == L"-"; }
    const std::wstring& Name() const noexcept { return fName; }
    void SetName(std::wstring pName) { fName = std::move(pName); }
    std::intptr_t Tag() const noexcept { return fTag; }
    void SetTag(std::intptr_t pTag) noexcept { fTag = pTag; }
    const std::wstring& Hint() const noexcept { return fHint; }
    void SetHint(std::wstring pHint) { fHint = std::move(pHint); }
    bool Checked() const noexcept { return fChecked; }
    void SetChecked(bool pChecked);
    /// Checked shown as a bullet; items of one GroupIndex uncheck each other.
    bool RadioItem() const noexcept { return fRadioItem; }
    void SetRadioItem(bool pRadio) noexcept { fRadioItem = pRadio; }
    int GroupIndex() const noexcept { return fGroupIndex; }
    void SetGroupIndex(int pIndex) noexcept { fGroupIndex = pIndex; }
    bool AutoCheck() const noexcept { return fAutoCheck; }
    void SetAutoCheck(bool pAutoCheck) noexcept { fAutoCheck = pAutoCheck; }
    bool Default() const noexcept { return fDefault; }
    void SetDefault(bool pDefault) noexcept { fDefault = pDefault; }
    bool Enabled() const noexcept { return fEnabled; }
    void SetEnabled(bool pEnabled) noexcept { fEnabled = pEnabled; }
    bool Visible() const noexcept { return fVisible; }
    void SetVisible(bool pVisible) noexcept { fVisible = pVisible; }
    int ImageIndex() const noexcept { return fImageIndex; }
    void SetImageIndex(int pIndex) noexcept { fImageIndex = pIndex; }
    int HelpContext() const noexcept { return fHelpContext; }
    void SetHelpContext(int pContext) noexcept { fHelpContext = pContext; }
    /// Caption (unless the item has one of its own), hint, check, enabled, visible and image follow the action; a
    /// click executes it.
    void SetAction(TAction* pAction);
    TAction* Action() const noexcept { return fAction; }
    /// With this set, the item leaves its menu when its action is destroyed.
    void SetGoesWithAction(bool pGoes) noexcept { fGoesWithAction = pGoes; }
    void SetOnClick(std::function<void(TMenuItem&)> pHandler) { fOnClick = std::move(pHandler); }
    /// Raised before the item's submenu opens, so that it can be filled then.
    void SetOnPopup(std::function<void(TMenuItem&)> pHandler) { fOnPopup = std::move(pHandler); }

    /// The identifier of the item's command in the menu handle (above 255).
    UINT Command() const noexcept { return fCommand; }

    TMenuItem& Add(std::wstring pCaption, std::function<void(TMenuItem&)> pOnClick = {});
    TMenuItem& AddSeparator() { return Add(L"-"); }
    TMenuItem& Insert(size_t pIndex, std::unique_ptr<TMenuItem> pItem);
    void Delete(size_t pIndex);
    /// Takes the item out of the menu and hands it to the caller.
    std::unique_ptr<TMenuItem> Extract(size_t pIndex);
    void Clear();
    size_t Count() const noexcept { return fItems.size(); }
    TMenuItem& Item(size_t pIndex) const { return *fItems.at(pIndex); }
    TMenuItem* Parent() const noexcept { return fParent; }
    /// The popup menu whose items hold this one; nullptr for an item outside any.
    TPopupMenu* Menu() const noexcept
    {
        const TMenuItem* root = this;
        while (root->fParent)
            root = root->fParent;
        return root->fOwnerMenu;
    }
    TMenuItem* FindCommand(UINT pCommand);
    TMenuItem* Find(std::wstring_view pCaption) const;

    /// Toggles AutoCheck, then runs the action or OnClick.
    void Click();
    void DoPopup();

    /// Fills pMenu with the (visible) children; bitmaps made for their images are added to pBitmaps, which the
    /// caller frees after the menu.
    void FillMenu(HMENU pMenu, const TImageList* pImages, std::vector<HBITMAP>& pBitmaps);

private:
    std::wstring fCaption;
    bool fOwnCaption = false;
    std::wstring fName;
    std::intptr_t fTag = 0;
    std::wstring fHint;
    bool fChecked = false;
    bool fRadioItem = false;
    int fGroupIndex = 0;
    bool fAutoCheck = false;
    bool fDefault = false;
    bool fEnabled = true;
    bool fVisible = true;
    int fImageIndex = -1;
    int fHelpContext = 0;
    TAction* fAction = nullptr;
    bool fGoesWithAction = false;
    UINT fCommand = 0;
    TMenuItem* fParent = nullptr;
    TPopupMenu* fOwnerMenu = nullptr;
    std::vector<std::unique_ptr<TMenuItem>> fItems;
    std::function<void(TMenuItem&)> fOnClick, fOnPopup;

    friend class TPopupMenu;
};

/// Measures or draws the image beside an item of our menus, for the window that owns the open menu; false for
/// any other message or item.
bool HandleMenuImage(UINT pMessage, LPARAM pLParam) noexcept;

class TPopupMenu {
public:
    TPopupMenu();
    TPopupMenu(const TPopupMenu&) = delete;
    TPopupMenu& operator=(const TPopupMenu&) = delete;
    ~TPopupMenu();

    TMenuItem& Items() noexcept { return fItems; }
    const TImageList* Images() const noexcept { return fImages; }
    void SetImages(const TImageList* pImages) noexcept { fImages = pImages; }
    /// The control the menu was last opened for.
    TWidget* PopupComponent() const noexcept { return fPopupComponent; }
    void SetPopupComponent(TWidget* pComponent) noexcept { fPopupComponent = pComponent; }
    /// Raised before every opening; the handler may rebuild the items.
    void SetOnPopup(std::function<void(TPopupMenu&)> pHandler) { fOnPopup = std::move(pHandler); }
    /// Raises the opening event without opening, for a menu whose items are shown merged into another.
    void DoPopup()
    {
        if (fOnPopup)
            fOnPopup(*this);
    }

    /// Opens the menu at a screen point and runs the chosen item's click; returns that item or nullptr.
    TMenuItem* Popup(int pX, int pY);
    /// A fresh menu handle of the items, for merging into another menu; valid until the next call or Popup.
    HMENU Handle();
    /// Runs the item with this command; true when the command is one of the menu's.
    bool DispatchCommand(UINT pCommand);

private:
    void Rebuild();

    TMenuItem fItems;
    const TImageList* fImages = nullptr;
    TWidget* fPopupComponent = nullptr;
    std::function<void(TPopupMenu&)> fOnPopup;
    HMENU fHandle = nullptr;
    std::vector<HBITMAP> fBitmaps;
};

} // namespace zub
