// The progress display that long file operations step and ask for cancellation; the progress bars and dialogs of
// the user interface implement it.
#pragma once

#include "platform/runtime/WinApi.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

namespace zub {

/// The controls of the user interface are used on the main thread only; the shell's progress dialog that
/// CreateWinProgressDialog gives may be used from any thread, since it runs every call on the main thread.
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

/// The animations of the shell's progress dialog (AVI resources of shell32.dll).
enum class TCommonAVI : std::uint8_t {
    aviNone,
    aviFindFolder,
    aviFindFile,
    aviFindComputer,
    aviCopyFiles,
    aviCopyFile,
    aviRecycleFile,
    aviEmptyRecycle,
    aviDeleteFile
};

/// Makes the shell's progress dialog over pParent; the user interface installs it at start-up.
using TWinProgressDialogFactory =
    std::function<std::shared_ptr<IZubProgressControl>(HWND pParent, bool pAutoCalcFooter, TCommonAVI pAnimation)>;
void SetWinProgressDialogFactory(TWinProgressDialogFactory pFactory);
/// The shell's progress dialog, owned by whoever holds it and usable from any thread (the calls run on the main
/// thread); nullptr while no user interface is installed, and callers then show no progress.
std::shared_ptr<IZubProgressControl> CreateWinProgressDialog(HWND pParent, bool pAutoCalcFooter, TCommonAVI pAnimation);

} // namespace zub
