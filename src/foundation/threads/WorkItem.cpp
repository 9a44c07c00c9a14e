#include "foundation/threads/WorkItem.h"

namespace zub {

bool TWorkItemFilter::Matches(const IWorkItem& pItem) const
{
    return (Tag == 0 || Tag == pItem.GetTag()) && (GroupTag == 0 || GroupTag == pItem.GetGroupTag()) &&
           Class.Matches(pItem);
}

bool TWorkItemFilter::MatchesExactly(const IWorkItem& pItem) const
{
    return (Tag == 0 || Tag == pItem.GetTag()) && (GroupTag == 0 || GroupTag == pItem.GetGroupTag()) &&
           Class.MatchesExactly(pItem);
}

bool TBasicWorkItem::Terminated() const
{
    while (fPaused && !fTerminated)
        Sleep(100);
    return fTerminated;
}

void TBasicWorkItem::SetOnTerminate(TOnTerminate pHandler)
{
    fOnTerminate = std::move(pHandler);
    if (fOnTerminate)
        fOnWorkDone = [this] { fOnTerminate(*this); };
    else
        fOnWorkDone = nullptr;
}

} // namespace zub
