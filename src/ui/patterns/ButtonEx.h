// A push button whose caption stands left, right or in the middle, and which takes the size of its caption.
#pragma once

#include "foundation/columns/ViewType.h"
#include "platform/widgets/StdControls.h"

namespace zub {

/// Main thread only.
class TButtonEx : public TButton {
public:
    static constexpr std::wstring_view cClassName = L"TButtonEx";
    explicit TButtonEx(std::wstring_view pCaption = {}, TNotifyEvent pOnClick = {});
    std::wstring_view ClassName() const noexcept override { return cClassName; }

    TAlignment TextAlign() const noexcept { return fTextAlign; }
    /// Restyles the live window at once; the same value changes nothing; a value outside the enumeration raises.
    void SetTextAlign(TAlignment pAlign);
    /// The size the caption needs with its margin (|font height| / 5 + 8) inside pWidth x pHeight, at least the
    /// minimum size of the constraints.
    SIZE CanAutoSize(int pWidth, int pHeight);
    bool WordWrap() const noexcept { return fWordWrap; }
    void SetWordWrap(bool pWrap);
    /// The button keeps the size of its caption (CanAutoSize) as the caption or font changes.
    bool AutoSize() const noexcept { return fAutoSize; }
    void SetAutoSize(bool pAutoSize);

protected:
    DWORD ButtonStyle() const override;
    void TextChanged() override;
    void FontChanged() override;

private:
    TAlignment fTextAlign = TAlignment::taCenter;
    bool fWordWrap = false;
    bool fAutoSize = false;
};

} // namespace zub
