// A framed panel with a progress bar and four figures (items left and done, time left and needed), and a dialog that
// shows such a panel in a small window only when an operation turns out to be slow.
#pragma once

#include "platform/widgets/Containers.h"
#include "platform/widgets/Form.h"
#include "platform/widgets/StdControls.h"
#include "ui/progress/ProgressControls.h"

#include <cstdint>
#include <memory>
#include <string>

namespace zub {

/// Main thread only. The figures refresh at most every RefreshRate ms, the last step always.
class TProgressPanel : public TGroupBox, public IZubProgressControl {
public:
    static constexpr std::wstring_view cClassName = L"TProgressPanel";
    enum class TValueAlign : std::uint8_t { Left, Right };

    TProgressPanel();
    std::wstring_view ClassName() const noexcept override { return cClassName; }

    /// Starts the clock at position 0.
    void Start();
    bool Started() const noexcept { return fStart != 0; }

    int GetMax() override { return fCachedMax; }
    void SetMax(int pMax) override;
    void SetCaption(std::wstring_view pCaption) override;
    void StepIt() override { StepBy(fStep); }
    void StepIt(int pDelta, std::wstring_view, std::wstring_view) override { StepBy(pDelta); }
    void StepBy(int pDelta) override;
    void Show() override;
    void Close() override;
    bool IsCancelled() override { return false; }

    int Max() const noexcept { return fCachedMax; }
    int Min() const noexcept { return fProgressBar.Min(); }
    void SetMin(int pMin);
    int Position() const noexcept { return fPosition; }
    /// A value above Max is ignored.
    void SetPosition(int pPosition);
    int Step() const noexcept { return fStep; }
    void SetStep(int pStep) noexcept { fStep = pStep; }
    std::uint32_t RefreshRate() const noexcept { return fRefreshRate; }
    void SetRefreshRate(std::uint32_t pMilliseconds) noexcept { fRefreshRate = pMilliseconds; }
    TValueAlign ValueAlign() const noexcept { return fValueAlign; }
    void SetValueAlign(TValueAlign pAlign);
    /// The bar shows a marquee: no amount counted yet.
    bool Wait() const noexcept { return fWait; }
    void SetWait(bool pWait);
    bool AlwaysWait() const noexcept { return fAlwaysWait; }
    void SetAlwaysWait(bool pAlwaysWait) noexcept { fAlwaysWait = pAlwaysWait; }
    bool ShowHoursIfRequired() const noexcept { return fShowHoursIfRequired; }
    void SetShowHoursIfRequired(bool pShow) noexcept { fShowHoursIfRequired = pShow; }
    bool ShowInTaskbar() const noexcept { return fShowInTaskbar; }
    void SetShowInTaskbar(bool pShow);

    void SetCaptionLeft(std::wstring_view pCaption);
    void SetCaptionDone(std::wstring_view pCaption);
    void SetCaptionTimeLeft(std::wstring_view pCaption);
    void SetCaptionTimeNeeded(std::wstring_view pCaption);
    std::wstring CaptionLeft() const { return fLabelRowsLeft.Text(); }
    std::wstring CaptionDone() const { return fLabelRowsDone.Text(); }
    std::wstring CaptionTimeLeft() const { return fLabelTimeLeft.Text(); }
    std::wstring CaptionTimeNeeded() const { return fLabelTimeNeeded.Text(); }
    std::wstring ItemsLeftText() const { return fLabelRowsLeftValue.Text(); }
    std::wstring ItemsDoneText() const { return fLabelRowsDoneValue.Text(); }
    std::wstring TimeLeftText() const { return fLabelTimeLeftValue.Text(); }
    std::wstring TimeNeededText() const { return fLabelTimeNeededValue.Text(); }
    TZubProgressBar& ProgressBar() noexcept { return fProgressBar; }

