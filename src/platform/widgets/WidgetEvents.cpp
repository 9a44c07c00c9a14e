// The default handling of a control's events: each raises the handler that the program set, if any.
#include "platform/widgets/Widget.h"

namespace zub {

void TWidget::Changed()
{
    if (fOnChange)
        fOnChange(*this);
}

void TWidget::Click()
{
    if (fOnClick)
        fOnClick(*this);
}

void TWidget::DblClick()
{
    if (fOnDblClick)
        fOnDblClick(*this);
}

void TWidget::DoEnter()
{
    if (fOnEnter)
        fOnEnter(*this);
}

void TWidget::DoExit()
{
    if (fOnExit)
        fOnExit(*this);
}

void TWidget::MouseDown(TMouseButton pButton, TShiftState pShift, int pX, int pY)
{
    if (fOnMouseDown)
        fOnMouseDown(*this, pButton, pShift, pX, pY);
}

void TWidget::MouseUp(TMouseButton pButton, TShiftState pShift, int pX, int pY)
{
    if (fOnMouseUp)
        fOnMouseUp(*this, pButton, pShift, pX, pY);
}

void TWidget::MouseMove(TShiftState pShift, int pX, int pY)
{
    if (fOnMouseMove)
        fOnMouseMove(*this, pShift, pX, pY);
}

void TWidget::MouseEnter()
{
    if (fOnMouseEnter)
        fOnMouseEnter(*this);
}

void TWidget::MouseLeave()
{
    if (fOnMouseLeave)
        fOnMouseLeave(*this);
}

bool TWidget::KeyDown(WORD& pKey, TShiftState pShift)
{
    if (fOnKeyDown)
        fOnKeyDown(*this, pKey, pShift);
    return pKey == 0;
}

bool TWidget::KeyUp(WORD& pKey, TShiftState pShift)
{
    if (fOnKeyUp)
        fOnKeyUp(*this, pKey, pShift);
    return pKey == 0;
}

bool TWidget::KeyPress(wchar_t& pKey)
{
    if (fOnKeyPress)
        fOnKeyPress(*this, pKey);
    return pKey == 0;
}

void TWidget::Resize()
{
    if (fOnResize)
        fOnResize(*this);
}

} // namespace zub
