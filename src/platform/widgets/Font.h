// A font as a value (face, height, style, colour) and the Windows font object made from it on demand.
#pragma once

#include "platform/runtime/Handle.h"
#include "platform/widgets/WidgetTypes.h"

#include <memory>
#include <string>

namespace zub {

enum class TFontStyle : std::uint8_t { Bold = 1, Italic = 2, Underline = 4, StrikeOut = 8 };
using TFontStyles = std::uint8_t;
constexpr TFontStyles operator|(TFontStyle pLeft, TFontStyle pRight)
{
    return static_cast<TFontStyles>(static_cast<std::uint8_t>(pLeft) | static_cast<std::uint8_t>(pRight));
}
constexpr bool HasStyle(TFontStyles pStyles, TFontStyle pStyle)
{
    return (pStyles & static_cast<std::uint8_t>(pStyle)) != 0;
}

/// Face, pixel height (negative: character height, as in LOGFONT), style and colour. Copies share the Windows
/// font object until one of them changes.
class TFont {
public:
    TFont();
    explicit TFont(const LOGFONTW& pLogFont, TColor pColor = cColorWindowText);
    /// The desktop's message font (NONCLIENTMETRICS) at pPixelsPerInch.
    static TFont Desktop(int pPixelsPerInch = 96);
    /// A font of pPoints points at pPixelsPerInch.
    static TFont FromPoints(std::wstring pName, int pPoints, int pPixelsPerInch = 96, TFontStyles pStyles = 0);

    const std::wstring& Name() const noexcept { return fName; }
    void SetName(std::wstring pName);
    int Height() const noexcept { return fHeight; }
    void SetHeight(int pHeight);
    /// The size in points at pPixelsPerInch.
    int Size(int pPixelsPerInch) const noexcept;
    void SetSize(int pPoints, int pPixelsPerInch);
    TFontStyles Style() const noexcept { return fStyle; }
    void SetStyle(TFontStyles pStyle);
    TColor Color() const noexcept { return fColor; }
    void SetColor(TColor pColor) noexcept { fColor = pColor; }
    /// Multiplies the height by pMultiplier / pDivisor (resolution change).
    void Scale(int pMultiplier, int pDivisor);

    LOGFONTW LogFont() const noexcept;
    /// The Windows font object, made on first use; owned by this value and its copies.
    HFONT Handle() const;

    bool operator==(const TFont& pOther) const noexcept;

private:
    void Changed() noexcept { fHandle.reset(); }

    std::wstring fName;
    int fHeight = -12;
    TFontStyles fStyle = 0;
    TColor fColor = cColorWindowText;
    int fCharSet = DEFAULT_CHARSET;
    mutable std::shared_ptr<TGdiObjectHandle> fHandle;
};

} // namespace zub
