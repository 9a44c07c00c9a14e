/*
 * Tracks live frames on one shared stack. Constructing a frame pushes it and destroying one pops
 * the last entry, so frames must end in reverse order of creation. Forget nulls the widget in
 * matching frames but leaves their entries for the destructors.
 */
#include "platform/widgets/DispatchStack.h"

namespace zub {

std::vector<TDispatchStack::TFrame*>& TDispatchStack::Frames() noexcept
{
    static std::vector<TFrame*> frames;
    return frames;
}

TDispatchStack::TFrame::TFrame(TWidget* pWidget) : fWidget(pWidget)
{
    Frames().push_back(this);
}

TDispatchStack::TFrame::~TFrame()
{
    Frames().pop_back();
}

void TDispatchStack::Forget(const TWidget* pWidget) noexcept
{
    for (TFrame* frame : Frames())
        if (frame->fWidget == pWidget)
            frame->fWidget = nullptr;
}

bool TDispatchStack::Contains(const std::function<bool(const TWidget&)>& pTest)
{
    for (const TFrame* frame : Frames())
        if (frame->fWidget && pTest(*frame->fWidget))
            return true;
    return false;
}

size_t TDispatchStack::Depth() noexcept
{
    return Frames().size();
}

} // namespace zub
