/*
 * Keeps a header control and a content panel in step inside a scroll box. Scroll messages, layout
 * passes and size changes of the box or of a header section all end in a few update methods, which
 * recompute scroll ranges, panel position and header width from the children and the current
 * scroll position. These methods set sizes that can bring the same events back, so flags shared
 * among them cut off the recursion. They also do nothing until the inner controls are complete.
 */
#include "ui/patterns/HeaderScrollBox.h"

#include "foundation/core/Exceptions.h"
#include "ui/ControlRoutines.h"

#include <algorithm>

namespace zub {

namespace {

constexpr wchar_t cNotAWindowedOwner[] = L"AOwner must be TWinControl, use other constructor.";
constexpr int cHeaderHeight = 20;

/// Sets a flag for the life of the scope, also when an exception passes.
class TGuard {
public:
    // The destructor sets false, not the earlier value. Test the flag before making a guard, since
    // a nested guard would clear it too soon for the outer one.
    explicit TGuard(bool& pFlag) noexcept : fFlag(pFlag) { fFlag = true; }
    TGuard(const TGuard&) = delete;
    TGuard& operator=(const TGuard&) = delete;
    ~TGuard() { fFlag = false; }

private:
    bool& fFlag;
};

TWidget* CheckedParent(TWidget* pParent)
{
    if (!pParent)
        throw EInvalidArgumentValue(L"AOwner", L"nil", cNotAWindowedOwner);
    return pParent;
}

} // namespace

THeaderScrollBox::THeaderScrollBox(TWidget* pParent) : THeaderScrollBox(CheckedParent(pParent), {}) {}

THeaderScrollBox::THeaderScrollBox(TWidget* pParent, std::wstring_view pName)
{
    SetName(std::wstring(pName));
    SetParent(CheckedParent(pParent));
    SetDoubleBuffered(true);
    SetParentColor(true);
    SetTracking(true);
    // A virtual call from a constructor runs this class's version, so an override in a derived
    // class is not reached from here.
    CreateInnerControls(pName);
}

void THeaderScrollBox::CreateInnerControls(std::wstring_view pName)
{
    const std::wstring name(pName);
    const int headerHeight = ScaleForDpi(this, cHeaderHeight);

    fHeaderControl.SetName(name + L"_HeaderControl");
    // Left and top: the layout never moves or sizes them; this class places them itself.
    fHeaderControl.SetAlign(TAlign::None);
    fHeaderControl.SetAnchors(cAnchorsDefault);
    fHeaderControl.SetDoubleBuffered(true);
    fHeaderControl.SetBounds(0, 0, LogicalWidth(), headerHeight);
    fHeaderControl.SetParent(this);
    // Attached after the first SetBounds and SetParent, so the set-up itself does not reach the
    // handler.
    fHeaderControl.SetOnResize([this](TWidget& pSender) { HeaderControlResize(pSender); });
    fHeaderControl.SetOnSectionResize(
        [this](THeaderControl& pHeader, int pSection) { HeaderSectionResize(pHeader, pSection); });

    fBackgroundPanel.SetName(name + L"_BackgroundPanel");
    fBackgroundPanel.SetShowCaption(false);
    fBackgroundPanel.SetAnchors(cAnchorsDefault);
    fBackgroundPanel.SetBevelOuter(TBevel::None);
    fBackgroundPanel.SetBevelInner(TBevel::None);
    fBackgroundPanel.SetBorderWidth(0);
    fBackgroundPanel.SetDoubleBuffered(true);
    fBackgroundPanel.SetParentColor(true);
    fBackgroundPanel.SetBounds(0, 0, LogicalWidth(), LogicalHeight());
    fBackgroundPanel.SetParent(this);

    fPlaceHolderPanel.SetName(name + L"_PlaceHolderPanel");
    fPlaceHolderPanel.SetShowCaption(false);
    fPlaceHolderPanel.SetBevelOuter(TBevel::None);
    fPlaceHolderPanel.SetBevelInner(TBevel::None);
    fPlaceHolderPanel.SetBorderWidth(0);
    fPlaceHolderPanel.SetParentColor(true);
    fPlaceHolderPanel.SetBounds(0, 0, fBackgroundPanel.Width(), headerHeight);
    // Docked at the top of the panel with the header's height, it takes the strip that the header
    // covers while the box is scrolled to the top.
    fPlaceHolderPanel.SetAlign(TAlign::Top);
    fPlaceHolderPanel.SetParent(&fBackgroundPanel);

    // The header stands over the content.
    fHeaderControl.BringToFront();
    // Set last: the update methods return early until now, so layout events during the set-up do
    // not work with half-made controls.
    fInnerControlsReady = true;
}

int THeaderScrollBox::LogicalWidth() const
{
    return std::max(Width(), HorzRange());
}

int THeaderScrollBox::LogicalHeight() const
{
    return std::max(Height(), VertRange());
}

void THeaderScrollBox::AddHeaderSection(std::wstring_view pCaption)
{
    THeaderControl::TSection section;
    section.Text = pCaption;
    section.Centered = true;
    fHeaderControl.AddSection(std::move(section));
}

int THeaderScrollBox::GetHeaderSectionsWidth() const
{
    if (!fInnerControlsReady)
        return 0;
    int width = 0;
    for (int i = 0; i < fHeaderControl.SectionCount(); ++i)
        width += fHeaderControl.Section(i).Width;
    return width;
}

// Right edge of the content in unscrolled coordinates. Scrolled by 100, the panel stands at -100;
// a control at 50 with width 200 gives 100 - 100 + 50 + 200 = 250, the same as unscrolled. Aligned
// controls are left out because their width may come from the panel, which would then never get
// narrower.
int THeaderScrollBox::GetContentRight() const
{
    if (!fInnerControlsReady)
        return 0;
    int right = 0;
    for (const TWidget* control : fBackgroundPanel.Children())
        if (control->Visible() && control->Align() == TAlign::None)
            right = std::max(right, HorzPosition() + fBackgroundPanel.Left() + control->Left() + control->Width());
    return right;
}

// Counts aligned controls too, but not the placeholder, so a panel without other visible children
// gives 0.
int THeaderScrollBox::GetContentBottom() const
{
    if (!fInnerControlsReady)
        return 0;
    int bottom = 0;
    for (const TWidget* control : fBackgroundPanel.Children())
        if (control->Visible() && control != &fPlaceHolderPanel)
            bottom = std::max(bottom, VertPosition() + fBackgroundPanel.Top() + control->Top() + control->Height());
    return bottom;
}

void THeaderScrollBox::UpdateScrollRanges(int pFlags)
{
    // Setting a range can start a new layout, and AlignControls calls this method again; the flag
    // ends that circle.
    if (fIsUpdatingRanges || !fInnerControlsReady)
        return;
    TGuard guard(fIsUpdatingRanges);
    int right = 0, bottom = 0;
    for (const TWidget* control : fBackgroundPanel.Children()) {
        if (!control->Visible())
            continue;
        if (control->Align() == TAlign::None)
            right = std::max(right, HorzPosition() + fBackgroundPanel.Left() + control->Left() + control->Width());
        // Here the placeholder counts, unlike in GetContentBottom, so an empty box still gets a
        // vertical range of the header's height.
        bottom = std::max(bottom, VertPosition() + fBackgroundPanel.Top() + control->Top() + control->Height());
    }
    if (pFlags & 1)
        SetHorzRange(std::max(right, GetHeaderSectionsWidth()));
    if (pFlags & 2)
        SetVertRange(bottom);
}

void THeaderScrollBox::UpdateBackgroundPanel()
{
    if (!fInnerControlsReady)
        return;
    // The panel is at least as high as the client area, so short content still fills the view. Its
    // width is passed through unchanged, as AdjustHeaderWidth and UpdateLogicalWidth set it
    // together with the header's.
    fBackgroundPanel.SetBounds(-HorzPosition(), -VertPosition(), fBackgroundPanel.Width(),
                               std::max(ClientHeight(), GetContentBottom()));
}

void THeaderScrollBox::UpdateHeaderPosition()
{
    if (!fInnerControlsReady || fIsUpdatingPosition)
        return;
    TGuard guard(fIsUpdatingPosition);
    // The box moves every child by the scroll distance, also the header; it goes back to the top of the view, and
    // sideways it follows the content. Placed absolutely, so that the order of the box's moves does not matter.
    fHeaderControl.SetBounds(-HorzPosition(), 0, fHeaderControl.Width(), fHeaderControl.Height());
    fOldVertScrollPos = VertPosition();
    fHeaderControl.BringToFront();
}

void THeaderScrollBox::AdjustHeaderWidth()
{
    if (!fInnerControlsReady || fIsUpdatingHeaderControl)
        return;
    TGuard guard(fIsUpdatingHeaderControl);
    int width = LogicalWidth();
    // A header narrower than the logical width grows to it: 400 becomes 500 when the logical width
    // is 500. One that is already as wide is fitted to sections, content and box, which lets it
    // shrink again.
    if (fHeaderControl.Width() >= LogicalWidth())
        width = std::max({GetHeaderSectionsWidth(), GetContentRight(), Width()});
    fHeaderControl.SetWidth(width);
    fBackgroundPanel.SetWidth(width);
}

void THeaderScrollBox::UpdateLogicalWidth()
{
    if (!fInnerControlsReady || fIsUpdatingHeaderControl)
        return;
    // Shares its flag with AdjustHeaderWidth, so the resize event of the header set below cannot
    // replace the width chosen here.
    TGuard guard(fIsUpdatingHeaderControl);
    const int sections = GetHeaderSectionsWidth();
    if (sections == LogicalWidth())
        return;
    const int content = std::max(GetContentRight(), sections);
    // The range is measured against the client area and the controls against the full width. With
    // a client width of 480, a width of 500 and content of 450, the range is 480 and the header
    // 500 wide.
    SetLogicalWidth(std::max(ClientWidth(), content));
    const int width = std::max(Width(), content);
    fHeaderControl.SetWidth(width);
    fBackgroundPanel.SetWidth(width);
}

void THeaderScrollBox::HeaderControlResize(TWidget&)
{
    // The widths are settled before the handler hears of the resize. The flag stops only the
    // adjustment, so a resize caused by it still reaches the handler.
    AdjustHeaderWidth();
    if (fOnHeaderControlResize)
        fOnHeaderControlResize(fHeaderControl);
}

void THeaderScrollBox::HeaderSectionResize(THeaderControl& pHeader, int pSection)
{
    UpdateLogicalWidth();
    if (fOnHeaderSectionResize)
        fOnHeaderSectionResize(pHeader, pSection);
}

void THeaderScrollBox::CreateParams(TCreateParams& pParams)
{
    TScrollBox::CreateParams(pParams);
    if (fSingleBorder)
        pParams.ExStyle |= WS_EX_CLIENTEDGE;
}

void THeaderScrollBox::AlignControls(RECT& pRect)
{
    // The base class lays out the children first; the header is then put back in place and the
    // ranges are taken from the new positions.
    TScrollBox::AlignControls(pRect);
    UpdateHeaderPosition();
    UpdateScrollRanges(3);
}

void THeaderScrollBox::Resize()
{
    if (fInnerControlsReady) {
        if (fHeaderControl.Top() != 0 || fHeaderControl.Left() != 0)
            fHeaderControl.SetBounds(0, 0, fHeaderControl.Width(), fHeaderControl.Height());
        // The ranges come first because AdjustHeaderWidth reads the horizontal one through
        // LogicalWidth, and the panel is placed before its children are measured for the width.
        UpdateScrollRanges(3);
        UpdateBackgroundPanel();
        AdjustHeaderWidth();
    }
    TScrollBox::Resize();
}

void THeaderScrollBox::AfterHorzScroll()
{
    if (fOnHorzScroll)
        fOnHorzScroll(*this, HorzPosition());
    AdjustHeaderWidth();
    fHeaderControl.BringToFront();
}

void THeaderScrollBox::AfterVertScroll()
{
    if (fOnVertScroll)
        fOnVertScroll(*this, VertPosition());
    // The handler has run by now, so a position it changed is the one used for the panel and the
    // header.
    UpdateBackgroundPanel();
    UpdateHeaderPosition();
    fHeaderControl.BringToFront();
}

void THeaderScrollBox::WndProc(TMessage& pMessage)
{
    // The base class handles the message first, so the positions read afterwards include its
    // scrolling.
    TScrollBox::WndProc(pMessage);
    switch (pMessage.Msg) {
    case WM_HSCROLL:
        AfterHorzScroll();
        break;
    case WM_VSCROLL:
    case WM_MOUSEWHEEL:
        AfterVertScroll();
        break;
    default:
        break;
    }
}

} // namespace zub
