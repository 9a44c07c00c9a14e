/*
 * Runs the shell's file dialog in folder mode and returns a file system path; the calling thread
 * needs COM initialised.
 */
#include "app/MainFormFolderChoice.h"

#include "platform/runtime/ComPtr.h"

#include <shobjidl.h>

namespace zub {

std::optional<std::wstring> ChooseFolder(HWND pOwner, const std::wstring& pTitle, const std::wstring& pStartFolder)
{
    TComPtr<IFileOpenDialog> dialog;
    if (FAILED(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(dialog.Put()))))
        return std::nullopt;
    FILEOPENDIALOGOPTIONS options = 0;
    dialog->GetOptions(&options);
    // The new flags are added to the dialog's defaults, which a plain set would drop.
    dialog->SetOptions(options | FOS_PICKFOLDERS | FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST);
    dialog->SetTitle(pTitle.c_str());
    TComPtr<IShellItem> start;
    // A start folder the shell cannot parse is no failure: the dialog then picks its own.
    if (SUCCEEDED(SHCreateItemFromParsingName(pStartFolder.c_str(), nullptr, IID_PPV_ARGS(start.Put()))))
        dialog->SetFolder(start.Get());
    if (dialog->Show(pOwner) != S_OK)
        return std::nullopt;
    TComPtr<IShellItem> chosen;
    if (FAILED(dialog->GetResult(chosen.Put())))
        return std::nullopt;
    PWSTR path = nullptr;
    if (FAILED(chosen->GetDisplayName(SIGDN_FILESYSPATH, &path)) || !path)
        return std::nullopt;
    // The shell allocated the text, so it is copied before being freed.
    std::wstring result = path;
    CoTaskMemFree(path);
    return result;
}

} // namespace zub
