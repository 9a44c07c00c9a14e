// Three displays of a long operation's progress behind the one progress interface: a progress bar that mirrors
// itself on the taskbar button, the shell's own progress dialog, and a silent counter.
#pragma once

#include "foundation/core/Exceptions.h"
#include "foundation/files/ProgressControl.h"
#include "platform/runtime/ComPtr.h"
#include "platform/runtime/Timer.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/CommonControls.h"

#include <shlobj.h>

#include <cstdint>
#include <memory>
#include <string>

namespace zub {

/// A component was given an owner it cannot live in.
class EInvalidContainer : public EException {
public:
    ZUB_EXCEPTION_CLASS(EInvalidContainer)
    using EException::EException;
};

/// Counts and is never cancelled; for callers that pass no progress display.
class TDummyProgressControl final : public IZubProgressControl {
public:
    int GetMax() override { return static_cast<int>(fMax); }
    void SetMax(int pMax) override { fMax = pMax; }
    void SetCaption(std::wstring_view) override {}
    void StepIt() override { ++fPosition; }
    void StepIt(int pDelta, std::wstring_view, std::wstring_view) override { fPosition += pDelta; }
    void StepBy(int pDelta) override { fPosition += pDelta; }
    void Show() override { fPosition = 0; }
    void Close() override {}
    bool IsCancelled() override { return false; }
    std::intptr_t Position() const noexcept { return fPosition; }

private:
    std::intptr_t fPosition = 0;
    std::intptr_t fMax = 0;
};

/// A progress bar for the progress interface; main thread only. Each step lets the bar repaint during a busy loop.
class TZubProgressBar : public TProgressBar, public IZubProgressControl {
public:
    static constexpr std::wstring_view cClassName = L"TZubProgressBar";
    TZubProgressBar() = default;
    std::wstring_view ClassName() const noexcept override { return cClassName; }

    int GetMax() override { return Max(); }
    void SetMax(int pMax) override { SetRange(Min(), pMax); }
    void SetCaption(std::wstring_view pCaption) override { SetHint(std::wstring(pCaption)); }
    std::wstring Caption() const { return Hint(); }
    void StepIt() override;
    void StepIt(int pDelta, std::wstring_view, std::wstring_view) override { StepBy(pDelta); }
    void StepBy(int pDelta) override;
    void Show() override;
    void Close() override;
    bool IsCancelled() override { return false; }

    /// The marquee animation; it needs double buffering off.
    bool Marquee() const noexcept { return TProgressBar::Marquee(); }
    void SetMarquee(bool pMarquee);
    void RemoveBorder();
    /// The step of StepIt; 1 by default.
    int Step() const noexcept { return fStep; }
    void SetStep(int pStep) noexcept { fStep = pStep; }

protected:
    void AlignControls(RECT& pRect) override;

private:
    int fStep = 1;
};

/// The shell's PROGDLG flags as a set stored in 16 bits.
using TProgressDialogOptions = std::uint16_t;
inline constexpr std::uint32_t ProgressDialogFlags(TProgressDialogOptions pOptions) noexcept
{
    return static_cast<std::uint32_t>(pOptions);
}

/// The AVI resource of shell32.dll for an animation; 0 for none.
int CommonAviResource(TCommonAVI pAnimation) noexcept;

/// The shell's progress dialog; main thread only (CreateWinProgressDialog gives a form for other threads). While it
/// runs, the program's other windows are disabled; the automatic lines tell the position every 500 ms at most.
class TWinProgressDialog : public IZubProgressControl {
public:
    /// pOwner is the owner window's control; nullptr raises EInvalidContainer.
    explicit TWinProgressDialog(TWidget* pOwner);
    TWinProgressDialog(HWND pParentHandle, bool pAutoCalcFooter, TCommonAVI pAnimation);
    TWinProgressDialog(TWidget* pOwner, TProgressDialogOptions pFlags);
    TWinProgressDialog(const TWinProgressDialog&) = delete;
    TWinProgressDialog& operator=(const TWinProgressDialog&) = delete;
    ~TWinProgressDialog() override;

    /// Starts the dialog over pParentWnd; false when the shell's dialog could not start.
    virtual bool Execute(HWND pParentWnd);

