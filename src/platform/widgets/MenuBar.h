// The bars at the top of a main window: a menu bar made of a flat toolbar whose buttons open the menus (Alt
// and F10 enter it from the keyboard, arrows move through it), and a cool bar whose bands hold controls.
#pragma once

#include "platform/widgets/PopupMenu.h"
#include "platform/widgets/Widget.h"

namespace zub {

class TImageList;

class TMenuBar : public TWidget {
public:
    static constexpr std::wstring_view cClassName = L"TMenuBar";
    TMenuBar();
    ~TMenuBar() override;
    std::wstring_view ClassName() const noexcept override { return cClassName; }

    /// The top-level items; each one's children form its menu. Call Rebuild after changing the top level.
    TMenuItem& Items() noexcept { return fItems; }
    void SetImages(const TImageList* pImages) noexcept { fImages = pImages; }
    void Rebuild();

    /// Keyboard mode: the first item is hot, arrows move, Down or Enter opens, Escape leaves.
    void EnterMenuMode();
    void LeaveMenuMode();
    bool InMenuMode() const noexcept { return fMenuMode; }
    /// What Alt alone and F10 do: leaves keyboard mode, or enters it.
    void ToggleMenuMode();
    int HotItem() const noexcept { return fHot; }
    /// Opens the menu of a top-level item (its index among the visible ones) and tracks it until it closes;
    /// the arrows move on to the neighbouring menus.
    void TrackMenu(int pIndex);
    /// Opens the menu whose caption has pKey as its mnemonic; false when none has.
    bool OpenByMnemonic(wchar_t pKey);
    /// Keys for the bar while it is in keyboard mode; true when taken.
    bool HandleMenuKey(WORD pKey);
    int VisibleItemCount() const;

protected:
    void CreateParams(TCreateParams& pParams) override;
    void WindowCreated() override;
    void WndProc(TMessage& pMessage) override;

private:
    TMenuItem* VisibleItem(int pIndex) const;
    void SetHot(int pIndex);
    void MenuSelected(WPARAM pWParam, LPARAM pLParam) noexcept;
    static LRESULT CALLBACK MenuFilter(int pCode, WPARAM pWParam, LPARAM pLParam);

    TMenuItem fItems;
    const TImageList* fImages = nullptr;
    bool fMenuMode = false;
    int fHot = -1;
    int fTracking = -1;
    int fNextTrack = -1;
    HHOOK fFilter = nullptr;
    // What the open menu last reported selected (WM_MENUSELECT): the arrows leave a submenu's business to it.
    HMENU fTopMenu = nullptr;
    HMENU fSelectedMenu = nullptr;
    bool fSelectedOpensSubmenu = false;
};

/// A rebar: bands in rows, each holding one control, which the user may move and size.
class TCoolBar : public TWidget {
public:
    static constexpr std::wstring_view cClassName = L"TCoolBar";
    struct TBand {
        TWidget* Control = nullptr;
        int Width = 0;
        bool Break = true;
        int MinWidth = 0;
        int MinHeight = 0;
    };
    TCoolBar();
    std::wstring_view ClassName() const noexcept override { return cClassName; }

    /// Adds a band with pControl (which becomes a child of the bar).
    int AddBand(TWidget& pControl, int pMinWidth, int pMinHeight, bool pBreak = true);
    int BandCount() const noexcept { return static_cast<int>(fBands.size()); }
    /// The bands in their current order, as the user arranged them.
    const TBand& Band(int pIndex) const;
    int IndexOfControl(std::wstring_view pName) const;
    void MoveBand(int pFrom, int pTo);
    void SetBandWidth(int pIndex, int pWidth);
    void SetBandBreak(int pIndex, bool pBreak);
    void SetBandMinSize(int pIndex, int pMinWidth, int pMinHeight);

protected:
    void CreateParams(TCreateParams& pParams) override;
    void WindowCreated() override;
    void WindowDestroying() override;
    void WndProc(TMessage& pMessage) override;
    void AlignControls(RECT& pRect) override;
    void ChangeScale(int pMultiplier, int pDivisor) override;

private:
    void ReadBands();
    void PushBand(int pIndex, bool pInsert);
    void FitHeight();

    mutable std::vector<TBand> fBands;
};

} // namespace zub
