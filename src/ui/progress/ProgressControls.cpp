#include "ui/progress/ProgressControls.h"

#include "foundation/core/System.h"
#include "foundation/process/ApplicationHelper.h"
#include "foundation/text/StringUtils.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/MainThread.h"
#include "platform/runtime/NumberText.h"
#include "platform/runtime/TextCase.h"

namespace zub {

namespace {

constexpr wchar_t cItems[] = L"Items";
constexpr wchar_t cDefaultStatusCaption[] = L"Processing %max% %unit%";
constexpr wchar_t cLeft[] = L" left: ";
constexpr wchar_t cWrongOwner[] = L"Error: Component must be owned by TForm or descendent of TForm %s";
/// The automatic lines are refreshed no more often than this.
constexpr std::uint64_t cAutomaticUpdateMs = 500;
constexpr UINT cCancelPollMs = 100;

std::wstring Grouped(int pValue)
{
    return FloatToStrF(static_cast<double>(pValue), TFloatFormat::Number, 15, 0);
}

/// The shell's progress dialog for the lower layers: it may be used from any thread, and every call, its
/// construction and its end run on the main thread, where the shell's dialog lives.
class TMainThreadProgressDialog final : public IZubProgressControl {
public:
    TMainThreadProgressDialog(HWND pParent, bool pAutoCalcFooter, TCommonAVI pAnimation)
    {
        TMainThread::Synchronize(
            [&] { fDialog = std::make_unique<TWinProgressDialog>(pParent, pAutoCalcFooter, pAnimation); });
    }
    ~TMainThreadProgressDialog() override
    {
        try {
            TMainThread::Synchronize([&] { fDialog.reset(); });
        } catch (...) {
            // The main thread has ended: the dialog's window went with it, and nothing of it is touched here.
            (void)fDialog.release();
        }
    }
    int GetMax() override
    {
        int result = 0;
        On([&] { result = fDialog->GetMax(); });
        return result;
    }
    void SetMax(int pMax) override
    {
        On([&] { fDialog->SetMax(pMax); });
    }
    void SetCaption(std::wstring_view pCaption) override
    {
        On([&] { fDialog->SetCaption(pCaption); });
    }
    void StepIt() override
    {
        On([&] { fDialog->StepIt(); });
    }
    void StepIt(int pDelta, std::wstring_view pLine1, std::wstring_view pLine2) override
    {
        On([&] { fDialog->StepIt(pDelta, pLine1, pLine2); });
    }
    void StepBy(int pDelta) override
    {
        On([&] { fDialog->StepBy(pDelta); });
    }
    void Show() override
    {
        On([&] { fDialog->Show(); });
    }
    void Close() override
    {
        On([&] { fDialog->Close(); });
    }
    bool IsCancelled() override
    {
        bool result = false;
        On([&] { result = fDialog->IsCancelled(); });
        return result;
    }

private:
    void On(const std::function<void()>& pWork) { TMainThread::Synchronize(pWork); }