    int GetMax() override { return fMax; }
    void SetMax(int pMax) override;
    void SetCaption(std::wstring_view pCaption) override;
    void StepIt() override { StepIt(1, {}, {}, false); }
    void StepIt(int pDelta, std::wstring_view pLine1, std::wstring_view pLine2) override
    {
        StepIt(pDelta, pLine1, pLine2, !AutoCalcFooter());
    }
    void StepIt(int pDelta, std::wstring_view pNewTextLine1, std::wstring_view pNewTextLine2, bool pResetFooter);
    void StepBy(int pDelta) override { StepIt(pDelta, {}, {}, false); }
    void Show() override;
    void Close() override;
    bool IsCancelled() override;

    int Position() const noexcept { return fPosition; }
    void SetPosition(int pPosition);
    const std::wstring& Caption() const noexcept { return fCaption; }
    const std::wstring& TextLine1() const noexcept { return fLine1; }
    void SetTextLine1(std::wstring_view pText);
    const std::wstring& TextLine2() const noexcept { return fLine2; }
    void SetTextLine2(std::wstring_view pText);
    const std::wstring& TextFooter() const noexcept { return fFooter; }
    void SetTextFooter(std::wstring_view pText);
    const std::wstring& CancelMessage() const noexcept { return fCancelMessage; }
    void SetCancelMessage(std::wstring_view pText);
    std::uint64_t TextLineDelay() const noexcept { return fTextLineDelay; }
    void SetTextLineDelay(std::uint64_t pMilliseconds) noexcept { fTextLineDelay = pMilliseconds; }
    /// '' means "Items".
    const std::wstring& ItemUnit() const noexcept { return fItemUnit; }
    void SetItemUnit(std::wstring pUnit) { fItemUnit = std::move(pUnit); }
    /// '' means "Processing %max% %unit%".
    const std::wstring& StatusCaption() const noexcept { return fStatusCaption; }
    void SetStatusCaption(std::wstring pCaption) { fStatusCaption = std::move(pCaption); }
    TCommonAVI Animation() const noexcept { return fAnimation; }
    void SetAnimation(TCommonAVI pAnimation) noexcept { fAnimation = pAnimation; }
    void SetOnCancel(std::function<void(TWinProgressDialog& pSender)> pHandler) { fOnCancel = std::move(pHandler); }

    bool Modal() const noexcept { return (fFlags & PROGDLG_MODAL) != 0; }
    void SetModal(bool pOn) noexcept { SetFlag(PROGDLG_MODAL, pOn); }
    bool AutoCalcFooter() const noexcept { return (fFlags & PROGDLG_AUTOTIME) != 0; }
    void SetAutoCalcFooter(bool pOn) noexcept { SetFlag(PROGDLG_AUTOTIME, pOn); }
    bool Marquee() const noexcept { return (fFlags & PROGDLG_MARQUEEPROGRESS) != 0; }
    void SetMarquee(bool pOn) noexcept { SetFlag(PROGDLG_MARQUEEPROGRESS, pOn); }
    std::uint32_t Flags() const noexcept { return fFlags; }

    /// The shell dialog's window; nullptr when it has none.
    HWND GetDialogHandle() const;
    /// An archive's progress in percent: the position; pAbort becomes true when the user cancelled.
    void ZipProgress(std::uint8_t pProgress, bool& pAbort);

private:
    void ResetFields();
    void SetFlag(std::uint32_t pFlag, bool pOn) noexcept { fFlags = pOn ? (fFlags | pFlag) : (fFlags & ~pFlag); }
    void PassLine(DWORD pLine, const std::wstring& pText, std::uint64_t* pLastUpdate);
    HMODULE ShellModule();

    std::uint64_t fTimer = 0;
    TWidget* fParent = nullptr;
    HWND fWndParent = nullptr;
    HMODULE fShellModule = nullptr;
    bool fShellModuleTried = false;
    TComPtr<IProgressDialog> fIProgressDialog;
    std::wstring fCaption;
    std::wstring fLine1, fLine2;
    std::wstring fFooter;
    std::wstring fCancelMessage;
    int fMax = 0, fPosition = 0;
    std::uint32_t fFlags = 0;
    TCommonAVI fAnimation = TCommonAVI::aviNone;
    std::function<void(TWinProgressDialog&)> fOnCancel;
    std::uint64_t fLine1LastUpdate = 0, fLine2LastUpdate = 0;
    std::uint64_t fTextLineDelay = 1000;
    TDisabledWindows fWindowList;
    std::unique_ptr<TTimer> fCancelTimer;
    std::wstring fItemUnit;
    std::wstring fStatusCaption;
};

/// Installs the factory of the shell's progress dialog for the lower layers: its dialogs are used from any thread
/// and step the real dialog on the main thread.
void InstallWinProgressDialogFactory();

} // namespace zub
