/*
 * Translates a plain request into the system's OPENFILENAMEW, runs the open or save dialog modally
 * and turns the buffer it fills into a list of paths. The strings and the buffer are locals of
 * RunClassicFileDialog, because the structure only points to them and they must live until the
 * call returns. ClassicFileNames reads the buffer on its own, without a dialog.
 */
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
// Catches an option added without its flag, but not a changed order: the table is indexed by
// ordinal, so both must be kept in the same sequence. The entry of 0 adds no bit of its own.
static_assert(std::size(cFlags) == EnumCount<TOpenOption>());

// Counted in characters, not bytes; it has to hold the folder and all the names of a multiple
// selection.
constexpr size_t cBufferSize = size_t{64} * 1024;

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
    // The system wants null characters between the parts and an empty string at the end:
    // "Text|*.txt" becomes "Text", null, "*.txt", null, null.
    std::wstring filter = pRequest.Filter;
    for (wchar_t& character : filter)
        if (character == L'|')
            character = L'\0';
    filter.append(2, L'\0');
    std::vector<wchar_t> buffer(cBufferSize, L'\0');
    // A longer proposed name is cut so that at least two null characters remain behind it.
    pRequest.FileName.copy(buffer.data(), std::min(pRequest.FileName.size(), cBufferSize - 2));

    OPENFILENAMEW dialog{sizeof(dialog)};
    dialog.hwndOwner = pRequest.Owner;
    dialog.lpstrFilter = pRequest.Filter.empty() ? nullptr : filter.c_str();
    // An index of 0 would select the custom filter, which is not supplied here, so 1 is the least.
    dialog.nFilterIndex = static_cast<DWORD>(std::max(pRequest.FilterIndex, 1));
    dialog.lpstrFile = buffer.data();
    dialog.nMaxFile = static_cast<DWORD>(buffer.size());
    dialog.lpstrInitialDir = pRequest.InitialDir.empty() ? nullptr : pRequest.InitialDir.c_str();
    dialog.lpstrTitle = pRequest.Title.empty() ? nullptr : pRequest.Title.c_str();
    dialog.lpstrDefExt = pRequest.DefaultExt.empty() ? nullptr : pRequest.DefaultExt.c_str();
    dialog.Flags = pRequest.Flags;
    if (pRequest.Template) {
        dialog.Flags |= OFN_ENABLETEMPLATEHANDLE | OFN_ENABLEHOOK | OFN_EXPLORER;
        // With OFN_ENABLETEMPLATEHANDLE the system reads hInstance as the template in memory
        // rather than as a module.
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
    // The system returns zero for a cancel and for an error alike, so both end as nullopt.
    if (!chosen)
        return std::nullopt;

    TClassicFileAnswer answer;
    answer.FilterIndex = static_cast<int>(dialog.nFilterIndex);
    answer.Files = ClassicFileNames(buffer, dialog.nFileOffset, (dialog.Flags & OFN_ALLOWMULTISELECT) != 0);
    return answer;
}

std::vector<std::wstring> ClassicFileNames(std::span<const wchar_t> pBuffer, size_t pFileOffset, bool pMultiSelect)
{
    std::vector<std::wstring> files;
    const std::wstring_view all(pBuffer.data(), pBuffer.size());
    const std::wstring_view head = all.substr(0, std::min(all.find(L'\0'), all.size()));
    // The system ends the folder with a null character only when several files were chosen; what follows a single
    // path may be left over from a longer proposed name.
    if (!pMultiSelect || pFileOffset != head.size() + 1) {
        files.emplace_back(head);
        return files;
    }
    // A drive root such as "C:\" already ends with a backslash and must not get a second one.
    const std::wstring folder = head.ends_with(L'\\') ? std::wstring(head) : std::wstring(head) + L"\\";
    // An empty name, which is two null characters in a row, ends the list; the bound on start
    // covers a buffer without that end.
    for (size_t start = pFileOffset; start < all.size() && all[start] != L'\0';) {
        const size_t end = std::min(all.find(L'\0', start), all.size());
        files.push_back(folder + std::wstring(all.substr(start, end - start)));
        start = end + 1;
    }
    return files;
}

} // namespace zub
