#include "platform/widgets/CommonControls.h"

#include "platform/runtime/Exception.h"

namespace zub {

// ---- THeaderControl

THeaderControl::THeaderControl()
{
    SetAlign(TAlign::Top);
    SetBounds(0, 0, 200, 20);
    SetParentColor(true);
}

void THeaderControl::CreateParams(TCreateParams& pParams)
{
    TWidget::CreateParams(pParams);
    pParams.ClassName = WC_HEADERW;
    pParams.NativeClass = true;
    pParams.ExStyle &= ~WS_EX_CONTROLPARENT;
    pParams.Style |= HDS_HORZ | HDS_FULLDRAG | HDS_HOTTRACK;
}

void THeaderControl::WindowCreated()
{
    for (int i = 0; i < SectionCount(); ++i)
        PushSection(i, true);
}

void THeaderControl::PushSection(int pIndex, bool pInsert)
{
    HWND window = HandleIfAllocated();
    if (!window)
        return;
    TSection& section = fSections[static_cast<size_t>(pIndex)];
    HDITEMW item{};
    item.mask = HDI_TEXT | HDI_WIDTH | HDI_FORMAT;
    item.pszText = section.Text.data();
    item.cxy = section.Width;
    item.fmt = HDF_STRING | (section.Centered ? HDF_CENTER : HDF_LEFT) | (section.Fixed ? HDF_FIXEDWIDTH : 0);
    SendMessageW(window, pInsert ? HDM_INSERTITEMW : HDM_SETITEMW, static_cast<WPARAM>(pIndex),
                 reinterpret_cast<LPARAM>(&item));
}

int THeaderControl::AddSection(TSection pSection)
{
    pSection.Width = std::clamp(pSection.Width, pSection.MinWidth, std::max(pSection.MinWidth, pSection.MaxWidth));
    fSections.push_back(std::move(pSection));
    PushSection(SectionCount() - 1, true);
    return SectionCount() - 1;
}

void THeaderControl::ClearSections()
{
    fSections.clear();
    if (HWND window = HandleIfAllocated())
        while (SendMessageW(window, HDM_GETITEMCOUNT, 0, 0) > 0)
            SendMessageW(window, HDM_DELETEITEM, 0, 0);
}

void THeaderControl::SetSection(int pIndex, TSection pSection)
{
    pSection.Width = std::clamp(pSection.Width, pSection.MinWidth, std::max(pSection.MinWidth, pSection.MaxWidth));
    fSections.at(static_cast<size_t>(pIndex)) = std::move(pSection);
    PushSection(pIndex, false);
}

void THeaderControl::SetSectionWidth(int pIndex, int pWidth)
{
    TSection section = Section(pIndex);
    section.Width = pWidth;
    SetSection(pIndex, std::move(section));
}

int THeaderControl::SectionsWidth() const
{
    int width = 0;
    for (const TSection& section : fSections)
        width += section.Width;
    return width;
}

void THeaderControl::ChangeScale(int pMultiplier, int pDivisor)
{
    for (TSection& section : fSections) {
        // A section of one pixel is one that its owner hid: it stays so.
        if (section.Width > 1)
            section.Width = MulDiv(section.Width, pMultiplier, pDivisor);
        if (section.MinWidth > 1)
            section.MinWidth = MulDiv(section.MinWidth, pMultiplier, pDivisor);
    }
    for (int i = 0; i < SectionCount(); ++i)
        PushSection(i, false);
    TWidget::ChangeScale(pMultiplier, pDivisor);
}

void THeaderControl::WndProc(TMessage& pMessage)
{
    if (pMessage.Msg == Reflected(WM_NOTIFY)) {
        auto* header = reinterpret_cast<NMHEADERW*>(pMessage.LParam);
        switch (header->hdr.code) {
        case HDN_BEGINTRACKW:
            pMessage.Result = fSections.at(static_cast<size_t>(header->iItem)).Fixed ? TRUE : FALSE;
            return;
        case HDN_ITEMCHANGINGW:
            if (header->pitem && (header->pitem->mask & HDI_WIDTH) && header->iItem < SectionCount()) {
                const TSection& section = fSections[static_cast<size_t>(header->iItem)];
                if (header->pitem->cxy < section.MinWidth || header->pitem->cxy > section.MaxWidth) {
                    header->pitem->cxy = std::clamp(header->pitem->cxy, section.MinWidth, section.MaxWidth);
                    pMessage.Result = TRUE;
                    PushSection(header->iItem, false);
                    return;
                }
            }
            pMessage.Result = FALSE;
            return;
        case HDN_ITEMCHANGEDW:
            if (header->pitem && (header->pitem->mask & HDI_WIDTH) && header->iItem < SectionCount()) {
                fSections[static_cast<size_t>(header->iItem)].Width = header->pitem->cxy;
                if (fOnSectionResize)
                    fOnSectionResize(*this, header->iItem);
            }
            return;
        case HDN_ITEMCLICKW:
            if (fOnSectionClick)
                fOnSectionClick(*this, header->iItem);
            return;
        default:
            break;
        }
    }
    TWidget::WndProc(pMessage);
}

// ---- TTabSheet and TPageControl

TTabSheet::TTabSheet(std::wstring_view pCaption)
{
    fText = pCaption;
    SetParentColor(true);
}

TPageControl* TTabSheet::PageControl() const
{
    return dynamic_cast<TPageControl*>(Parent());
}

int TTabSheet::PageIndex() const
{
    const TPageControl* control = PageControl();
    return control ? control->IndexOfPage(*this) : -1;
}

void TTabSheet::TextChanged()
{
    if (TPageControl* control = PageControl())
        control->PageCaptionChanged(*this);
}

TPageControl::TPageControl()
{
    SetTabStop(true);
    SetBounds(0, 0, 289, 193);
}

void TPageControl::CreateParams(TCreateParams& pParams)
{
    TWidget::CreateParams(pParams);
    pParams.ClassName = WC_TABCONTROLW;
    pParams.NativeClass = true;
    pParams.ExStyle |= WS_EX_CONTROLPARENT;
}

void TPageControl::WindowCreated()
{
    HWND window = HandleIfAllocated();
    for (int i = 0; i < PageCount(); ++i) {
        std::wstring caption = fPages[static_cast<size_t>(i)]->Text();
        TCITEMW item{TCIF_TEXT};
        item.pszText = caption.data();
        SendMessageW(window, TCM_INSERTITEMW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
    }
    SendMessageW(window, TCM_SETCURSEL, static_cast<WPARAM>(fActive), 0);
}

TTabSheet& TPageControl::AddPage(std::wstring_view pCaption)
{
    TTabSheet& page = Add<TTabSheet>(pCaption);
    fPages.push_back(&page);
    if (HWND window = HandleIfAllocated()) {
        std::wstring caption(pCaption);
        TCITEMW item{TCIF_TEXT};
        item.pszText = caption.data();
        SendMessageW(window, TCM_INSERTITEMW, static_cast<WPARAM>(PageCount() - 1), reinterpret_cast<LPARAM>(&item));
    }
    if (fActive < 0)
        SetActivePageIndex(0);
    else
        ShowActive();
    return page;
}

TTabSheet* TPageControl::ActivePage() const
{
    return fActive >= 0 && fActive < PageCount() ? fPages[static_cast<size_t>(fActive)] : nullptr;
}

int TPageControl::IndexOfPage(const TTabSheet& pPage) const
{
    const auto found = std::ranges::find(fPages, &pPage);
    return found == fPages.end() ? -1 : static_cast<int>(found - fPages.begin());
}

void TPageControl::SetActivePageIndex(int pIndex)
{
    if (pIndex < -1 || pIndex >= PageCount())
        throw EListError(L"Page index out of bounds");
    fActive = pIndex;
    if (HWND window = HandleIfAllocated())
        SendMessageW(window, TCM_SETCURSEL, static_cast<WPARAM>(pIndex), 0);
    ShowActive();
}

void TPageControl::ShowActive()
{
    for (int i = 0; i < PageCount(); ++i)
        fPages[static_cast<size_t>(i)]->SetVisible(i == fActive);
    Realign();
}

void TPageControl::PageCaptionChanged(TTabSheet& pPage)
{
    HWND window = HandleIfAllocated();
    const int index = IndexOfPage(pPage);
    if (!window || index < 0)
        return;
    std::wstring caption = pPage.Text();
    TCITEMW item{TCIF_TEXT};
    item.pszText = caption.data();
    SendMessageW(window, TCM_SETITEMW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
}

void TPageControl::ChildRemoved(TWidget& pChild)
{
    const auto found = std::ranges::find(fPages, &pChild);
    if (found == fPages.end())
        return;
    const int index = static_cast<int>(found - fPages.begin());
    fPages.erase(found);
    if (HWND window = HandleIfAllocated())
        SendMessageW(window, TCM_DELETEITEM, static_cast<WPARAM>(index), 0);
    if (fActive >= PageCount())
        fActive = PageCount() - 1;
    ShowActive();
}

void TPageControl::AlignControls(RECT& pRect)
{
    if (HWND window = HandleIfAllocated())
        SendMessageW(window, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&pRect));
    else
        pRect.top += MeasureText(L"Ag").cy + ScaleForPpi(8);
    for (TTabSheet* page : fPages)
        SetChildLayoutBounds(*page, pRect);
}

void TPageControl::WndProc(TMessage& pMessage)
{
    if (pMessage.Msg == Reflected(WM_NOTIFY)) {
        const auto* header = reinterpret_cast<const NMHDR*>(pMessage.LParam);
        if (header->code == TCN_SELCHANGE) {
            fActive = static_cast<int>(SendMessageW(HandleIfAllocated(), TCM_GETCURSEL, 0, 0));
            ShowActive();
            Changed();
        }
        pMessage.Result = 0;
        return;
    }
    TWidget::WndProc(pMessage);
}

// ---- TStatusBar

TStatusBar::TStatusBar()
{
    SetAlign(TAlign::Bottom);
    SetBounds(0, 0, 200, 19);
}

void TStatusBar::CreateParams(TCreateParams& pParams)
{
    TWidget::CreateParams(pParams);
    pParams.ClassName = STATUSCLASSNAMEW;
    pParams.NativeClass = true;
    pParams.ExStyle &= ~WS_EX_CONTROLPARENT;
    // Our layout places the bar; it must not move itself to its parent's bottom.
    pParams.Style |= CCS_NOPARENTALIGN | CCS_NORESIZE | SBARS_SIZEGRIP;
}

void TStatusBar::WindowCreated()
{
    PushPanels();
}

void TStatusBar::PushPanels()
{
    HWND window = HandleIfAllocated();
    if (!window)
        return;
    std::vector<int> edges;
    int right = 0;
    for (const TPanel& panel : fPanels) {
        right = panel.Width < 0 ? -1 : right + panel.Width;
        edges.push_back(right);
    }
    if (edges.empty()) {
        SendMessageW(window, SB_SIMPLE, TRUE, 0);
        return;
    }
    SendMessageW(window, SB_SIMPLE, FALSE, 0);
    SendMessageW(window, SB_SETPARTS, edges.size(), reinterpret_cast<LPARAM>(edges.data()));
    for (size_t i = 0; i < fPanels.size(); ++i) {
        std::wstring text = fPanels[i].Centered ? L"\t" + fPanels[i].Text : fPanels[i].Text;
        SendMessageW(window, SB_SETTEXTW, i, reinterpret_cast<LPARAM>(text.c_str()));
    }
}

int TStatusBar::AddPanel(TPanel pPanel)
{
    fPanels.push_back(std::move(pPanel));
    PushPanels();
    return PanelCount() - 1;
}

void TStatusBar::SetPanelText(int pIndex, std::wstring pText)
{
    // Owners set the same texts again and again (a search does so several times): each change is drawn at once, an
    // unchanged one not at all.
    TPanel& panel = fPanels.at(static_cast<size_t>(pIndex));
    if (panel.Text == pText)
        return;
    panel.Text = std::move(pText);
    PushPanels();
    Update();
}

void TStatusBar::SetPanelWidth(int pIndex, int pWidth)
{
    TPanel& panel = fPanels.at(static_cast<size_t>(pIndex));
    if (panel.Width == pWidth)
        return;
    panel.Width = pWidth;
    PushPanels();
}

void TStatusBar::ChangeScale(int pMultiplier, int pDivisor)
{
    for (TPanel& panel : fPanels)
        if (panel.Width > 0)
            panel.Width = MulDiv(panel.Width, pMultiplier, pDivisor);
    PushPanels();
    TWidget::ChangeScale(pMultiplier, pDivisor);
}

} // namespace zub