    std::unique_ptr<TWinProgressDialog> fDialog;
};

} // namespace

// TZubProgressBar

void TZubProgressBar::StepIt()
{
    StepBy(fStep);
}

void TZubProgressBar::StepBy(int pDelta)
{
    if (TProgressBar::Marquee())
        TProgressBar::SetMarquee(false);
    TProgressBar::StepBy(pDelta);
    TApplicationHelper::ProcessPaintMessages();
}

void TZubProgressBar::Show()
{
    SetPosition(0);
    SetVisible(true);
}

void TZubProgressBar::Close()
{
    SetPosition(0);
    SetVisible(false);
}

void TZubProgressBar::SetMarquee(bool pMarquee)
{
    if (pMarquee == TProgressBar::Marquee())
        return;
    if (pMarquee)
        SetDoubleBuffered(false); // the animation paints itself and needs it off
    TProgressBar::SetMarquee(pMarquee);
}

void TZubProgressBar::RemoveBorder()
{
    const bool visible = Visible();
    SetVisible(false);
    UpdateStyle(0, WS_EX_STATICEDGE, true);
    SetVisible(visible);
}

void TZubProgressBar::AlignControls(RECT& pRect)
{
    TProgressBar::AlignControls(pRect);
    // Re-mirror: a move to another form's window moves the taskbar button that shows the progress.
    if (HandleAllocated())
        TProgressBar::SetPosition(Position());
}

// TWinProgressDialog

int CommonAviResource(TCommonAVI pAnimation) noexcept
{
    switch (pAnimation) {
    case TCommonAVI::aviNone:
        return 0;
    case TCommonAVI::aviFindFolder:
        return 150;
    case TCommonAVI::aviFindFile:
        return 151;
    case TCommonAVI::aviFindComputer:
        return 152;
    case TCommonAVI::aviCopyFiles:
        return 160;
    case TCommonAVI::aviCopyFile:
        return 161;
    case TCommonAVI::aviRecycleFile:
        return 162;
    case TCommonAVI::aviEmptyRecycle:
        return 163;
    case TCommonAVI::aviDeleteFile:
        return 164;
    }
    return 0;
}

TWinProgressDialog::TWinProgressDialog(TWidget* pOwner)
{
    if (!pOwner)
        throw EInvalidContainer(Format(cWrongOwner, std::wstring(L"nil")));
    fParent = pOwner;
    ResetFields();
}

TWinProgressDialog::TWinProgressDialog(HWND pParentHandle, bool pAutoCalcFooter, TCommonAVI pAnimation)
{
    ResetFields();
    fWndParent = pParentHandle;
    SetAutoCalcFooter(pAutoCalcFooter);
    fAnimation = pAnimation;
}

TWinProgressDialog::TWinProgressDialog(TWidget* pOwner, TProgressDialogOptions pFlags) : TWinProgressDialog(pOwner)
{
    fFlags = ProgressDialogFlags(pFlags);
}

TWinProgressDialog::~TWinProgressDialog()
{
    Close();
}

void TWinProgressDialog::ResetFields()
{
    fShellModule = nullptr;
    fCaption.clear();
    fLine1.clear();
    fLine2.clear();
    fCancelMessage.clear();
    fItemUnit.clear();
    fStatusCaption.clear();
    fFooter = L" ";
    fAnimation = TCommonAVI::aviNone;
    fOnCancel = nullptr;
    fMax = 0;
    fPosition = 0;
    fLine1LastUpdate = 0;
    fLine2LastUpdate = 0;
    fTextLineDelay = 1000;
}

HMODULE TWinProgressDialog::ShellModule()
{
    if (!fShellModuleTried) {
        fShellModuleTried = true;
        const UINT previous = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
        HMODULE module = LoadLibraryExW(L"shell32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
        SetErrorMode(previous);
        fShellModule = reinterpret_cast<std::uintptr_t>(module) <= 32 ? nullptr : module;
    }
    return fShellModule;
}

bool TWinProgressDialog::Execute(HWND pParentWnd)
{
    SetPosition(0);
    Close();
    if (FAILED(CoCreateInstance(CLSID_ProgressDialog, nullptr, CLSCTX_INPROC_SERVER, IID_IProgressDialog,
                                fIProgressDialog.PutVoid())))
        return false;
    fIProgressDialog->SetTitle(fCaption.c_str());
    if (const int resource = CommonAviResource(fAnimation))
        fIProgressDialog->SetAnimation(ShellModule(), static_cast<UINT>(resource));
    fIProgressDialog->SetLine(1, fLine1.c_str(), TRUE, nullptr);
    fIProgressDialog->SetLine(2, fLine2.c_str(), TRUE, nullptr);
    fIProgressDialog->SetLine(3, fFooter.c_str(), TRUE, nullptr);
    fIProgressDialog->SetCancelMsg(fCancelMessage.c_str(), nullptr);
    fWindowList = Application().DisableTaskWindows(pParentWnd);
    const bool started = SUCCEEDED(fIProgressDialog->StartProgressDialog(pParentWnd, nullptr, fFlags, nullptr));
    if (HWND dialog = GetDialogHandle()) {
        RECT owner{};
        if (!pParentWnd || !GetWindowRect(pParentWnd, &owner))
            owner = RECT{};
        SetWindowPos(dialog, nullptr, owner.left + 20, owner.top + 20, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (fOnCancel) {
        fCancelTimer = std::make_unique<TTimer>(
            [this] {
                if (!IsCancelled())
                    return;
                fCancelTimer->SetEnabled(false);
                if (fOnCancel)
                    fOnCancel(*this);
            },
            cCancelPollMs, true);
    }
    return started;
}

void TWinProgressDialog::Show()
{
    Execute(fParent ? fParent->Handle() : fWndParent);
}

void TWinProgressDialog::Close()
{
    fCancelTimer.reset();
    if (fIProgressDialog) {
        fIProgressDialog->StopProgressDialog();
        fIProgressDialog.Reset();
    }
    fWindowList.Restore();
    fWindowList = TDisabledWindows();
}

bool TWinProgressDialog::IsCancelled()
{
    return fIProgressDialog && fIProgressDialog->HasUserCancelled() != FALSE;
}

void TWinProgressDialog::SetMax(int pMax)
{
    fMax = pMax;
    if (fIProgressDialog)
        fIProgressDialog->SetProgress(static_cast<DWORD>(fPosition), static_cast<DWORD>(fMax));
}

void TWinProgressDialog::SetPosition(int pPosition)
{
    // The shell's time estimate starts with the first progress, not with the dialog.
    if (fIProgressDialog && fPosition == 0)
        fIProgressDialog->Timer(PDTIMER_RESET, nullptr);
    fPosition = pPosition;
    if (fIProgressDialog)
        fIProgressDialog->SetProgress(static_cast<DWORD>(fPosition), static_cast<DWORD>(fMax));
}

void TWinProgressDialog::SetCaption(std::wstring_view pCaption)
{
    fCaption = pCaption;
    if (fIProgressDialog)
        fIProgressDialog->SetTitle(fCaption.c_str());
}

void TWinProgressDialog::SetTextFooter(std::wstring_view pText)
{
    fFooter = pText;
    if (fIProgressDialog)
        fIProgressDialog->SetLine(3, fFooter.c_str(), TRUE, nullptr);
}

void TWinProgressDialog::SetCancelMessage(std::wstring_view pText)
{
    fCancelMessage = pText;
    if (fIProgressDialog)
        fIProgressDialog->SetCancelMsg(fCancelMessage.c_str(), nullptr);
}

void TWinProgressDialog::PassLine(DWORD pLine, const std::wstring& pText, std::uint64_t* pLastUpdate)
{
    if (!fIProgressDialog)
        return;
    const std::uint64_t now = TSystem::TickCount();
    if (now - *pLastUpdate <= fTextLineDelay)
        return; // held back: the text stays stored and goes with a later change of the line
    *pLastUpdate = now;
    fIProgressDialog->SetLine(pLine, pText.c_str(), TRUE, nullptr);
}

void TWinProgressDialog::SetTextLine1(std::wstring_view pText)
{
    fLine1 = pText;
    PassLine(1, fLine1, &fLine1LastUpdate);
}

void TWinProgressDialog::SetTextLine2(std::wstring_view pText)
{
    fLine2 = pText;
    PassLine(2, fLine2, &fLine2LastUpdate);
}

void TWinProgressDialog::StepIt(int pDelta, std::wstring_view pNewTextLine1, std::wstring_view pNewTextLine2,
                                bool pResetFooter)
{
    SetPosition(fPosition + pDelta);
    if (!pNewTextLine1.empty())
        SetTextLine1(pNewTextLine1);
    if (!pNewTextLine2.empty())
        SetTextLine2(pNewTextLine2);
    if (pResetFooter)
        SetTextFooter(L"");
    const std::uint64_t now = TSystem::TickCount();
    if (now - fTimer <= cAutomaticUpdateMs)
        return;
    const std::wstring unit = fItemUnit.empty() ? std::wstring(cItems) : fItemUnit;
    std::wstring status = fStatusCaption.empty() ? std::wstring(cDefaultStatusCaption) : fStatusCaption;
    status = ReplaceOrdinalAll(status, L"%max%", Grouped(fMax));
    status = ReplaceOrdinalAll(status, L"%unit%", unit);
    status = ReplaceOrdinalAll(status, L"%pos%", Grouped(fPosition));
    SetTextLine1(status);
    SetTextLine2(unit + cLeft + Grouped(fMax - fPosition));
    fTimer = now;
    if (TMainThread::IsCurrent())
        Application().ProcessMessages();
}

HWND TWinProgressDialog::GetDialogHandle() const
{
    if (!fIProgressDialog)
        return nullptr;
    TComPtr<IOleWindow> window = fIProgressDialog.TryAs<IOleWindow>();
    HWND handle = nullptr;
    if (window && SUCCEEDED(window->GetWindow(&handle)))
        return handle;
    return nullptr;
}

void TWinProgressDialog::ZipProgress(std::uint8_t pProgress, bool& pAbort)
{
    SetPosition(pProgress);
    if (!AutoCalcFooter())
        SetTextFooter(L"");
    if (IsCancelled())
        pAbort = true;
}

void InstallWinProgressDialogFactory()
{
    SetWinProgressDialogFactory([](HWND pParent, bool pAutoCalcFooter, TCommonAVI pAnimation) {
        return std::make_shared<TMainThreadProgressDialog>(pParent, pAutoCalcFooter, pAnimation);
    });
}

} // namespace zub
