// The common controls of comctl32 that forms use: header, page control with tab sheets, progress bar (also
// mirrored on the taskbar button) and status bar.
#pragma once

#include "platform/widgets/Widget.h"

namespace zub {

class ITaskbarProgress;

/// A row of column captions that the user can size.
class THeaderControl : public TWidget {
public:
    static constexpr std::wstring_view cClassName = L"THeaderControl";
    struct TSection {
        std::wstring Text;
        int Width = 50;
        int MinWidth = 0;
        int MaxWidth = 10000;
        bool Centered = false;
        bool Fixed = false;
    };
    using TSectionEvent = std::function<void(THeaderControl& pSender, int pSection)>;

    THeaderControl();
    std::wstring_view ClassName() const noexcept override { return cClassName; }
    int AddSection(TSection pSection);
    void ClearSections();
    int SectionCount() const noexcept { return static_cast<int>(fSections.size()); }
    const TSection& Section(int pIndex) const { return fSections.at(static_cast<size_t>(pIndex)); }
    /// Replaces a section's settings; its width is kept within its minimum and maximum.
    void SetSection(int pIndex, TSection pSection);
    void SetSectionWidth(int pIndex, int pWidth);
    int SectionsWidth() const;
    /// Raised while and after the user sizes a section.
    void SetOnSectionResize(TSectionEvent pHandler) { fOnSectionResize = std::move(pHandler); }
    void SetOnSectionClick(TSectionEvent pHandler) { fOnSectionClick = std::move(pHandler); }

protected:
    void CreateParams(TCreateParams& pParams) override;
    void WindowCreated() override;
    void WndProc(TMessage& pMessage) override;
    void ChangeScale(int pMultiplier, int pDivisor) override;

private:
    void PushSection(int pIndex, bool pInsert);

    std::vector<TSection> fSections;
    TSectionEvent fOnSectionResize, fOnSectionClick;
};

class TPageControl;

/// One page of a page control; the controls of the page are its children.
class TTabSheet : public TWidget {
public:
    static constexpr std::wstring_view cClassName = L"TTabSheet";
    explicit TTabSheet(std::wstring_view pCaption = {});
    std::wstring_view ClassName() const noexcept override { return cClassName; }
    TPageControl* PageControl() const;
    int PageIndex() const;

protected:
    void TextChanged() override;
};

class TPageControl : public TWidget {
public:
    static constexpr std::wstring_view cClassName = L"TPageControl";
    TPageControl();
    std::wstring_view ClassName() const noexcept override { return cClassName; }
    TTabSheet& AddPage(std::wstring_view pCaption);
    int PageCount() const noexcept { return static_cast<int>(fPages.size()); }
    TTabSheet& Page(int pIndex) const { return *fPages.at(static_cast<size_t>(pIndex)); }
    TTabSheet* ActivePage() const;
    int ActivePageIndex() const noexcept { return fActive; }
    void SetActivePageIndex(int pIndex);
    int IndexOfPage(const TTabSheet& pPage) const;
    void PageCaptionChanged(TTabSheet& pPage);

protected:
    void CreateParams(TCreateParams& pParams) override;
    void WindowCreated() override;
    void WndProc(TMessage& pMessage) override;
    void AlignControls(RECT& pRect) override;
    void ChildRemoved(TWidget& pChild) override;

private:
    void ShowActive();

    std::vector<TTabSheet*> fPages;
    int fActive = -1;
};

/// A progress bar: position within a range, marquee for unknown totals, normal/paused/error state; mirrored on
/// the taskbar button of its form when ShowInTaskbar is on.
class TProgressBar : public TWidget {
public:
    static constexpr std::wstring_view cClassName = L"TProgressBar";
    enum class TState : std::uint8_t { Normal, Error, Paused };
    TProgressBar();
    ~TProgressBar() override;
    std::wstring_view ClassName() const noexcept override { return cClassName; }
    int Min() const noexcept { return fMin; }
    int Max() const noexcept { return fMax; }
    void SetRange(int pMin, int pMax);
    int Position() const noexcept { return fPosition; }
    void SetPosition(int pPosition);
    void StepBy(int pDelta) { SetPosition(fPosition + pDelta); }
    bool Marquee() const noexcept { return fMarquee; }
    /// pInterval: milliseconds between the marquee's steps; 0 keeps MarqueeInterval.
    void SetMarquee(bool pMarquee, int pInterval = 0);
    /// Milliseconds between the marquee's steps, 30 unless set.
    int MarqueeInterval() const noexcept { return fMarqueeInterval; }
    void SetMarqueeInterval(int pInterval) { SetMarquee(fMarquee, pInterval); }
    TState State() const noexcept { return fState; }
    void SetState(TState pState);
    /// The bar's range, position, marquee and state also show on the taskbar button of its form's window.
    void SetShowInTaskbar(bool pShow);
    /// The taskbar the bar mirrors itself on; the system's unless set.
    void SetTaskbar(ITaskbarProgress& pTaskbar);

protected:
    void CreateParams(TCreateParams& pParams) override;
    void WindowCreated() override;
    void VisibleChanged() override;

private:
    void UpdateTaskbar();

    int fMin = 0;
    int fMax = 100;
    int fPosition = 0;
    bool fMarquee = false;
    int fMarqueeInterval = 30;
    TState fState = TState::Normal;
    bool fShowInTaskbar = false;
    ITaskbarProgress* fTaskbar;
    /// The window whose taskbar button shows the bar's progress now.
    HWND fMirroredWindow = nullptr;
};

/// A status bar at the bottom of a form, with panels of fixed widths (the last one -1: the rest).
class TStatusBar : public TWidget {
public:
    static constexpr std::wstring_view cClassName = L"TStatusBar";
    struct TPanel {
        std::wstring Text;
        int Width = 50;
        bool Centered = false;
    };
    TStatusBar();
    std::wstring_view ClassName() const noexcept override { return cClassName; }
    int AddPanel(TPanel pPanel);
    int PanelCount() const noexcept { return static_cast<int>(fPanels.size()); }
    const TPanel& Panel(int pIndex) const { return fPanels.at(static_cast<size_t>(pIndex)); }
    /// Repaints at once.
    void SetPanelText(int pIndex, std::wstring pText);
    void SetPanelWidth(int pIndex, int pWidth);

protected:
    void CreateParams(TCreateParams& pParams) override;
    void WindowCreated() override;
    void ChangeScale(int pMultiplier, int pDivisor) override;

private:
    void PushPanels();

    std::vector<TPanel> fPanels;
};

} // namespace zub
