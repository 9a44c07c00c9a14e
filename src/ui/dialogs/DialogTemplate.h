// A dialog template built in memory, item by item, for the small dialogs that must work without the program's own
// forms (the crash dialog and its send assistant run while the program may be in any state).
#pragma once

#include "platform/runtime/WinApi.h"

#include <cstring>
#include <string_view>
#include <vector>

namespace zub {

class TDialogTemplate {
public:
    static constexpr WORD cButtonClass = 0x0080;
    static constexpr WORD cEditClass = 0x0081;
    static constexpr WORD cStaticClass = 0x0082;

    /// A modal frame with a caption and the shell's dialog font; the size in dialog units.
    TDialogTemplate(std::wstring_view pTitle, short pWidth, short pHeight)
    {
        DLGTEMPLATE dialog{};
        dialog.style = DS_MODALFRAME | DS_CENTER | DS_SETFONT | DS_SHELLFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU;
        dialog.cx = pWidth;
        dialog.cy = pHeight;
        Add(&dialog, sizeof dialog);
        fWords.push_back(0); // no menu
        fWords.push_back(0); // the standard class
        Text(pTitle);
        fWords.push_back(8);
        Text(L"MS Shell Dlg");
    }
    /// One child of a predefined class; WS_CHILD is added to pStyle.
    void Item(WORD pId, WORD pClass, std::wstring_view pText, DWORD pStyle, short pX, short pY, short pCx, short pCy)
    {
        if (fWords.size() % 2)
            fWords.push_back(0);
        DLGITEMTEMPLATE item{};
        item.style = WS_CHILD | pStyle;
        item.x = pX;
        item.y = pY;
        item.cx = pCx;
        item.cy = pCy;
        item.id = pId;
        Add(&item, sizeof item);
        fWords.push_back(0xFFFF);
        fWords.push_back(pClass);
        Text(pText);
        fWords.push_back(0);
        ++reinterpret_cast<DLGTEMPLATE*>(fWords.data())->cdit;
    }
    const DLGTEMPLATE* Get() const noexcept { return reinterpret_cast<const DLGTEMPLATE*>(fWords.data()); }

private:
    void Add(const void* pData, size_t pBytes)
    {
        const size_t at = fWords.size();
        fWords.resize(at + (pBytes + 1) / 2);
        std::memcpy(fWords.data() + at, pData, pBytes);
    }
    void Text(std::wstring_view pText)
    {
        for (const wchar_t character : pText)
            fWords.push_back(static_cast<WORD>(character));
        fWords.push_back(0);
    }

    std::vector<WORD> fWords;
};

/// The object that a dialog procedure serves: bound to the window by WM_INITDIALOG's parameter, nullptr before.
template <class T>
T* DialogObject(HWND pWindow, UINT pMessage, LPARAM pLParam)
{
    if (pMessage == WM_INITDIALOG)
        SetWindowLongPtrW(pWindow, DWLP_USER, pLParam);
    return reinterpret_cast<T*>(GetWindowLongPtrW(pWindow, DWLP_USER));
}

} // namespace zub
