/*
 * Filters typed characters in two steps, first against the allowed set and then through the
 * replacement map. An editable box has a child edit window that receives the typing itself, so
 * that window is subclassed and its characters are passed to the same KeyPress. The subclass lives
 * exactly between window creation and destruction. TransformString applies the same two steps to a
 * whole text, without sound or window.
 */
#include "ui/ComboBox.h"

#include "platform/runtime/ExceptionHandler.h"

namespace zub {

namespace {

constexpr wchar_t cLastControlCharacter = 26;
constexpr UINT_PTR cEditSubclassId = 0x5A43;

} // namespace

TZubComboBox::TZubComboBox(TStyle pStyle) : TComboBox(pStyle) {}

TZubComboBox::~TZubComboBox() = default;

TStringList& TZubComboBox::CharacterReplacementMap()
{
    if (!fCharacterReplacementMap)
        fCharacterReplacementMap = std::make_unique<TStringList>();
    return *fCharacterReplacementMap;
}

bool TZubComboBox::IsValidChar(wchar_t pChar) const noexcept
{
    // Codes up to 26 include Backspace (8) and Ctrl+V (22), so editing keys keep working under a
    // filter.
    return fValidChars.empty() || pChar <= cLastControlCharacter || fValidChars.find(pChar) != std::wstring::npos;
}

const std::wstring* TZubComboBox::Replacement(wchar_t pChar, std::wstring& pValue) const
{
    if (!fCharacterReplacementMap)
        return nullptr;
    const int index = fCharacterReplacementMap->IndexOfName(std::wstring_view(&pChar, 1));
    if (index < 0)
        return nullptr;
    pValue = fCharacterReplacementMap->ValueFromIndex(index);
    return &pValue;
}

// With valid characters "abc" and the mapping a=xy, "cad" becomes "cxy". Replacement texts are not
// filtered themselves.
std::wstring TZubComboBox::TransformString(std::wstring_view pStringToTransform) const
{
    std::wstring result;
    std::wstring value;
    for (const wchar_t character : pStringToTransform) {
        if (!IsValidChar(character))
            continue;
        if (const std::wstring* replacement = Replacement(character, value))
            result += *replacement;
        else
            result += character;
    }
    return result;
}

bool TZubComboBox::KeyPress(wchar_t& pKey)
{
    if (!IsValidChar(pKey)) {
        // Zero marks the key as consumed, which also skips the replacement below.
        pKey = 0;
        MessageBeep(MB_OK);
    }
    std::wstring value;
    if (pKey != 0 && Replacement(pKey, value)) {
        // A list without an edit field has no selected text to replace.
        if (fEdit)
            SendMessageW(fEdit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(value.c_str()));
        // Cleared so that the typed character does not follow its replacement into the field.
        pKey = 0;
    }
    return TComboBox::KeyPress(pKey);
}

void TZubComboBox::WindowCreated()
{
    TComboBox::WindowCreated();
    COMBOBOXINFO info{sizeof(info)};
    // fEdit is set only after subclassing succeeded, so a non-null value means there is a subclass
    // to remove.
    if (Style() == TStyle::DropDown && GetComboBoxInfo(HandleIfAllocated(), &info) && info.hwndItem &&
        SetWindowSubclass(info.hwndItem, EditProc, cEditSubclassId, reinterpret_cast<DWORD_PTR>(this)))
        fEdit = info.hwndItem;
}

void TZubComboBox::WindowDestroying()
{
    // Removed before the inherited teardown, because the subclass holds a raw pointer to this
    // object.
    if (fEdit)
        RemoveWindowSubclass(fEdit, EditProc, cEditSubclassId);
    fEdit = nullptr;
    TComboBox::WindowDestroying();
}

void TZubComboBox::WndProc(TMessage& pMessage)
{
    if (pMessage.Msg == WM_MOUSEWHEEL && !fScrollable) {
        pMessage.Result = 0;
        return;
    }
    TComboBox::WndProc(pMessage);
}

LRESULT CALLBACK TZubComboBox::EditProc(HWND pWindow, UINT pMessage, WPARAM pWParam, LPARAM pLParam, UINT_PTR,
                                        DWORD_PTR pData)
{
    auto* box = reinterpret_cast<TZubComboBox*>(pData);
    try {
        if (pMessage == WM_MOUSEWHEEL && !box->fScrollable)
            return 0;
        if (pMessage == WM_CHAR) {
            auto key = static_cast<wchar_t>(pWParam);
            if (box->KeyPress(key))
                return 0;
            pWParam = key;
        }
    } catch (...) {
        // An exception must not travel through the Windows callback, so it is handed to the
        // application's handler and the message ends here.
        HandleApplicationException(std::current_exception());
        return 0;
    }
    return DefSubclassProc(pWindow, pMessage, pWParam, pLParam);
}

} // namespace zub
