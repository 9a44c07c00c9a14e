// The classic open and save dialogs of the system (GetOpenFileName, GetSaveFileName), run from a plain request: the
// prompts and the dialogs of older systems use them.
#pragma once

#include "foundation/dialogs/Dialog.h"

#include <commdlg.h>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace zub {

struct TClassicFileRequest {
    HWND Owner = nullptr;
    bool Save = false;
    std::wstring Title;
    /// Caption and masks in pairs separated by "|".
    std::wstring Filter;
    /// 1-based.
    int FilterIndex = 1;
    /// Without dot; '' for none.
    std::wstring DefaultExt;
    std::wstring FileName;
    std::wstring InitialDir;
    DWORD Flags = 0;
    /// An in-memory child template and its hook, for dialogs that add controls.
    const DLGTEMPLATE* Template = nullptr;
    LPOFNHOOKPROC Hook = nullptr;
    LPARAM HookData = 0;
};

struct TClassicFileAnswer {
    /// Full paths; several only with OFN_ALLOWMULTISELECT.
    std::vector<std::wstring> Files;
    int FilterIndex = 1;
};

/// The OFN_ flags of the options.
DWORD OpenOptionsToFlags(TOpenOptions pOptions);
/// The options a new dialog starts with: hide read-only and sizing.
TOpenOptions DefaultOpenOptions();
/// The files the dialog wrote into pBuffer: one path, or with pMultiSelect a folder ended by a null character (as
/// pFileOffset, the dialog's nFileOffset, tells) followed by null-ended names.
std::vector<std::wstring> ClassicFileNames(std::span<const wchar_t> pBuffer, size_t pFileOffset, bool pMultiSelect);
/// nullopt when the user cancelled. Main thread.
std::optional<TClassicFileAnswer> RunClassicFileDialog(const TClassicFileRequest& pRequest);

} // namespace zub
