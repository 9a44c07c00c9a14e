// The menu of the shell list's empty space, modelled on the shell's folder background menu: the view and the sort
// column, refresh, paste, paste as shortcuts, a New submenu (folder, shortcut and one entry per file type the shell
// offers for new files) and the folder's properties, captioned with the shell's own texts.
#pragma once

#include "platform/runtime/StringList.h"
#include "platform/widgets/PopupMenu.h"

#include <array>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace zub {

class TZubShellList;

/// One file type of the New submenu.
class TZubNewFileMenuItem : public TMenuItem {
public:
    TZubNewFileMenuItem(std::wstring pName, std::wstring pExtension, std::wstring pTemplate)
        : TMenuItem(pName), fExtension(std::move(pExtension)), fTemplate(std::move(pTemplate)), fName(std::move(pName))
    {
    }
    /// The extension, or a class name.
    const std::wstring& Extension() const noexcept { return fExtension; }
    /// The file copied for a new one; '' makes an empty file.
    const std::wstring& Template() const noexcept { return fTemplate; }
    const std::wstring& Name() const noexcept { return fName; }

private:
    std::wstring fExtension;
    std::wstring fTemplate;
    std::wstring fName;
};

/// Starts a program with a command line and waits for it at most pWaitMs; false when it did not start. The
/// system's CreateProcessW unless a test has put another in its place (an empty starter restores it).
using TProgramStarter = std::function<bool(const std::wstring& pCommandLine, DWORD pWaitMs)>;
void SetProgramStarter(TProgramStarter pStarter);

/// Main thread only; made by its list for one folder.
class TZubBackgroundContextMenu : public TPopupMenu {
public:
    static constexpr std::wstring_view cShellNewKey =
        L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Discardable\\PostSetup\\ShellNew";
    static constexpr int cNameCandidates = 5;
    static constexpr DWORD cProgramWaitMs = 2000;

    explicit TZubBackgroundContextMenu(TZubShellList& pListView);

    /// Brings the entries up to date and shows the menu at a screen point.
    TMenuItem* Popup(int pX, int pY);
    /// Brings the entries up to date for the list's state, as before showing.
    void UpdateEntries();
    void FillSortMenu();
    void MenuItemNewFile(TZubNewFileMenuItem& pItem);
    /// A shortcut in the list's folder for each file on the clipboard, under a free name.
    void PasteShortcuts();

    TMenuItem& NewMenu() const noexcept { return *fMenuItemNew; }
    TMenuItem& PasteItem() const noexcept { return *fMenuItemFilePaste; }
    TMenuItem& PasteShortcutItem() const noexcept { return *fMenuItemFilePasteShortcut; }
    /// Null when the list had no columns when the menu was built.
    TMenuItem* SortMenu() const noexcept { return fMenuItemSort; }
    TMenuItem& ViewItem(int pIndex) const { return *fMenuItemsView.at(static_cast<size_t>(pIndex)); }

    /// Name + extension, then with " (1)" to " (4)" before the extension: the first free one in pFolder; ''.
    static std::wstring MakeUniqueFileName(std::wstring_view pName, std::wstring_view pExtension,
                                           std::wstring_view pFolder);
    /// The extension stored in an older system's binary value: bytes 146 to 256, zero bytes skipped, four zero bytes
    /// in a row end it.
    static std::wstring ReadShellNewExtension(std::span<const BYTE> pData);
    /// The template file of an extension's ShellNew key; '' for none.
    static std::wstring FindShellNewTemplate(std::wstring_view pExtension);

private:
    void BuildMenu();
    TMenuItem& CreateMenuItem(TMenuItem& pParent, int pKind);
    void AddNewFileItems(TMenuItem& pNew);
    void RunProgram(const std::wstring& pProgram, const std::wstring& pParameters);
    void ShowError(std::wstring_view pText);

    TZubShellList& fListView;
    TMenuItem* fMenuItemNew = nullptr;
    TMenuItem* fMenuItemFilePaste = nullptr;
    TMenuItem* fMenuItemFilePasteShortcut = nullptr;
    TMenuItem* fMenuItemSort = nullptr;
    std::array<TMenuItem*, 4> fMenuItemsView{};
};

/// Makes the shell write its cache of new-file types when it is missing, waiting at most 3 seconds.
void EnsureShellNewCache();

} // namespace zub
