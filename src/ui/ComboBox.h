// A combo box that filters what typing may enter, replaces typed characters by texts, and can keep the mouse wheel
// from changing its selection.
#pragma once

#include "platform/runtime/StringList.h"
#include "platform/widgets/StdControls.h"

#include <memory>
#include <string>

namespace zub {

/// Main thread only, as every control. Typing reaches the filter whether the box or its edit field has the focus.
class TZubComboBox : public TComboBox {
public:
    static constexpr std::wstring_view cClassName = L"TZubComboBox";
    explicit TZubComboBox(TStyle pStyle = TStyle::DropDown);
    ~TZubComboBox() override;
    std::wstring_view ClassName() const noexcept override { return cClassName; }

    /// The characters that typing may enter ('' allows all); control characters up to 26 always pass.
    const std::wstring& ValidChars() const noexcept { return fValidChars; }
    void SetValidChars(std::wstring pValidChars) { fValidChars = std::move(pValidChars); }
    /// When False, the wheel counts as handled and the selection stays.
    bool Scrollable() const noexcept { return fScrollable; }
    void SetScrollable(bool pScrollable) noexcept { fScrollable = pScrollable; }
    /// Name = the typed character, value = the text it becomes. Created on first use.
    TStringList& CharacterReplacementMap();

    bool IsValidChar(wchar_t pChar) const noexcept;
    /// The text as typing would enter it: refused characters left out, mapped ones replaced.
    std::wstring TransformString(std::wstring_view pStringToTransform) const;

protected:
    void WindowCreated() override;
    void WindowDestroying() override;
    void WndProc(TMessage& pMessage) override;
    bool KeyPress(wchar_t& pKey) override;

private:
    static LRESULT CALLBACK EditProc(HWND pWindow, UINT pMessage, WPARAM pWParam, LPARAM pLParam, UINT_PTR pId,
                                     DWORD_PTR pData);
    /// The replacement of pChar, or nullptr when the map has none.
    const std::wstring* Replacement(wchar_t pChar, std::wstring& pValue) const;

    std::wstring fValidChars;
    bool fScrollable = true;
    std::unique_ptr<TStringList> fCharacterReplacementMap;
    /// The edit field of an editable box, subclassed while the window exists.
    HWND fEdit = nullptr;
};

} // namespace zub
