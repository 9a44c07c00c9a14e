#include "ui/dialogs/ClassicFileDialog.h"

#include "platform/widgets/Application.h"

namespace zub {

namespace {

/// By TOpenOption ordinal.
constexpr DWORD cFlags[] = {
    OFN_READONLY,
    OFN_OVERWRITEPROMPT,
    OFN_HIDEREADONLY,
    OFN_NOCHANGEDIR,
    OFN_SHOWHELP,
    OFN_NOVALIDATE,
    OFN_ALLOWMULTISELECT,
    OFN_EXTENSIONDIFFERENT,
    OFN_PATHMUSTEXIST,
    OFN_FILEMUSTEXIST,
    OFN_CREATEPROMPT,
    OFN_SHAREAWARE,
    OFN_NOREADONLYRETURN,
    OFN_NOTESTFILECREATE,
    OFN_NONETWORKBUTTON,
    OFN_NOLONGNAMES,
    0,
    OFN_NODEREFERENCELINKS,
    OFN_ENABLEINCLUDENOTIFY,
    OFN_ENABLESIZING,
    OFN_DONTADDTORECENT,
    OFN_FORCESHOWHIDDEN,
};
static_assert(std::size(cFlags) == EnumCount<TOpenOption>());

constexpr size_t cBufferSize = 64 * 1024;

} // namespace

DWORD OpenOptionsToFlags(TOpenOptions pOptions)
{
    DWORD flags = 0;
    for (const TOpenOption option : pOptions.Members())
        flags |= cFlags[static_cast<size_t>(option)];
    // Old-style dialogs are those without the explorer flag.
    if (!pOptions.Contains(TOpenOption::ofOldStyleDialog))
        flags |= OFN_EXPLORER;
    return flags;
}

TOpenOptions DefaultOpenOptions()
{
    return {TOpenOption::ofHideReadOnly, TOpenOption::ofEnableSizing};
}

std::optional<TClassicFileAnswer> RunClassicFileDialog(const TClassicFileRequest& pRequest)
{
    std::wstring filter = pRequest.Filter;
    for (wchar_t& character : filter)
        if (character == L'|')
            character = L'\0';
    filter.append(2, L'\0');
    std::vector<wchar_t> buffer(cBufferSize, L'\0');
    pRequest.FileName.copy(buffer.data(), std::min(pRequest.FileName.size(), cBufferSize - 2));

    OPENFILENAMEW dialog{sizeof(dialog)};
    dialog.hwndOwner = pRequest.Owner;
    dialog.lpstrFilter = pRequest.Filter.empty() ? nullptr : filter.c_str();
    dialog.nFilterIndex = static_cast<DWORD>(std::max(pRequest.FilterIndex, 1));
    dialog.lpstrFile = buffer.data();
    dialog.nMaxFile = static_cast<DWORD>(buffer.size());
    dialog.lpstrInitialDir = pRequest.InitialDir.empty() ? nullptr : pRequest.InitialDir.c_str();
    dialog.lpstrTitle = pRequest.Title.empty() ? nullptr : pRequest.Title.c_str();
    dialog.lpstrDefExt = pRequest.DefaultExt.empty() ? nullptr : pRequest.DefaultExt.c_str();
    dialog.Flags = pRequest.Flags;
    if (pRequest.Template) {
        dialog.Flags |= OFN_ENABLETEMPLATEHANDLE | OFN_ENABLEHOOK | OFN_EXPLORER;
        dialog.hInstance = reinterpret_cast<HINSTANCE>(const_cast<DLGTEMPLATE*>(pRequest.Template));
    }
    if (pRequest.Hook) {
        dialog.Flags |= OFN_ENABLEHOOK | OFN_EXPLORER;
        dialog.lpfnHook = pRequest.Hook;
        dialog.lCustData = pRequest.HookData;
    }
    Application().ModalStarted();
    const BOOL chosen = pRequest.Save ? GetSaveFileNameW(&dialog) : GetOpenFileNameW(&dialog);
    Application().ModalFinished();
    if (!chosen)
        return std::nullopt;

    TClassicFileAnswer answer;
    answer.FilterIndex = static_cast<int>(dialog.nFilterIndex);
    answer.Files = ChosenFiles(buffer, dialog.nFileOffset, (dialog.Flags & OFN_ALLOWMULTISELECT) != 0);
    return answer;
}

std::vector<std::wstring> ChosenFiles(std::span<const wchar_t> pBuffer, WORD pFileOffset, bool pMultiSelect)
{
    const std::wstring_view text(pBuffer.data(), pBuffer.size());
    const std::wstring head(text.substr(0, text.find(L'\0')));
    // Several files start with the folder and a null before the first name; after one path the buffer may still hold
    // what was proposed, so nothing after its end is read.
    const bool several = pMultiSelect && pFileOffset > 0 && pFileOffset == head.size() + 1 &&
                         pFileOffset < text.size() && text[pFileOffset] != L'\0';
    if (!several)
        return {head};
    // The folder, then the names, each ended by a null character, and one more null at the end.
    std::vector<std::wstring> files;
    const std::wstring folder = head.ends_with(L'\\') ? head : head + L"\\";
    for (size_t at = pFileOffset; at < text.size() && text[at] != L'\0';) {
        const size_t end = std::min(text.find(L'\0', at), text.size());
        files.push_back(folder + std::wstring(text.substr(at, end - at)));
        at = end + 1;
    }
    return files;
}

} // namespace zub
