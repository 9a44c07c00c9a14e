// The progress display that long file operations step and ask for cancellation; the progress bars and dialogs of
// the user interface implement it.
#pragma once

#include <string_view>

namespace zub {

/// Called from the thread that runs the operation; the implementation hands drawing to the main thread.
class IZubProgressControl {
public:
    virtual ~IZubProgressControl() = default;
    virtual int GetMax() = 0;
    virtual void SetMax(int pMax) = 0;
    virtual void SetCaption(std::wstring_view pCaption) = 0;
    virtual void StepIt() = 0;
    virtual void StepIt(int pDelta, std::wstring_view pLine1, std::wstring_view pLine2) = 0;
    virtual void StepBy(int pDelta) = 0;
    virtual void Show() = 0;
    virtual void Close() = 0;
    virtual bool IsCancelled() = 0;
};

} // namespace zub
