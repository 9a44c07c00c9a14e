// The progress bar: range, position, marquee and state, mirrored on the taskbar button of its form when asked.
#include "platform/widgets/CommonControls.h"

#include "platform/widgets/TaskbarProgress.h"

#include <algorithm>

namespace zub {

// Starts with the system's taskbar, so SetTaskbar is needed only to put another in its place.
TProgressBar::TProgressBar() : fTaskbar(&SystemTaskbarProgress())
{
    SetBounds(0, 0, 150, 17);
}

TProgressBar::~TProgressBar()
{
    // A bar that goes takes its progress off the taskbar button.
    if (fMirroredWindow && IsWindow(fMirroredWindow))
        fTaskbar->SetState(fMirroredWindow, TBPF_NOPROGRESS);
}

// Only the address is kept, so pTaskbar must outlive the bar, whose destructor may still call it.
void TProgressBar::SetTaskbar(ITaskbarProgress& pTaskbar)
{
    fTaskbar = &pTaskbar;
    UpdateTaskbar();
}

void TProgressBar::CreateParams(TCreateParams& pParams)
{
    TWidget::CreateParams(pParams);
    pParams.ClassName = PROGRESS_CLASSW;
    pParams.NativeClass = true;
    pParams.ExStyle &= ~WS_EX_CONTROLPARENT;
    if (fMarquee)
        pParams.Style |= PBS_MARQUEE;
}

// Brings a new window up to date from the fields, which the setters fill even while there is no
// window. The range goes before the position, because the control limits a position to its current
// range: with the default 0 to 100, a position of 500 would end at 100.
void TProgressBar::WindowCreated()
{
    HWND window = HandleIfAllocated();
    SendMessageW(window, PBM_SETRANGE32, static_cast<WPARAM>(fMin), fMax);
    SendMessageW(window, PBM_SETPOS, static_cast<WPARAM>(fPosition), 0);
    if (fMarquee)
        SendMessageW(window, PBM_SETMARQUEE, TRUE, fMarqueeInterval);
    // Indexed by the value of TState, so the entries must keep the order of its enumerators.
    static constexpr WPARAM cStates[] = {PBST_NORMAL, PBST_ERROR, PBST_PAUSED};
    SendMessageW(window, PBM_SETSTATE, cStates[static_cast<int>(fState)], 0);
}

void TProgressBar::SetRange(int pMin, int pMax)
{
    fMin = pMin;
    // A maximum below the minimum is raised to it: SetRange(10, 5) gives 10 to 10, and the
    // position is then pulled to 10. This also keeps the bounds valid for std::clamp, which
    // requires the lower one not to exceed the upper.
    fMax = std::max(pMin, pMax);
    fPosition = std::clamp(fPosition, fMin, fMax);
    if (HWND window = HandleIfAllocated())
        SendMessageW(window, PBM_SETRANGE32, static_cast<WPARAM>(fMin), fMax);
    UpdateTaskbar();
}

void TProgressBar::SetPosition(int pPosition)
{
    fPosition = std::clamp(pPosition, fMin, fMax);
    if (HWND window = HandleIfAllocated())
        SendMessageW(window, PBM_SETPOS, static_cast<WPARAM>(fPosition), 0);
    UpdateTaskbar();
}

void TProgressBar::SetMarquee(bool pMarquee, int pInterval)
{
    const bool restyle = pMarquee != fMarquee;
    fMarquee = pMarquee;
    // Zero or a negative interval keeps the one set before.
    if (pInterval > 0)
        fMarqueeInterval = pInterval;
    if (HWND window = HandleIfAllocated()) {
        // The style changes before the message goes out, since the control runs a marquee only
        // while it has PBS_MARQUEE.
        if (restyle)
            UpdateStyle(pMarquee ? PBS_MARQUEE : 0, pMarquee ? 0 : PBS_MARQUEE);
        SendMessageW(window, PBM_SETMARQUEE, pMarquee, fMarqueeInterval);
    }
    UpdateTaskbar();
}

void TProgressBar::SetState(TState pState)
{
    fState = pState;
    static constexpr WPARAM cStates[] = {PBST_NORMAL, PBST_ERROR, PBST_PAUSED};
    if (HWND window = HandleIfAllocated())
        SendMessageW(window, PBM_SETSTATE, cStates[static_cast<int>(pState)], 0);
    UpdateTaskbar();
}

void TProgressBar::SetShowInTaskbar(bool pShow)
{
    fShowInTaskbar = pShow;
    UpdateTaskbar();
}

void TProgressBar::VisibleChanged()
{
    TWidget::VisibleChanged();
    UpdateTaskbar();
}

// Every change that affects the taskbar ends here, and the whole display is worked out again from
// the fields. fMirroredWindow remembers the window whose button shows progress, so that it can be
// cleared later.
void TProgressBar::UpdateTaskbar()
{
    // A bar that is not to be shown and has nothing to clear leaves the button alone, as another
    // bar of the same form may be using it.
    if (!fShowInTaskbar && !fMirroredWindow)
        return;
    // The taskbar button belongs to the outermost window, so the search climbs to the widget
    // without a parent.
    TWidget* top = this;
    while (top->Parent())
        top = top->Parent();
    HWND window = top->HandleIfAllocated();
    // A bar moved into another window takes its progress off the button that showed it.
    if (fMirroredWindow && fMirroredWindow != window) {
        fTaskbar->SetState(fMirroredWindow, TBPF_NOPROGRESS);
        fMirroredWindow = nullptr;
    }
    if (!window)
        return;
    if (!fShowInTaskbar || !Visible()) {
        fTaskbar->SetState(window, TBPF_NOPROGRESS);
        fMirroredWindow = nullptr;
        return;
    }
    fMirroredWindow = window;
    // Returns without sending a value, since a value would switch the button from the running
    // marquee back to ordinary progress.
    if (fMarquee) {
        fTaskbar->SetState(window, TBPF_INDETERMINATE);
        return;
    }
    static constexpr TBPFLAG cStates[] = {TBPF_NORMAL, TBPF_ERROR, TBPF_PAUSED};
    fTaskbar->SetState(window, cStates[static_cast<int>(fState)]);
    // The taskbar counts from zero: a range of 20 to 120 at position 45 is sent as 25 of 100. An
    // empty range is sent as 0 of 1, so the total is never zero.
    fTaskbar->SetValue(window, static_cast<ULONGLONG>(fPosition - fMin),
                       static_cast<ULONGLONG>(std::max(1, fMax - fMin)));
}
} // namespace zub