    /// A time of pMilliseconds as "nn:ss", or "hh:nn:ss" above an hour when pShowHours.
    static std::wstring FormatTime(double pMilliseconds, bool pShowHours);

protected:
    void AlignControls(RECT& pRect) override;
    void WindowCreated() override;

private:
    void LayOut();
    void Refresh();
    /// A started panel under a new parent hands the stored taskbar setting to its bar again, which then mirrors
    /// onto the new top window.
    void FollowParent();

    TLabel fLabelRowsLeftValue, fLabelRowsDoneValue;
    TLabel fLabelRowsLeft, fLabelRowsDone;
    TLabel fLabelTimeLeft, fLabelTimeNeeded;
    TLabel fLabelTimeLeftValue, fLabelTimeNeededValue;
    TZubProgressBar fProgressBar;
    /// The tick count at the start; 0: not started.
    std::uint64_t fStart = 0;
    std::uint64_t fLastRefresh = 0;
    int fStep = 1;
    int fPosition = 0;
    std::uint32_t fRefreshRate = 400;
    TValueAlign fValueAlign = TValueAlign::Left;
    bool fWait = false;
    bool fAlwaysWait = false;
    bool fShowHoursIfRequired = true;
    bool fShowInTaskbar = true;
    int fCachedMax = 0;
    bool fLayingOut = false;
    const TWidget* fTaskbarParent = nullptr;
};

/// The window of a progress dialog; its modal show disables the program's other windows and returns at once.
class TZUBProgressForm : public TForm {
public:
    static constexpr std::wstring_view cClassName = L"TZUBProgressForm";
    std::wstring_view ClassName() const noexcept override { return cClassName; }
    /// Shows the window without a modal loop; returns 0.
    TModalResult ShowModal() override;

protected:
    void DoClose(TCloseAction& pAction) override;

private:
    TDisabledWindows fWindowList;
};

/// Shows a progress panel in a stay-on-top window, but only after Delay ms and not once more than half is done.
/// Main thread only.
class TProgressDialog : public IZubProgressControl {
public:
    TProgressDialog();
    TProgressDialog(std::wstring_view pCaptionForm, std::wstring_view pCaptionLeft, std::wstring_view pCaptionDone,
                    std::uint32_t pDelay);
    TProgressDialog(const TProgressDialog&) = delete;
    TProgressDialog& operator=(const TProgressDialog&) = delete;
    ~TProgressDialog() override;

    int GetMax() override { return fProgressPanel.GetMax(); }
    void SetMax(int pMax) override;
    void SetCaption(std::wstring_view pCaption) override { SetCaptionForm(pCaption); }
    void StepIt() override { StepBy(1); }
    void StepIt(int pDelta, std::wstring_view, std::wstring_view) override { StepBy(pDelta); }
    void StepBy(int pDelta) override;
    void Show() override;
    void Close() override;
    bool IsCancelled() override { return fCancelled; }

