#include "ui/SplashScreen.h"

#include "foundation/core/Maker.h"
#include "foundation/core/OsFlags.h"
#include "foundation/drives/Version.h"
#include "foundation/process/ApplicationHelper.h"
#include "foundation/threads/ThreadUtils.h"
#include "platform/runtime/CommandLine.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/PixelBitmap.h"
#include "platform/widgets/Application.h"
#include "ui/ControlRoutines.h"

#include <memory>

namespace zub {

namespace {

// Texts of the window.
constexpr wchar_t cLoading[] = L"Loading...";
constexpr wchar_t cVersion[] = L"Version";
constexpr wchar_t cCopyright[] = L"Copyright \u00A9 the makers of this program. All rights reserved.";

constexpr TFontStyles cBold = static_cast<TFontStyles>(TFontStyle::Bold);
constexpr TColor cGreyText = 0x808080;
constexpr TColor cCardColor = cColorWhite;
constexpr int cDesignWidth = 512, cDesignHeight = 307;
constexpr WPARAM cSysCommandDragMove = 0xF012;

std::unique_ptr<TSplashForm> gSplash;
std::optional<std::vector<std::wstring>> gArguments;

bool SplashSuppressed()
{
    for (const wchar_t* name : {L"NOGUI", L"NOSPLASH", L"INSTALLCERTIFICATE"})
        if (gArguments ? FindCmdLineSwitch(*gArguments, name) : FindCmdLineSwitch(name))
            return true;
    return false;
}

/// The application's window loses its taskbar button.
void HideApplicationTaskbarButton()
{
    // The application's own window is never shown, so it only needs the style that keeps it off the taskbar.
    HWND window = Application().Handle();
    const LONG_PTR style = GetWindowLongPtrW(window, GWL_EXSTYLE);
    SetWindowLongPtrW(window, GWL_EXSTYLE, (style & ~WS_EX_APPWINDOW) | WS_EX_TOOLWINDOW);
}

TFont SplashFont(const wchar_t* pName, int pHeight, TFontStyles pStyles, TColor pColor)
{
    LOGFONTW font{};
    font.lfHeight = pHeight;
    font.lfWeight = (pStyles & static_cast<TFontStyles>(TFontStyle::Bold)) ? FW_BOLD : FW_NORMAL;
    font.lfItalic = (pStyles & static_cast<TFontStyles>(TFontStyle::Italic)) ? TRUE : FALSE;
    font.lfCharSet = DEFAULT_CHARSET;
    font.lfQuality = CLEARTYPE_QUALITY;
    wcsncpy_s(font.lfFaceName, pName, _TRUNCATE);
    return TFont(font, pColor);
}

void PlaceLabel(TLabel& pLabel, TWidget& pParent, RECT pBounds, const TFont& pFont, bool pWordWrap)
{
    pLabel.SetAutoSize(false);
    pLabel.SetWordWrap(pWordWrap);
    pLabel.SetParentFont(false);
    pLabel.SetFont(pFont);
    pLabel.SetTransparent(true);
    pLabel.SetBounds(pBounds.left, pBounds.top, pBounds.right, pBounds.bottom);
    pLabel.SetParent(&pParent);
}

/// A memory device context with pBitmap selected, released again at the end of its scope.
class TBitmapDc {
public:
    explicit TBitmapDc(HBITMAP pBitmap) : fDc(CreateCompatibleDC(nullptr)), fPrevious(SelectObject(fDc, pBitmap)) {}
    TBitmapDc(const TBitmapDc&) = delete;
    TBitmapDc& operator=(const TBitmapDc&) = delete;
    ~TBitmapDc()
    {
        SelectObject(fDc, fPrevious);
        DeleteDC(fDc);
    }
    operator HDC() const noexcept { return fDc; }

private:
    HDC fDc;
    HGDIOBJ fPrevious;
};

void FillPixels(TPixelBitmap& pBitmap, int pCount, std::uint32_t pValue)
{
    std::fill_n(pBitmap.Pixels, pCount, pValue);
}

/// Set by tests in place of the shell; read by the link's thread.
TSplashScreen::TLinkOpener gLinkOpener;

void OpenAddress(const std::wstring& pUrl)
{
    if (const TSplashScreen::TLinkOpener opener = gLinkOpener)
        opener(pUrl);
    else
        ShellExecuteW(GetDesktopWindow(), L"open", pUrl.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

/// The program's icon at pSize pixels, owned by the caller: a shared one would keep the size of its first load.
TIconHandle LoadMainIcon(int pSize)
{
    return TIconHandle(static_cast<HICON>(
        LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(cMainIconResource), IMAGE_ICON, pSize, pSize, 0)));
}

/// The pixels of one of an icon's bitmaps as 32-bit top-down rows; empty when they cannot be read.
std::vector<std::uint32_t> IconBits(HBITMAP pBitmap, int pSize)
{
    std::vector<std::uint32_t> bits(static_cast<size_t>(pSize) * pSize);
    BITMAPINFO info = TopDownBitmapInfo(pSize, pSize);
    HDC screen = GetDC(nullptr);
    const int rows = GetDIBits(screen, pBitmap, 0, pSize, bits.data(), &info, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    if (rows != pSize)
        bits.clear();
    return bits;
}

/// The icon as it stands, as a premultiplied picture with its alpha channel (or its mask, for an icon without one).
TDecodedPicture IconAsItStands(HICON pIcon, int pSize)
{
    TDecodedPicture picture;
    ICONINFO info{};
    if (!GetIconInfo(pIcon, &info))
        return picture;
    const TGdiObjectHandle color(info.hbmColor), mask(info.hbmMask);
    if (!info.hbmColor)
        return picture;
    std::vector<std::uint32_t> pixels = IconBits(info.hbmColor, pSize);
    const std::vector<std::uint32_t> maskBits = IconBits(info.hbmMask, pSize);
    TPixelBitmap bitmap = MakePixelBitmap(pSize, pSize);
    if (pixels.empty() || !bitmap.Pixels)
        return picture;
    const bool hasAlpha = std::ranges::any_of(pixels, [](std::uint32_t pPixel) { return (pPixel >> 24) != 0; });
    for (size_t i = 0; i < pixels.size(); ++i) {
        std::uint32_t alpha = pixels[i] >> 24;
        if (!hasAlpha)
            alpha = !maskBits.empty() && (maskBits[i] & 0x00FFFFFF) != 0 ? 0 : 255;
        const auto channel = [&](int pShift) { return ((pixels[i] >> pShift & 0xFF) * alpha + 127) / 255 << pShift; };
        bitmap.Pixels[i] = alpha << 24 | channel(16) | channel(8) | channel(0);
    }
    picture.Bitmap = std::move(bitmap.Bitmap);
    picture.Width = pSize;
    picture.Height = pSize;
    picture.HasAlpha = true;
    return picture;
}

} // namespace

void MagentaWhiteSurroundings(std::span<std::uint32_t> pPixels, int pWidth, int pHeight)
{
    constexpr std::uint32_t cWhite = 0x00FFFFFF, cMagenta = 0x00FF00FF;
    auto at = [&](int pX, int pY) -> std::uint32_t& {
        return pPixels[static_cast<size_t>(pY) * static_cast<size_t>(pWidth) + static_cast<size_t>(pX)];
    };
    for (int x = 0; x < pWidth; ++x) {
        for (int y = 0; y < pHeight && (at(x, y) & 0x00FFFFFF) == cWhite; ++y)
            at(x, y) = cMagenta;
        for (int y = pHeight - 1; y >= 0 && (at(x, y) & 0x00FFFFFF) == cWhite; --y)
            at(x, y) = cMagenta;
    }
}

TDecodedPicture DrawSplashBackground(int pWidth, int pHeight)
{
    TPixelBitmap bitmap = MakePixelBitmap(pWidth, pHeight);
    TDecodedPicture picture;
    if (!bitmap.Pixels)
        return picture;
    FillPixels(bitmap, pWidth * pHeight, 0x00FF00FF);
    {
        TBitmapDc dc(static_cast<HBITMAP>(bitmap.Bitmap.Get()));
        // The card: white with a thin grey edge and rounded corners, the fuchsia around it is see-through.
        TGdiObjectHandle pen(CreatePen(PS_SOLID, 1, RGB(0xC8, 0xC8, 0xC8)));
        TGdiObjectHandle card(CreateSolidBrush(RGB(0xFF, 0xFF, 0xFF)));
        HGDIOBJ oldPen = SelectObject(dc, pen.Get());
        HGDIOBJ oldBrush = SelectObject(dc, card.Get());
        RoundRect(dc, 0, 0, pWidth, pHeight - 12, 24, 24);
        // A stripe of the program's blue under the window's buttons and a dark foot under the address. The rest of
        // the card stays white: the controls on it show the form's colour, not this picture.
        TGdiObjectHandle band(CreateSolidBrush(RGB(0x1F, 0x5F, 0xA8)));
        RECT stripe{1, 36, pWidth - 1, 40};
        FillRect(dc, &stripe, static_cast<HBRUSH>(band.Get()));
        TGdiObjectHandle foot(CreateSolidBrush(RGB(0, 0, 0)));
        SelectObject(dc, foot.Get());
        SelectObject(dc, GetStockObject(NULL_PEN));
        const int footLeft = 108 * pWidth / cDesignWidth, footRight = 347 * pWidth / cDesignWidth;
        RoundRect(dc, footLeft, pHeight - 42, footRight, pHeight, 14, 14);
        SelectObject(dc, oldBrush);
        SelectObject(dc, oldPen);
    }
    picture.Bitmap = std::move(bitmap.Bitmap);
    picture.Width = pWidth;
    picture.Height = pHeight;
    return picture;
}

TSplashForm::TSplashForm()
{
    SetName(L"SplashForm");
    SetBorderStyle(TBorderStyle::None);
    SetBorderIcons(0);
    SetPosition(TFormPosition::ScreenCenter);
    SetDoubleBuffered(true);
    // The labels draw on the form's colour, so the form is white and only the picture's fuchsia is see-through.
    SetColor(cCardColor);
    SetTransparentColor(true, cColorFuchsia);
    SetFont(SplashFont(L"Tahoma", -11, 0, cColorBlack));
    SetBounds(0, 0, cDesignWidth, cDesignHeight);

    fImageBackground.SetAlign(TAlign::Client);
    fImageBackground.SetStretch(true);
    fImageBackground.SetPicture(DrawSplashBackground(cDesignWidth, cDesignHeight));
    fImageBackground.SetParent(this);
    fImageBackground.SetOnMouseDown(
        [this](TWidget&, TMouseButton pButton, TShiftState, int, int) { BackgroundMouseDown(pButton); });

    PlaceLabel(fLabelTitle, *this, {167, 104, 337, 20}, SplashFont(L"Tahoma", -16, cBold, cColorBlack), false);
    PlaceLabel(fLabelStatus, *this, {167, 67, 226, 14}, SplashFont(L"Tahoma", -9, 0, cGreyText), true);
    PlaceLabel(fLabelVersion, *this, {167, 91, 208, 14}, SplashFont(L"Tahoma", -9, 0, cGreyText), true);
    fLabelVersion.SetTransparent(false);
    fLabelVersion.SetColor(cColorWhite);
    PlaceLabel(fLabelEdition, *this, {166, 127, 337, 20},
               SplashFont(L"Tahoma", -16, TFontStyle::Bold | TFontStyle::Italic, cColorBlack), false);
    PlaceLabel(fLabelOptional, *this, {167, 151, 337, 20}, SplashFont(L"Tahoma", -9, cBold, cGreyText), false);
    PlaceLabel(fLabelClose, *this, {492, 8, 12, 12}, SplashFont(L"Arial", -12, 0, cGreyText), false);
    PlaceLabel(fLabelMinimize, *this, {482, 10, 12, 12}, SplashFont(L"Arial", -12, 0, cGreyText), false);
    PlaceLabel(fLabelCopyright, *this, {167, 213, 337, 18}, SplashFont(L"Tahoma", -9, 0, cGreyText), true);
    fLabelClose.SetText(L"x");
    fLabelMinimize.SetText(L"-");
    fLabelCopyright.SetText(cCopyright);

    fApplicationIcon.SetBounds(23, 50, 128, 128);
    fApplicationIcon.SetProportional(true);
    fApplicationIcon.SetStretch(true);
    fApplicationIcon.SetTransparent(true);
    fApplicationIcon.SetAnchors(
        static_cast<TAnchors>(static_cast<int>(TAnchor::Right) | static_cast<int>(TAnchor::Bottom)));
    fApplicationIcon.SetParent(this);

    fPanelUrlClick.SetBounds(118, 272, 219, 27);
    fPanelUrlClick.SetBevelOuter(TBevel::None);
    fPanelUrlClick.SetColor(cColorBlack);
    fPanelUrlClick.SetParentFont(false);
    fPanelUrlClick.SetFont(SplashFont(L"Tahoma", -11, cBold, cColorWhite));
    fPanelUrlClick.SetParent(this);
    fPanelUrlClick.SetOnDblClick([this](TWidget&) {
        if (fUrl.empty())
            return;
        // The window may be freed while the shell still works on the link: the thread keeps its own address.
        StartMethodThread([url = fUrl] { OpenAddress(url); });
    });

    for (TLabel* label : {&fLabelClose, &fLabelMinimize}) {
        label->SetOnMouseEnter([label](TWidget&) {
            TFont font = label->Font();
            font.SetColor(cColorBlack);
            label->SetFont(font);
        });
        label->SetOnMouseLeave([label](TWidget&) {
            TFont font = label->Font();
            font.SetColor(cGreyText);
            label->SetFont(font);
        });
    }
    fLabelMinimize.SetOnClick([this](TWidget&) { Hide(); });
    fLabelClose.SetOnClick([](TWidget&) { Application().Terminate(); });
    SetOnClick([this](TWidget&) { FormClick(); });

    fDestructionTimer.SetEnabled(false);
    fDestructionTimer.SetOnTimer([this] {
        fDestructionTimer.SetEnabled(false);
        TSplashScreen::Hide(0);
    });

    // Construction proper.
    SetBounds(Left(), Top(), fImageBackground.PictureWidth(), fImageBackground.PictureHeight());
    fLabelStatus.SetText(cLoading);
    fLabelTitle.SetText(Application().Title());
    PrepareApplicationIcon();
    fLabelVersion.SetText(
        Format(L"%s: %s", std::wstring(cVersion), TVersion::GetFileInfo(TFileInfoKey::fiProductVersion, L"", false)));
    fLabelOptional.SetText(L"");
    fLabelEdition.SetText(L"");
    fUrl = L"https://" + std::wstring(cWebHost) + L"/";
    fPanelUrlClick.SetText(cWebHost);
    // Every control is a window here: the picture goes behind the others so that it does not cover them.
    fImageBackground.SendToBack();
    HideApplicationTaskbarButton();
}

void TSplashForm::PrepareApplicationIcon()
{
    const int size = ScaleForDpi(nullptr, 128);
    fApplicationIcon.SetBounds(fApplicationIcon.Left(), fApplicationIcon.Top(), size, size);
    if (IsWin7OrHigher() && size == 128) {
        // At its own size the icon is shown as it stands, its edges blended over the card.
        if (const TIconHandle icon = LoadMainIcon(128))
            if (TDecodedPicture picture = IconAsItStands(icon.Get(), 128); picture.Bitmap)
                fApplicationIcon.SetPicture(std::move(picture));
        return;
    }
    // Otherwise the largest icon the system has is drawn on white, and the white around it becomes fuchsia, the
    // picture's see-through colour, before it is scaled to the image.
    int source = IsVistaOrHigher() ? 256 : 48;
    TIconHandle icon = LoadMainIcon(source);
    if (!icon && source > 128) {
        // A system that cannot make the large size of the icon's compressed image gives the next one.
        source = 128;
        icon = LoadMainIcon(source);
    }
    if (!icon)
        return; // a program without its icon shows none
    TPixelBitmap drawn = MakePixelBitmap(source, source);
    if (!drawn.Pixels)
        return;
    FillPixels(drawn, source * source, 0x00FFFFFF);
    {
        TBitmapDc dc(static_cast<HBITMAP>(drawn.Bitmap.Get()));
        DrawIconEx(dc, 0, 0, icon.Get(), source, source, 0, nullptr, DI_NORMAL);
    }
    GdiFlush();
    MagentaWhiteSurroundings(std::span(drawn.Pixels, static_cast<size_t>(source) * source), source, source);
    TPixelBitmap scaled = MakePixelBitmap(size, size);
    if (!scaled.Pixels)
        return;
    {
        TBitmapDc from(static_cast<HBITMAP>(drawn.Bitmap.Get()));
        TBitmapDc to(static_cast<HBITMAP>(scaled.Bitmap.Get()));
        SetStretchBltMode(to, COLORONCOLOR);
        StretchBlt(to, 0, 0, size, size, from, 0, 0, source, source, SRCCOPY);
    }
    GdiFlush();
    // Opaque pixels; the fuchsia ones become transparent through the picture's lower left pixel, which is fuchsia.
    for (size_t i = 0; i < static_cast<size_t>(size) * size; ++i)
        scaled.Pixels[i] |= 0xFF000000;
    TDecodedPicture picture;
    picture.Bitmap = std::move(scaled.Bitmap);
    picture.Width = size;
    picture.Height = size;
    fApplicationIcon.SetPicture(std::move(picture));
}

void TSplashForm::SetTitle(std::wstring_view pTitle)
{
    fLabelTitle.SetText(pTitle);
    Repaint();
}

void TSplashForm::SetStatusMessage(std::wstring_view pMessage)
{
    fLabelStatus.SetText(pMessage);
    Repaint();
}

void TSplashForm::SetInformation(std::wstring_view pInformation)
{
    fLabelOptional.SetText(pInformation);
    Repaint();
}

void TSplashForm::Repaint()
{
    if (HandleAllocated())
        RedrawWindow(HandleIfAllocated(), nullptr, nullptr,
                     RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

void TSplashForm::ShowSplash()
{
    TForm::Show();
    Repaint();
}

void TSplashForm::OpenLink()
{
    OpenAddress(fUrl);
}

void TSplashForm::BackgroundMouseDown(TMouseButton pButton)
{
    if (pButton != TMouseButton::Left)
        return;
    TApplication& application = Application();
    application.SetScreenCursor(LoadCursorW(nullptr, IDC_SIZEALL));
    struct TResetCursor {
        ~TResetCursor() { Application().SetScreenCursor(nullptr); }
    } reset;
    ReleaseCapture();
    SendMessageW(Handle(), WM_SYSCOMMAND, cSysCommandDragMove, 0);
}

void TSplashForm::FormClick()
{
    HWND window = Handle();
    SetWindowLongPtrW(window, GWL_EXSTYLE, WS_EX_APPWINDOW);
    TForm::Hide();
    TForm::Show();
    TForm::Hide();
}

void TSplashScreen::InitSplashScreen()
{
    if (SplashSuppressed() || gSplash)
        return;
    gSplash = std::make_unique<TSplashForm>();
}

void TSplashScreen::Show()
{
    if (SplashSuppressed())
        return;
    if (!gSplash)
        gSplash = std::make_unique<TSplashForm>();
    TApplicationHelper::ForceForeground(gSplash->Handle());
    gSplash->ShowSplash();
}

void TSplashScreen::Hide(int pDelay)
{
    if (!gSplash)
        return;
    if (pDelay > 0) {
        TTimer& timer = gSplash->DestructionTimer();
        if (timer.Enabled() && timer.Interval() == static_cast<UINT>(pDelay))
            return;
        timer.SetEnabled(false);
        timer.SetInterval(static_cast<UINT>(pDelay));
        timer.SetEnabled(true);
        return;
    }
    if (pDelay < 0)
        HideApplicationTaskbarButton();
    // The timer that may be calling us now finishes on its own copy of its handler.
    gSplash.reset();
}

TSplashForm* TSplashScreen::Form() noexcept
{
    return gSplash.get();
}

void TSplashScreen::Finalize() noexcept
{
    gSplash.reset();
}

void TSplashScreen::SetArguments(std::optional<std::vector<std::wstring>> pArguments)
{
    gArguments = std::move(pArguments);
}

void TSplashScreen::SetLinkOpener(TLinkOpener pOpener)
{
    gLinkOpener = std::move(pOpener);
}

} // namespace zub
