// A picture control: shows a decoded picture at its own size, stretched, or scaled keeping its proportions, over
// its own colour or, when transparent, over whatever its parent paints behind it.
#pragma once

#include "platform/widgets/Picture.h"
#include "platform/widgets/Widget.h"

#include <string>

namespace zub {

class TImage : public TWidget {
public:
    static constexpr std::wstring_view cClassName = L"TImage";
    TImage();
    std::wstring_view ClassName() const noexcept override { return cClassName; }

    /// Each replaces the picture; a file or resource that no codec reads raises and keeps the old one.
    void LoadFromFile(const std::wstring& pPath);
    void LoadFromBytes(std::span<const std::byte> pBytes);
    void LoadFromResource(std::wstring_view pName, HMODULE pModule = nullptr);
    void SetPicture(TDecodedPicture pPicture);
    void ClearPicture();
    bool Empty() const noexcept { return !fPicture.Bitmap.IsValid(); }
    const TDecodedPicture& Picture() const noexcept { return fPicture; }
    int PictureWidth() const noexcept { return fPicture.Width; }
    int PictureHeight() const noexcept { return fPicture.Height; }

    /// The picture fills the control, larger or smaller than it is.
    bool Stretch() const noexcept { return fStretch; }
    void SetStretch(bool pStretch);
    /// The picture keeps its aspect ratio: shrunk to fit when larger than the control, and with Stretch also
    /// enlarged to fit.
    bool Proportional() const noexcept { return fProportional; }
    void SetProportional(bool pProportional);
    /// The picture stands in the middle of the control instead of its top left corner.
    bool Center() const noexcept { return fCenter; }
    void SetCenter(bool pCenter);
    /// The parent shows through where the picture does not cover the control and where the picture is
    /// transparent: through its alpha channel, or, for a picture without one, where it has the colour of its
    /// lower left pixel.
    bool Transparent() const noexcept { return fTransparent; }
    void SetTransparent(bool pTransparent);

    /// Where the picture is drawn, in client coordinates; empty without a picture.
    RECT PictureRect() const;

protected:
    void Paint(HDC pDc, const RECT& pUpdate) override;

private:
    void DrawPicture(HDC pDc, const RECT& pTarget) const;

    TDecodedPicture fPicture;
    bool fStretch = false;
    bool fProportional = false;
    bool fCenter = false;
    bool fTransparent = false;
};

} // namespace zub
