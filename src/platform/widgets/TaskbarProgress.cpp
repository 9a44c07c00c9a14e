#include "platform/widgets/TaskbarProgress.h"

#include "platform/runtime/ComPtr.h"

#include <shobjidl.h>

namespace zub {

namespace {

class TSystemTaskbarProgress final : public ITaskbarProgress {
public:
    void SetState(HWND pWindow, TBPFLAG pState) override
    {
        if (ITaskbarList3* list = List())
            list->SetProgressState(pWindow, pState);
    }
    void SetValue(HWND pWindow, ULONGLONG pDone, ULONGLONG pTotal) override
    {
        if (ITaskbarList3* list = List())
            list->SetProgressValue(pWindow, pDone, pTotal);
    }

private:
    ITaskbarList3* List()
    {
        if (!fTried) {
            fTried = true;
            TComPtr<ITaskbarList3> list;
            if (SUCCEEDED(
                    CoCreateInstance(CLSID_TaskbarList, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(list.Put()))) &&
                SUCCEEDED(list->HrInit()))
                fList = std::move(list);
        }
        return fList.Get();
    }

    bool fTried = false;
    TComPtr<ITaskbarList3> fList;
};

} // namespace

ITaskbarProgress& SystemTaskbarProgress()
{
    // Never destroyed: the list is released with the process, after COM may have been shut down.
    static auto& progress = *new TSystemTaskbarProgress;
    return progress;
}

} // namespace zub
