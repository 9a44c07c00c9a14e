// The main window's band bar, which finds its bands by the name of their control, keeps menu bars in the system's
// look and stores the user's arrangement of bands in the options.
#pragma once

#include "foundation/core/OptionsReaderWriter.h"
#include "platform/runtime/Persistent.h"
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

} // namespace zub
