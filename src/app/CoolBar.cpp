#include "app/CoolBar.h"

#include "foundation/core/OsFlags.h"
#include "options/SectionScope.h"

#include <uxtheme.h>

namespace zub {

namespace {

constexpr std::wstring_view cBandSection = L"Bands";

std::wstring BandSection(int pIndex)
{
    return std::wstring(cBandSection) + std::to_wstring(pIndex);
}

/// The system's menu font at pPixelsPerInch, as the menus beside the bar use it.
TFont MenuFont(int pPixelsPerInch)
{
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    if (!SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0,
                                    static_cast<UINT>(pPixelsPerInch))) {
        // Older systems (and Wine) answer at the system's resolution only: a window moved to a screen of another
        // resolution scales that answer.
        if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0))
            return TFont::Desktop(pPixelsPerInch);
        HDC screen = GetDC(nullptr);
        const int systemPpi = GetDeviceCaps(screen, LOGPIXELSY);
        ReleaseDC(nullptr, screen);
        metrics.lfMenuFont.lfHeight = MulDiv(metrics.lfMenuFont.lfHeight, pPixelsPerInch, systemPpi);
    }
    return TFont(metrics.lfMenuFont, GetSysColor(COLOR_MENUTEXT));
}

TMenuBar* MenuBarOf(const TCoolBar::TBand& pBand)
{
    return dynamic_cast<TMenuBar*>(pBand.Control);
}

} // namespace

const TCoolBar::TBand* TZubCoolBar::GetBandByName(std::wstring_view pName) const
{
    const int index = IndexOfControl(pName);
    return index < 0 ? nullptr : &Band(index);
}

void TZubCoolBar::WriteProperties(IOptionsReaderWriter& pWriter, std::wstring_view pSection)
{
    const TSectionScope section(pWriter, pSection, true);
    pWriter.WriteObjectType(cClassName);
    pWriter.EraseCurrentSection();
    for (int i = 0; i < BandCount(); ++i) {
        const TBand& band = Band(i);
        const TSectionScope bandSection(pWriter, BandSection(i), true);
        pWriter.WriteString(L"Name", band.Control ? band.Control->Name() : std::wstring());
        pWriter.WriteInteger(L"Width", band.Width);
        pWriter.WriteBool(L"Break", band.Break);
    }
}

void TZubCoolBar::ReadProperties(IOptionsReaderWriter& pReader, std::wstring_view pSection)
{
    if (!pSection.empty() && !pReader.SectionExists(pSection))
        return;
    const TSectionScope section(pReader, pSection, false);
    if (!section)
        return;
    for (int i = 0; i < BandCount(); ++i) {
        if (TMenuBar* menuBar = MenuBarOf(Band(i)))
            menuBar->SetParentColor(true);
        const TSectionScope bandSection(pReader, BandSection(i), false);
        if (!bandSection)
            continue;
        const int found = IndexOfControl(pReader.ReadString(L"Name", L""));
        if (found < 0)
            continue;
        MoveBand(found, i);
        SetBandWidth(i, pReader.ReadInteger(L"Width", Band(i).Width));
        SetBandBreak(i, pReader.ReadBool(L"Break", Band(i).Break));
    }
}

void TZubCoolBar::AlignControls(RECT& pRect)
{
    TCoolBar::AlignControls(pRect);
    if (!IsVistaOrHigher() || !IsAppThemed() || !IsThemeActive())
        return;
    // The bands' controls are the bar's children; the bands themselves are not read here, inside the rebar's
    // own notifications.
    const TFont menuFont = MenuFont(CurrentPpi());
    for (TWidget* child : Children())
        if (auto* menuBar = dynamic_cast<TMenuBar*>(child)) {
            menuBar->SetParentColor(true);
            if (!(menuBar->Font() == menuFont))
                menuBar->SetFont(menuFont);
        }
}

} // namespace zub
