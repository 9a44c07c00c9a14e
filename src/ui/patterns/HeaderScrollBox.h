// A scroll box with a column header that stays at the top of the visible area while the content scrolls down, and
// moves with the content when it scrolls sideways; the scrollable width follows the header's sections.
#pragma once

#include "platform/widgets/CommonControls.h"
#include "platform/widgets/Containers.h"

#include <functional>
#include <string_view>

namespace zub {

/// (Sender, scroll position in pixels).
using TScrollEventEx = std::function<void(TWidget& pSender, int pScrollPos)>;
using THeaderSectionEvent = std::function<void(THeaderControl& pHeader, int pSection)>;

/// Main thread only. The content goes on Panel(); a placeholder at its top keeps it clear of the header.
class THeaderScrollBox : public TScrollBox {
public:
    static constexpr std::wstring_view cClassName = L"THeaderScrollBox";
    /// pParent must not be nullptr (EInvalidArgumentValue).
    explicit THeaderScrollBox(TWidget* pParent);
    /// pName names the inner controls (name + "_HeaderControl" and so on).
    THeaderScrollBox(TWidget* pParent, std::wstring_view pName);
    std::wstring_view ClassName() const noexcept override { return cClassName; }

    THeaderControl& HeaderControl() noexcept { return fHeaderControl; }
    TPanel& Panel() noexcept { return fBackgroundPanel; }
    TPanel& PlaceHolderPanel() noexcept { return fPlaceHolderPanel; }
    /// The larger of the control's width (height) and the scroll range; writing sets the range.
    int LogicalWidth() const;
    void SetLogicalWidth(int pWidth) { SetHorzRange(pWidth); }
    int LogicalHeight() const;
    void SetLogicalHeight(int pHeight) { SetVertRange(pHeight); }

    void SetOnHorzScrollEx(TScrollEventEx pHandler) { fOnHorzScroll = std::move(pHandler); }
    void SetOnVertScrollEx(TScrollEventEx pHandler) { fOnVertScroll = std::move(pHandler); }
    void SetOnHeaderControlResize(TNotifyEvent pHandler) { fOnHeaderControlResize = std::move(pHandler); }
    void SetOnHeaderSectionResize(THeaderSectionEvent pHandler) { fOnHeaderSectionResize = std::move(pHandler); }

    /// A sunken single border around the box (before its window is made).
    void SetSingleBorder(bool pBorder) noexcept { fSingleBorder = pBorder; }

    /// A centred, not clickable section that does not size itself.
    void AddHeaderSection(std::wstring_view pCaption);
    virtual void UpdateBackgroundPanel();
    /// Bit 1: horizontal, bit 2: vertical.
    void UpdateScrollRanges(int pFlags);
    void UpdateHeaderPosition();
    void AdjustHeaderWidth();
    void UpdateLogicalWidth();
    int GetHeaderSectionsWidth() const;
    int GetContentRight() const;
    int GetContentBottom() const;

protected:
    virtual void CreateInnerControls(std::wstring_view pName);
    virtual void HeaderControlResize(TWidget& pSender);
    virtual void HeaderSectionResize(THeaderControl& pHeader, int pSection);
    void CreateParams(TCreateParams& pParams) override;
    void AlignControls(RECT& pRect) override;
    void Resize() override;
    void WndProc(TMessage& pMessage) override;

private:
    void AfterHorzScroll();
    void AfterVertScroll();

    THeaderControl fHeaderControl;
    TPanel fBackgroundPanel;
    TPanel fPlaceHolderPanel;
    TScrollEventEx fOnHorzScroll, fOnVertScroll;
    TNotifyEvent fOnHeaderControlResize;
    THeaderSectionEvent fOnHeaderSectionResize;
    bool fIsUpdatingHeaderControl = false;
    bool fIsUpdatingPosition = false;
    bool fIsUpdatingRanges = false;
    int fOldVertScrollPos = 0;
    bool fInnerControlsReady = false;
    bool fSingleBorder = false;
};

} // namespace zub
