// The show options of the shell list and the shell tree, each a Boolean property of its own name.
#pragma once

#include "shell/Cairnview.h"

namespace zub {

/// Mixed into a control that has ShowOption and SetShowOption; every property reads or writes its bit there, so a
/// change takes the control's own road (a refresh, the browser's settings).
template <class TControl>
class TZubShowOptionProperties {
public:
    bool ShowNethood() const noexcept { return Get(TZubShellShowOption::soShowNethood); }
    void SetShowNethood(bool pValue) { Set(TZubShellShowOption::soShowNethood, pValue); }
    bool ShowRecycleBin() const noexcept { return Get(TZubShellShowOption::soShowRecycleBin); }
    void SetShowRecycleBin(bool pValue) { Set(TZubShellShowOption::soShowRecycleBin, pValue); }
    bool ShowHidden() const noexcept { return Get(TZubShellShowOption::soShowHidden); }
    void SetShowHidden(bool pValue) { Set(TZubShellShowOption::soShowHidden, pValue); }
    bool ShowFiles() const noexcept { return Get(TZubShellShowOption::soShowFiles); }
    void SetShowFiles(bool pValue) { Set(TZubShellShowOption::soShowFiles, pValue); }
    bool ShowShellNames() const noexcept { return Get(TZubShellShowOption::soShowShellNames); }
    void SetShowShellNames(bool pValue) { Set(TZubShellShowOption::soShowShellNames, pValue); }
    bool NoFillOnStartup() const noexcept { return Get(TZubShellShowOption::soNoFillOnStartup); }
    void SetNoFillOnStartup(bool pValue) { Set(TZubShellShowOption::soNoFillOnStartup, pValue); }
    bool ColorCompressed() const noexcept { return Get(TZubShellShowOption::soColorCompressed); }
    void SetColorCompressed(bool pValue) { Set(TZubShellShowOption::soColorCompressed, pValue); }
    bool ColorEncrypted() const noexcept { return Get(TZubShellShowOption::soColorEncrypted); }
    void SetColorEncrypted(bool pValue) { Set(TZubShellShowOption::soColorEncrypted, pValue); }
    bool ShowContextMenuOnTop() const noexcept { return Get(TZubShellShowOption::soShowContextMenuOnTop); }
    void SetShowContextMenuOnTop(bool pValue) { Set(TZubShellShowOption::soShowContextMenuOnTop, pValue); }

private:
    bool Get(TZubShellShowOption pOption) const noexcept
    {
        return static_cast<const TControl&>(*this).ShowOption(pOption);
    }
    void Set(TZubShellShowOption pOption, bool pValue) { static_cast<TControl&>(*this).SetShowOption(pOption, pValue); }
};

} // namespace zub
