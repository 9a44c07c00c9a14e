// A taskbar that keeps what each window's button shows.
#pragma once

#include "platform/widgets/TaskbarProgress.h"

#include <map>

namespace zub {

class TFakeTaskbarProgress final : public ITaskbarProgress {
public:
    struct TButton {
        TBPFLAG State = TBPF_NOPROGRESS;
        ULONGLONG Done = 0;
        ULONGLONG Total = 0;
    };
    void SetState(HWND pWindow, TBPFLAG pState) override { fButtons[pWindow].State = pState; }
    void SetValue(HWND pWindow, ULONGLONG pDone, ULONGLONG pTotal) override
    {
        fButtons[pWindow].Done = pDone;
        fButtons[pWindow].Total = pTotal;
    }
    TButton Button(HWND pWindow) const
    {
        const auto found = fButtons.find(pWindow);
        return found == fButtons.end() ? TButton{} : found->second;
    }

private:
    std::map<HWND, TButton> fButtons;
};

} // namespace zub
