// The main window's band bar, which finds its bands by the name of their control, keeps menu bars in the system's
// look and stores the user's arrangement of bands in the options; and the window's action image list, which draws
// disabled images greyed from their own colours.
#pragma once

#include "foundation/core/OptionsReaderWriter.h"
#include "platform/runtime/Persistent.h"
#include "platform/widgets/ImageList.h"
#include "platform/widgets/MenuBar.h"

namespace zub {

/// Main thread. Registered with the options under "CoolBar", whose store calls the two operations of
/// IZubSerializable: WriteProperties writes the band layout, ReadProperties restores it.
class TZubCoolBar : public TCoolBar, public TPersistent, public IZubSerializable {
    ZUB_PERSISTENT(TZubCoolBar, TPersistent)
public:
    TZubCoolBar() = default;
    std::wstring_view ClassName() const noexcept override { return cClassName; }

    /// The first band whose control's name equals pName, ignoring case; nullptr when none.
    const TBand* GetBandByName(std::wstring_view pName) const;

    /// PutBandLayout: the class name, then per band in the current order a section "Bands<n>" with its control's
    /// "Name", its "Width" and its "Break". pSection '' is the current section.
    void WriteProperties(IOptionsReaderWriter& pWriter, std::wstring_view pSection) override;
    /// GetBandLayout: each stored band found by name moves to its stored position with its width and break;
    /// names without a band are skipped. Nothing when the section is missing.
    void ReadProperties(IOptionsReaderWriter& pReader, std::wstring_view pSection) override;

protected:
    void AlignControls(RECT& pRect) override;
};

/// A 32-bit list draws a disabled image greyed (ILS_SATURATE) over its background and blend colours.
class TZubImageList : public TImageList {
public:
    using TImageList::TImageList;

    /// cColorNone draws transparently, cColorDefault in the list's own colour.
    TColor BkColor() const noexcept { return fBkColor; }
    void SetBkColor(TColor pColor) noexcept { fBkColor = pColor; }
    TColor BlendColor() const noexcept { return fBlendColor; }
    void SetBlendColor(TColor pColor) noexcept { fBlendColor = pColor; }

    void Draw(HDC pDc, int pX, int pY, int pIndex, bool pEnabled = true, UINT pStyle = ILD_NORMAL) const override;

private:
    TColor fBkColor = cColorNone;
    TColor fBlendColor = cColorDefault;
};

} // namespace zub
