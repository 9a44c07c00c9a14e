// The small value types that controls, forms and the application share: colours, alignment, anchors, margins,
// shift states, messages and the signatures of events.
#pragma once

#include <cstdint>
#include <functional>

namespace zub {

class TWidget;

/// An RGB colour (0x00BBGGRR), a system colour (cSystemColorFlag | COLOR_xxx), cColorNone or cColorDefault.
using TColor = std::uint32_t;
inline constexpr TColor cSystemColorFlag = 0x80000000u;
inline constexpr TColor cColorNone = 0x1FFFFFFFu;
inline constexpr TColor cColorDefault = 0x20000000u;
inline constexpr TColor cColorWindow = cSystemColorFlag | COLOR_WINDOW;
inline constexpr TColor cColorWindowText = cSystemColorFlag | COLOR_WINDOWTEXT;
inline constexpr TColor cColorButtonFace = cSystemColorFlag | COLOR_BTNFACE;
inline constexpr TColor cColorButtonText = cSystemColorFlag | COLOR_BTNTEXT;
inline constexpr TColor cColorHighlight = cSystemColorFlag | COLOR_HIGHLIGHT;
inline constexpr TColor cColorHighlightText = cSystemColorFlag | COLOR_HIGHLIGHTTEXT;
inline constexpr TColor cColorGrayText = cSystemColorFlag | COLOR_GRAYTEXT;
inline constexpr TColor cColorActiveBorder = cSystemColorFlag | COLOR_ACTIVEBORDER;
inline constexpr TColor cColorHotLight = cSystemColorFlag | COLOR_HOTLIGHT;
inline constexpr TColor cColorInfoBack = cSystemColorFlag | COLOR_INFOBK;
inline constexpr TColor cColorBlack = 0x000000;
inline constexpr TColor cColorWhite = 0xFFFFFF;
inline constexpr TColor cColorGray = 0x808080;
inline constexpr TColor cColorFuchsia = 0xFF00FF;

/// The RGB value of a colour; system colours are looked up, cColorNone and cColorDefault give pFallback.
COLORREF ColorToRgb(TColor pColor, COLORREF pFallback = 0);

/// Where a control lies in its parent: docked to an edge or the remaining area, or placed by its bounds.
enum class TAlign : std::uint8_t { None, Top, Bottom, Left, Right, Client };

/// The parent's edges whose distance a control keeps when the parent is resized. None keeps it centred.
enum class TAnchor : std::uint8_t { Left = 1, Top = 2, Right = 4, Bottom = 8 };
using TAnchors = std::uint8_t;
inline constexpr TAnchors cAnchorsNone = 0;
inline constexpr TAnchors cAnchorsDefault = 1 | 2;
inline constexpr TAnchors cAnchorsAll = 15;
constexpr TAnchors operator|(TAnchor pLeft, TAnchor pRight)
{
    return static_cast<TAnchors>(static_cast<std::uint8_t>(pLeft) | static_cast<std::uint8_t>(pRight));
}
constexpr TAnchors operator|(TAnchors pLeft, TAnchor pRight)
{
    return static_cast<TAnchors>(pLeft | static_cast<std::uint8_t>(pRight));
}
constexpr bool HasAnchor(TAnchors pAnchors, TAnchor pAnchor)
{
    return (pAnchors & static_cast<std::uint8_t>(pAnchor)) != 0;
}

/// Space around a control (margins) or inside a container (padding), in pixels of the current resolution.
struct TSpacing {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    bool operator==(const TSpacing&) const = default;
};

/// Size limits of a control; 0 means no limit.
struct TSizeConstraints {
    int MinWidth = 0;
    int MinHeight = 0;
    int MaxWidth = 0;
    int MaxHeight = 0;
};

/// The modifier keys and mouse buttons held during a key or mouse event.
enum class TShift : std::uint8_t { Shift = 1, Alt = 2, Ctrl = 4, Left = 8, Right = 16, Middle = 32, Double = 64 };
using TShiftState = std::uint8_t;
constexpr bool HasShift(TShiftState pState, TShift pShift)
{
    return (pState & static_cast<std::uint8_t>(pShift)) != 0;
}
constexpr TShiftState operator|(TShift pLeft, TShift pRight)
{
    return static_cast<TShiftState>(static_cast<std::uint8_t>(pLeft) | static_cast<std::uint8_t>(pRight));
}
constexpr TShiftState operator|(TShiftState pLeft, TShift pRight)
{
    return static_cast<TShiftState>(pLeft | static_cast<std::uint8_t>(pRight));
}
/// The modifier keys held now.
TShiftState KeyboardShiftState();
/// The modifier keys and buttons of a mouse message's wParam.
TShiftState MouseShiftState(WPARAM pKeys);

enum class TMouseButton : std::uint8_t { Left, Right, Middle };

/// What a form's close leads to.
enum class TCloseAction : std::uint8_t { None, Hide, Free, Minimize };

/// Answers of a modal form; 0 keeps it open.
using TModalResult = int;
inline constexpr TModalResult mrNone = 0;
inline constexpr TModalResult mrOk = IDOK;
inline constexpr TModalResult mrCancel = IDCANCEL;
inline constexpr TModalResult mrAbort = IDABORT;
inline constexpr TModalResult mrRetry = IDRETRY;
inline constexpr TModalResult mrIgnore = IDIGNORE;
inline constexpr TModalResult mrYes = IDYES;
inline constexpr TModalResult mrNo = IDNO;
inline constexpr TModalResult mrClose = IDCLOSE;
inline constexpr TModalResult mrHelp = IDHELP;
inline constexpr TModalResult mrTryAgain = IDTRYAGAIN;
inline constexpr TModalResult mrContinue = IDCONTINUE;
inline constexpr TModalResult mrAll = 12;
inline constexpr TModalResult mrNoToAll = 13;
inline constexpr TModalResult mrYesToAll = 14;

/// One window message as a control sees it; Result is the window procedure's answer.
struct TMessage {
    UINT Msg;
    WPARAM WParam;
    LPARAM LParam;
    LRESULT Result = 0;
};

/// The message number under which a parent hands a child's notification (WM_COMMAND, WM_NOTIFY, WM_DRAWITEM,
/// WM_MEASUREITEM, WM_CTLCOLOR..., WM_HSCROLL, WM_VSCROLL) to that child.
constexpr UINT Reflected(UINT pMessage)
{
    return 0xBC00 + pMessage;
}

using TNotifyEvent = std::function<void(TWidget& pSender)>;
using TKeyEvent = std::function<void(TWidget& pSender, WORD& pKey, TShiftState pShift)>;
using TKeyPressEvent = std::function<void(TWidget& pSender, wchar_t& pKey)>;
using TMouseEvent = std::function<void(TWidget& pSender, TMouseButton pButton, TShiftState pShift, int pX, int pY)>;
using TMouseMoveEvent = std::function<void(TWidget& pSender, TShiftState pShift, int pX, int pY)>;
/// Raised for a context-menu request at a client position ({-1, -1} from the keyboard); set pHandled to stop the
/// control's pop-up menu.
using TContextPopupEvent = std::function<void(TWidget& pSender, POINT pPosition, bool& pHandled)>;
/// Raised before a window message reaches the control; returning true means handled with pMessage.Result.
using TMessageHook = std::function<bool(TMessage& pMessage)>;

} // namespace zub