    int Max() const noexcept { return fProgressPanel.Max(); }
    int Position() const noexcept { return fProgressPanel.Position(); }
    void SetPosition(int pPosition) { fProgressPanel.SetPosition(pPosition); }
    int Min() const noexcept { return fProgressPanel.Min(); }
    void SetMin(int pMin) { fProgressPanel.SetMin(pMin); }
    int Step() const noexcept { return fProgressPanel.Step(); }
    void SetStep(int pStep) noexcept { fProgressPanel.SetStep(pStep); }
    std::wstring CaptionLeft() const { return fProgressPanel.CaptionLeft(); }
    void SetCaptionLeft(std::wstring_view pCaption) { fProgressPanel.SetCaptionLeft(pCaption); }
    std::wstring CaptionDone() const { return fProgressPanel.CaptionDone(); }
    void SetCaptionDone(std::wstring_view pCaption) { fProgressPanel.SetCaptionDone(pCaption); }
    std::wstring CaptionTimeLeft() const { return fProgressPanel.CaptionTimeLeft(); }
    void SetCaptionTimeLeft(std::wstring_view pCaption) { fProgressPanel.SetCaptionTimeLeft(pCaption); }
    std::wstring CaptionTimeNeeded() const { return fProgressPanel.CaptionTimeNeeded(); }
    void SetCaptionTimeNeeded(std::wstring_view pCaption) { fProgressPanel.SetCaptionTimeNeeded(pCaption); }
    std::uint32_t RefreshRate() const noexcept { return fProgressPanel.RefreshRate(); }
    void SetRefreshRate(std::uint32_t pMilliseconds) noexcept { fProgressPanel.SetRefreshRate(pMilliseconds); }
    bool ShowInTaskbar() const noexcept { return fProgressPanel.ShowInTaskbar(); }
    void SetShowInTaskbar(bool pShow) { fProgressPanel.SetShowInTaskbar(pShow); }
    std::wstring CaptionFrame() const { return fProgressPanel.Text(); }
    void SetCaptionForm(std::wstring_view pCaption);
    const std::wstring& CaptionForm() const noexcept { return fCaptionForm; }
    void SetCaptionFrame(std::wstring_view pCaption) { fProgressPanel.SetCaption(pCaption); }
    const std::wstring& CaptionCancel() const noexcept { return fCancelCaption; }
    /// '' gives no cancel button.
    void SetCaptionCancel(std::wstring pCaption) { fCancelCaption = std::move(pCaption); }
    std::uint32_t Delay() const noexcept { return fDelay; }
    void SetDelay(std::uint32_t pMilliseconds) noexcept { fDelay = pMilliseconds; }
    bool Cancelled() const noexcept { return fCancelled; }
    bool DialogClosed() const noexcept { return fDialogClosed; }
    bool Paused() const noexcept { return fPaused; }
    void SetPaused(bool pPaused);
    bool DisableCancelButton() const noexcept { return fDisableCancelButton; }
    void SetDisableCancelButton(bool pDisable);
    /// True: showing disables the program's other windows (without a modal loop).
    bool ShowModal() const noexcept { return fShowModal; }
    void SetShowModal(bool pModal) noexcept { fShowModal = pModal; }
    int BorderWidth() const noexcept { return fBorderWidth; }
    void SetBorderWidth(int pWidth);
    TBorderStyle BorderStyle() const noexcept { return fBorderStyle; }
    void SetBorderStyle(TBorderStyle pStyle) noexcept { fBorderStyle = pStyle; }
    TFormPosition FormPosition() const noexcept { return fFormPosition; }
    void SetFormPosition(TFormPosition pPosition) noexcept { fFormPosition = pPosition; }
    int WindowLeft() const;
    int WindowTop() const;
    int WindowWidth() const;
    int WindowHeight() const;
    void SetWindowBounds(int pLeft, int pTop, int pWidth, int pHeight);
    /// The window's handle; nullptr without a window.
    HWND Handle() const;
    /// An archive's progress in percent.
    void ZipProgress(int pPercent) { SetPosition(pPercent); }

    TProgressPanel& ProgressPanel() noexcept { return fProgressPanel; }
    /// The window, or nullptr before the first Show.
    TZUBProgressForm* Window() const noexcept { return fForm.get(); }
    TButton* CancelButton() const noexcept { return fCancelButton.get(); }

private:
    void CreateWindow();
    void ShowWhenDue();
    void ShowWindowNow(bool pModal);
    void CancelClick();

    std::unique_ptr<TZUBProgressForm> fForm;
    TProgressPanel fProgressPanel;
    int fTop = 0, fHeight = 0, fWidth = 360, fLeft = 0;
    std::wstring fCaptionForm;
    TFormPosition fFormPosition = TFormPosition::MainFormCenter;
    TBorderStyle fBorderStyle = TBorderStyle::Dialog;
    int fBorderWidth = 2;
    std::unique_ptr<TButton> fCancelButton;
    bool fCancelled = false;
    bool fShowModal = true;
    std::wstring fCancelCaption;
    std::uint64_t fStartTickCount = 0;
    std::uint32_t fDelay = 1000;
    bool fDialogClosed = true;
    bool fPaused = false;
    bool fDisableCancelButton = false;
    HCURSOR fFormerCursor = nullptr;
};

} // namespace zub
