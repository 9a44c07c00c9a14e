// What the search result presenter asks of the shell and the file system for the rows' files: the context menu,
// drag data, verbs, deletion, opening, existence and the plain messages. The presenter talks only to this interface,
// so that its logic runs in tests against a fake that keeps state.
#pragma once

#include "platform/runtime/ComPtr.h"
#include "platform/runtime/WinApi.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zub {

class TPopupMenu;

/// Main thread only. Paths are full paths of existing rows, never an orphan's.
class IResultShell {
public:
    virtual ~IResultShell() = default;
    /// Shows the shell's menu of pPaths at a screen point with pMenu offered inside it, and answers the verb the
    /// user chose ('' for none). When the shell cannot build it, pMenu has been shown in its place and the answer is
    /// ''; without pMenu that raises ECairnviewError.
    virtual std::wstring ShowContextMenu(const std::vector<std::wstring>& pPaths, POINT pScreen, TPopupMenu* pMenu) = 0;
    /// The shell's data object of pPaths for a drag; null when the shell has none.
    virtual TComPtr<IDataObject> CreateDataObject(const std::vector<std::wstring>& pPaths) = 0;
    /// Runs a menu verb on pPaths with pFolder as the browser's folder; raises when the browser cannot stand on
    /// them, and EClipboardError when copy or cut found the clipboard held by another program all the while.
    virtual void InvokeVerb(const std::wstring& pFolder, const std::vector<std::wstring>& pPaths,
                            std::wstring_view pVerb) = 0;
    /// Deletes to the recycle bin, or for good with pPermanent; 0 when nothing failed, 1223 when cancelled.
    virtual uint32_t DeleteFiles(const std::vector<std::wstring>& pPaths, bool pPermanent) = 0;
    /// Opens the file or folder with its default action; false with the system's error as the last error.
    virtual bool Open(const std::wstring& pPath) = 0;
    /// A file or a folder of that path exists.
    virtual bool Exists(const std::wstring& pPath) = 0;
    /// A plain message box.
    virtual void ShowMessage(const std::wstring& pText) = 0;
    /// An error dialog with a Close button.
    virtual void ShowError(const std::wstring& pText) = 0;
};

/// The real shell: the namespace browser, the file operations, the process starter and the dialogs.
std::unique_ptr<IResultShell> CreateResultShell();

} // namespace zub
