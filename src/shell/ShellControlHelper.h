// The small shell services the controls need besides the browser: Explorer's look for list and tree views,
// auto-completion of edit fields, Explorer's navigation and view settings, the shell's drag image, data objects for
// any files, file names from the clipboard, an icon for a file extension and the texts of column values.
#pragma once

#include "platform/runtime/ComPtr.h"
#include "platform/runtime/OleVariant.h"
#include "platform/runtime/StringList.h"

#include <shlobj.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace zub {

class TFont;
class TListView;
class TTreeView;
class TWidget;

/// Asks the shell's settings for the fields of pMask; the structure is zeroed before. Replaced in tests.
using TShellSettingsReader = std::function<void(SHELLSTATEW& pState, DWORD pMask)>;
/// An empty reader restores the shell's own.
void SetShellSettingsReader(TShellSettingsReader pReader);

/// Class methods only, on the main thread (window handles, clipboard); registry access is made per call.
class TShellControlHelper {
public:
    /// With both switches off, auto-completion is switched off rather than left as it was.
    static bool EnableAutoComplete(TWidget& pEdit, bool pFileSystem, bool pURL);
    static bool EnableAutoComplete(HWND pEditHandle, bool pFileSystem, bool pURL);
    /// Null when the clipboard holds no file names.
    static std::unique_ptr<TStringList> GetFilenamesFromClipboard();
    /// The shell's data object for the files; paths it cannot parse are deleted from pFiles. Raises EComError
    /// when the shell cannot make one.
    static TComPtr<IDataObject> GetDataObjectForMultiFiles(TStringList& pFiles);
    static void ApplyExplorerFont(TFont& pFont);
    /// Only on Vista and later, where the explorer theme exists.
    static void ApplyExplorerStyle(TListView& pListView);
    static void ApplyExplorerStyle(TTreeView& pTreeView);
    /// The main form's window, else the application's; null without an application.
    static HWND GetOwningWindowHandle();
    /// Gives a data object the shell's drag image; nothing for null.
    static void CreateDragHelper(IDataObject* pForDataObject);
    /// Sets the icon of the extension's class for the current user; the extension's new icon index, or -1.
    static int AssociateIconWithExtension(std::wstring_view pFileExtension, std::wstring_view pIconFile,
                                          int pIconIndex);
    /// "R", "H", "S", "D", "A", "C", "L", "O" for the set bits, in this order; '' for INVALID_FILE_ATTRIBUTES.
    static std::wstring AttributesToString(DWORD pAttributes);
    /// The text of a column value as the shell columns show it; '' for an empty value or one that does not
    /// convert.
    static std::wstring VariantToString(const VARIANT& pVariant, const SHCOLUMNID& pColumnId);
    /// False for Null, Empty, a number equal to 0 and an empty text.
    static bool VarNotNull(const TOleVariant& pValue) noexcept;

    static bool ShellNoConfirmRecycle();
    static bool ShellShowInfoTip();
    static bool ShellShowExtensions();
    static bool ShellShowLibraries();
    static bool ShellShowAllFolders();
    static bool ShellExpandToCurrentFolder();
    static bool ShellShowFavorites();

    /// pRegistryPath is a key and a value name after its last backslash. A text or a number; Null for a missing
    /// value or key; Empty for other kinds.
    static TOleVariant GetRegistryValue(std::wstring_view pRegistryPath, HKEY pRegistryRootKey);
    /// 0 while the control has no window.
    static int GetTextWidth(std::wstring_view pText, TWidget& pControl);
};

} // namespace zub
