/*
 * Keeps a font as plain values and builds the Windows font object from them on the first call of
 * Handle. Setters that alter the shape of the text drop this value's reference to that object, so
 * the next Handle builds a new one. Heights are stored in pixels, and points are converted only at
 * the edges, with the resolution supplied by the caller.
 */
#include "platform/widgets/Font.h"

namespace zub {

namespace {

LOGFONTW DesktopLogFont(int pPixelsPerInch)
{
    NONCLIENTMETRICSW metrics{sizeof(metrics)};
    if (!SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0,
                                    static_cast<UINT>(pPixelsPerInch))) {
        // Older systems (and Wine without the ForDpi variant) answer at the system resolution only.
        SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
        HDC screen = GetDC(nullptr);
        const int systemPpi = GetDeviceCaps(screen, LOGPIXELSY);
        ReleaseDC(nullptr, screen);
        // The fallback metrics fit the system resolution, so a height of -12 at 96 becomes -18
        // when 144 is asked for.
        metrics.lfMessageFont.lfHeight = MulDiv(metrics.lfMessageFont.lfHeight, pPixelsPerInch, systemPpi);
    }
    return metrics.lfMessageFont;
}

} // namespace

TFont::TFont() : TFont(DesktopLogFont(96)) {}

// Only bold or not bold survives of the weight: 900 comes back from LogFont as FW_BOLD, 600 as
// FW_NORMAL.
TFont::TFont(const LOGFONTW& pLogFont, TColor pColor)
    : fName(pLogFont.lfFaceName), fHeight(pLogFont.lfHeight), fColor(pColor), fCharSet(pLogFont.lfCharSet)
{
    if (pLogFont.lfWeight >= FW_BOLD)
        fStyle |= static_cast<std::uint8_t>(TFontStyle::Bold);
    if (pLogFont.lfItalic)
        fStyle |= static_cast<std::uint8_t>(TFontStyle::Italic);
    if (pLogFont.lfUnderline)
        fStyle |= static_cast<std::uint8_t>(TFontStyle::Underline);
    if (pLogFont.lfStrikeOut)
        fStyle |= static_cast<std::uint8_t>(TFontStyle::StrikeOut);
}

TFont TFont::Desktop(int pPixelsPerInch)
{
    return TFont(DesktopLogFont(pPixelsPerInch));
}

TFont TFont::FromPoints(std::wstring pName, int pPoints, int pPixelsPerInch, TFontStyles pStyles)
{
    TFont font;
    font.fName = std::move(pName);
    font.fStyle = pStyles;
    font.fCharSet = DEFAULT_CHARSET;
    font.SetSize(pPoints, pPixelsPerInch);
    return font;
}

void TFont::SetName(std::wstring pName)
{
    fName = std::move(pName);
    Changed();
}

void TFont::SetHeight(int pHeight)
{
    fHeight = pHeight;
    Changed();
}

int TFont::Size(int pPixelsPerInch) const noexcept
{
    // The sign flips because a negative height is a character height: -12 at 96 pixels per inch
    // gives 9 points.
    return -MulDiv(fHeight, 72, pPixelsPerInch);
}

void TFont::SetSize(int pPoints, int pPixelsPerInch)
{
    SetHeight(-MulDiv(pPoints, pPixelsPerInch, 72));
}

void TFont::SetStyle(TFontStyles pStyle)
{
    fStyle = pStyle;
    Changed();
}

void TFont::Scale(int pMultiplier, int pDivisor)
{
    if (pMultiplier != pDivisor)
        SetHeight(MulDiv(fHeight, pMultiplier, pDivisor));
}

LOGFONTW TFont::LogFont() const noexcept
{
    LOGFONTW logFont{};
    logFont.lfHeight = fHeight;
    logFont.lfWeight = HasStyle(fStyle, TFontStyle::Bold) ? FW_BOLD : FW_NORMAL;
    logFont.lfItalic = HasStyle(fStyle, TFontStyle::Italic);
    logFont.lfUnderline = HasStyle(fStyle, TFontStyle::Underline);
    logFont.lfStrikeOut = HasStyle(fStyle, TFontStyle::StrikeOut);
    logFont.lfCharSet = static_cast<BYTE>(fCharSet);
    logFont.lfQuality = DEFAULT_QUALITY;
    // Copies at most 31 characters; the zeroed structure supplies the terminator that copy does
    // not write.
    fName.copy(logFont.lfFaceName, LF_FACESIZE - 1);
    return logFont;
}

HFONT TFont::Handle() const
{
    // Copies taken after this point share the object; one taken earlier holds an empty pointer and
    // makes its own.
    if (!fHandle) {
        const LOGFONTW logFont = LogFont();
        fHandle = std::make_shared<TGdiObjectHandle>(CreateFontIndirectW(&logFont));
    }
    return static_cast<HFONT>(fHandle->Get());
}

bool TFont::operator==(const TFont& pOther) const noexcept
{
    // The font object is left out, so two equal fonts may hold different handles.
    return fName == pOther.fName && fHeight == pOther.fHeight && fStyle == pOther.fStyle && fColor == pOther.fColor &&
           fCharSet == pOther.fCharSet;
}

} // namespace zub
