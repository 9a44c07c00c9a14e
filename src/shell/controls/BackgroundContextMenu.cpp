// The shell list's background menu: its entries, the file types of the New submenu read from the shell's registry
// cache, new files from templates, the programs some types start, and shortcuts pasted from the clipboard.
#include "shell/controls/BackgroundContextMenu.h"

#include "foundation/core/OsFlags.h"
#include "foundation/files/PathChecks.h"
#include "foundation/text/Path.h"
#include "foundation/text/PathTests.h"
#include "platform/runtime/Clipboard.h"
#include "platform/runtime/ComPtr.h"
#include "platform/runtime/FaultGuard.h"
#include "platform/runtime/ScopeGuard.h"
#include "platform/runtime/TextCase.h"
#include "shell/ShellApi.h"
#include "shell/ShellControlHelper.h"
#include "shell/SystemImageList.h"
#include "shell/controls/ShellList.h"
#include "system/Process.h"

#include <shlobj.h>

namespace zub {

namespace {

constexpr std::wstring_view cFileAlreadyExists = L"File already exists";
constexpr std::wstring_view cWindowsMailNotFound = L"Windows Mail not found, TZubBackGroundContextMenu.MenuItemNewFile";
constexpr std::wstring_view cUnableToRun = L"Unable to run ";
constexpr std::wstring_view cSortItemName = L"_SortColumnPopupMenuItem";
// With the pause below this bounds the polling in EnsureShellNewCache at 15 x 200 ms, three
// seconds.
constexpr int cCacheTries = 15;
constexpr DWORD cCachePauseMs = 200;

// The numbers only choose a case in CreateMenuItem; the order of the menu comes from the order of
// the calls in BuildMenu.
enum TKind {
    kView = 0,
    kIcons = 2,
    kList = 3,
    kDetails = 4,
    kThumbnails = 5,
    kSeparator = 6,
    kProperties = 7,
    kPaste = 8,
    kPasteShortcut = 9,
    kNew = 10,
    kNewFolder = 11,
    kRefresh = 12,
    kSort = 13,
    kNewShortcut = 14
};

TProgramStarter& Starter()
{
    // While this is empty, StartProgram starts a real process; a function set through
    // SetProgramStarter takes over completely.
    static TProgramStarter starter;
    return starter;
}

/// The shell image list's picture of a new shortcut, which moved between versions of the shell.
int NewShortcutImageIndex() noexcept
{
    if (IsWin7OrHigher())
        return 4;
    return IsVistaOrHigher() ? 3 : 1;
}

// True means that the program was started, not that it succeeded or has ended. The calling thread
// waits for it, but no longer than pWaitMs.
bool StartProgram(const std::wstring& pCommandLine, DWORD pWaitMs)
{
    if (Starter())
        return Starter()(pCommandLine, pWaitMs);
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    // CreateProcessW may write into the command line it is given, so it gets a copy that can be
    // changed.
    std::wstring commandLine = pCommandLine;
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE,
                        CREATE_NEW_PROCESS_GROUP | NORMAL_PRIORITY_CLASS, nullptr, nullptr, &startup, &process))
        return false;
    // Only handles the system gave are closed.
    TKernelHandle processHandle(process.hProcess);
    TKernelHandle threadHandle(process.hThread);
    // The result does not matter: a program that is still busy when the time is up runs on, and
    // closing the handles does not end it.
    WaitForSingleObject(processHandle.Get(), pWaitMs);
    return true;
}

std::wstring ExpandEnvironment(std::wstring_view pText)
{
    std::wstring text(pText);
    // The first call only measures. Its count includes the closing null, as does the second one's,
    // hence the minus one below: "abc" reports 4 and keeps 3 characters.
    const DWORD size = ExpandEnvironmentStringsW(text.c_str(), nullptr, 0);
    if (size == 0)
        return text;
    std::wstring expanded(size, L'\0');
    const DWORD written = ExpandEnvironmentStringsW(text.c_str(), expanded.data(), size);
    expanded.resize(written > 0 ? written - 1 : 0);
    return expanded;
}

std::wstring EnvironmentValue(const wchar_t* pName)
{
    const DWORD size = GetEnvironmentVariableW(pName, nullptr, 0);
    if (size == 0)
        return {};
    std::wstring value(size, L'\0');
    // The measuring call counts the closing null but the filling call does not, so its result is
    // the exact length: for "C:\Windows" first 11, then 10. The value is expanded once more
    // because it may itself name variables.
    value.resize(GetEnvironmentVariableW(pName, value.data(), size));
    return ExpandEnvironment(value);
}

std::wstring ReadRegistryString(HKEY pKey, const wchar_t* pValue)
{
    DWORD size = 0;
    DWORD type = 0;
    if (RegQueryValueExW(pKey, pValue, nullptr, &type, nullptr, &size) != ERROR_SUCCESS || size == 0)
        return {};
    // The size is in bytes, and registry text need not end in a null; the extra character supplies
    // one. ".txt" stored with its null has 10 bytes, gets a buffer of 6 characters and is cut back
    // to 4 below.
    std::wstring text(size / sizeof(wchar_t) + 1, L'\0');
    if (RegQueryValueExW(pKey, pValue, nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &size) != ERROR_SUCCESS)
        return {};
    text.resize(wcsnlen(text.c_str(), size / sizeof(wchar_t)));
    return text;
}

TStringList ReadMultiString(HKEY pKey, const wchar_t* pValue)
{
    TStringList strings;
    DWORD size = 0;
    DWORD type = 0;
    if (RegQueryValueExW(pKey, pValue, nullptr, &type, nullptr, &size) != ERROR_SUCCESS || size == 0)
        return strings;
    // Two extra nulls make sure the list ends in an empty string, even if the stored data lacks
    // its closing nulls.
    std::wstring data(size / sizeof(wchar_t) + 2, L'\0');
    if (RegQueryValueExW(pKey, pValue, nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size) != ERROR_SUCCESS)
        return strings;
    // The strings lie one after the other, each with its null, and the empty one ends the loop:
    // "a", "b", "" adds two entries.
    for (const wchar_t* entry = data.c_str(); *entry; entry += wcslen(entry) + 1)
        strings.Add(entry);
    return strings;
}

/// A registry key opened for reading; invalid when it cannot be opened.
class TRegistryKey {
public:
    TRegistryKey(HKEY pRoot, std::wstring_view pPath) noexcept
    {
        if (RegOpenKeyExW(pRoot, std::wstring(pPath).c_str(), 0, KEY_READ, fKey.Put()) != ERROR_SUCCESS)
            fKey.Reset();
    }
    explicit operator bool() const noexcept { return fKey.IsValid(); }
    HKEY Get() const noexcept { return fKey.Get(); }

private:
    TRegKeyHandle fKey;
};

/// pStem + pExtension, else with " (2)", " (3)", ... before the extension: the first name free in pFolder.
std::wstring FreeFileName(const std::wstring& pFolder, const std::wstring& pStem, std::wstring_view pExtension)
{
    // pFolder must already end in a delimiter, since the name is simply appended to it; the result
    // is the name without the folder. With the stem "a.txt" and ".lnk", a taken "a.txt.lnk" leads
    // to "a.txt (2).lnk".
    std::wstring name = pStem + std::wstring(pExtension);
    for (int n = 2; PathExists(pFolder + name); ++n)
        name = pStem + L" (" + std::to_wstring(n) + L")" + std::wstring(pExtension);
    return name;
}

} // namespace

void SetProgramStarter(TProgramStarter pStarter)
{
    Starter() = std::move(pStarter);
}

// The New submenu is read from a registry key that the shell fills when it builds a background
// menu. If the key is missing, asking for the desktop's menu prompts the shell to write it.
void EnsureShellNewCache()
{
    if (TRegistryKey(HKEY_CURRENT_USER, TZubBackgroundContextMenu::cShellNewKey))
        return;
    try {
        TCairnview desktop;
        desktop.SetSpecialFolder(TZubShellFolder::SF_DESKTOP);
        desktop.QueryBackgroundMenu(POINT{0, 0});
    } catch (const EException&) {
        // The shell may still write the cache on its own.
    }
    // The key is tested before each pause, so a cache that is already there costs no wait. If it
    // never appears, the function simply returns and AddNewFileItems adds nothing.
    for (int i = 0; i < cCacheTries; ++i) {
        if (TRegistryKey(HKEY_CURRENT_USER, TZubBackgroundContextMenu::cShellNewKey))
            return;
        Sleep(cCachePauseMs);
    }
}

TZubBackgroundContextMenu::TZubBackgroundContextMenu(TZubShellList& pListView) : fListView(pListView)
{
    // Must come before BuildMenu, which reads the cache while it fills the New submenu.
    EnsureShellNewCache();
    BuildMenu();
    SetImages(&TZubSystemImageList::GetInstance());
}

// ----- Building -----

TMenuItem& TZubBackgroundContextMenu::CreateMenuItem(TMenuItem& pParent, int pKind)
{
    const TShellTexts& texts = ShellTexts();
    // The handlers capture this reference, or this, and not a copy, so the list must outlive the
    // menu.
    TZubShellList& list = fListView;
    switch (pKind) {
    case kView: {
        // The view and New entries call this method again for their children, so a single call
        // builds a whole submenu.
        TMenuItem& view = pParent.Add(texts.ViewMenu);
        for (int kind : {kThumbnails, kIcons, kList, kDetails})
            CreateMenuItem(view, kind);
        return view;
    }
    case kThumbnails:
    case kIcons:
    case kList:
    case kDetails: {
        // The position in this array is the index into both the captions and fMenuItemsView, and
        // UpdateEntries uses the same numbers: 0 thumbnails, 1 icons, 2 list, 3 details. A change
        // of order here must be made there too.
        static constexpr std::array cViews{kThumbnails, kIcons, kList, kDetails};
        const size_t index = static_cast<size_t>(std::find(cViews.begin(), cViews.end(), pKind) - cViews.begin());
        const std::wstring* captions[] = {&texts.ViewEntry1, &texts.ViewEntry2, &texts.ViewEntry3, &texts.ViewEntry4};
        TMenuItem& item = pParent.Add(*captions[index], [&list, pKind](TMenuItem&) {
            if (pKind == kThumbnails) {
                // Thumbnails are the icon style with an extra switch, so the other three views
                // have to turn that switch off before they set their style.
                list.SetViewStyle(TViewStyle::vsIcon);
                list.SetThumbnails(true);
                return;
            }
            list.SetThumbnails(false);
            list.SetViewStyle(pKind == kIcons ? TViewStyle::vsIcon
                                              : (pKind == kList ? TViewStyle::vsList : TViewStyle::vsReport));
        });
        item.SetRadioItem(true);
        item.SetGroupIndex(1);
        fMenuItemsView[index] = &item;
        return item;
    }
    case kSeparator:
        return pParent.AddSeparator();
    case kProperties:
        return pParent.Add(texts.Properties, [&list](TMenuItem&) { list.InvokeCommandOnFolder(L"properties"); });
    case kPaste:
        return pParent.Add(texts.Paste, [&list](TMenuItem&) { list.InvokeCommandOnFolder(L"paste"); });
    case kPasteShortcut:
        return pParent.Add(texts.PasteShortcut, [this](TMenuItem&) { PasteShortcuts(); });
    case kNew: {
        TMenuItem& item = pParent.Add(texts.NewMenu);
        CreateMenuItem(item, kNewFolder);
        CreateMenuItem(item, kNewShortcut);
        CreateMenuItem(item, kSeparator);
        // Comes last because the number of file types depends on the registry; the fixed entries
        // stay on top.
        AddNewFileItems(item);
        return item;
    }
    case kNewFolder: {
        TMenuItem& item = pParent.Add(texts.NewFolderEntry, [&list](TMenuItem&) { list.CreateDir({}, true); });
        // The index refers to the shared small list that the constructor sets as the menu's
        // images.
        item.SetImageIndex(TZubSystemImageList::GetFolderIconNumber(false));
        return item;
    }
    case kRefresh:
        return pParent.Add(texts.Refresh, [&list](TMenuItem&) { list.FullRefresh(); });
    case kSort:
        // The sort entry is made once and then returned again, which is why BuildMenu resets the
        // pointer.
        if (!fMenuItemSort)
            fMenuItemSort = &pParent.Add(texts.SortMenu);
        return *fMenuItemSort;
    case kNewShortcut: {
        TMenuItem& item = pParent.Add(texts.Shortcut, [&list](TMenuItem&) {
            // A fault inside the wizard's start is told; any other error goes on to the application.
            try {
                RunNewShortcutWizard(list.Path());
            } catch (const EAccessViolation& error) {
                ShowShellControlMessage(error.Message());
            }
        });
        item.SetImageIndex(NewShortcutImageIndex());
        return item;
    }
    default:
        return pParent.AddSeparator();
    }
}

void TZubBackgroundContextMenu::BuildMenu()
{
    TMenuItem& items = Items();
    items.Clear();
    // The old entry went with Clear. Without the reset CreateMenuItem would hand out a pointer to
    // it, and with no columns, when no sort entry is made, UpdateEntries would use it.
    fMenuItemSort = nullptr;
    CreateMenuItem(items, kView);
    CreateMenuItem(items, kSeparator);
    if (fListView.ShellColumns().Count() > 0) {
        CreateMenuItem(items, kSort);
        FillSortMenu();
    }
    CreateMenuItem(items, kRefresh);
    CreateMenuItem(items, kSeparator);
    // These pointers are kept so that UpdateEntries can enable or hide the entries each time the
    // menu is shown.
    fMenuItemFilePaste = &CreateMenuItem(items, kPaste);
    fMenuItemFilePasteShortcut = &CreateMenuItem(items, kPasteShortcut);
    CreateMenuItem(items, kSeparator);
    fMenuItemNew = &CreateMenuItem(items, kNew);
    CreateMenuItem(items, kSeparator);
    CreateMenuItem(items, kProperties);
}

void TZubBackgroundContextMenu::AddNewFileItem(TMenuItem& pNew, const std::wstring& pExtension, std::wstring pName)
{
    // A type for which the shell has no name is shown by its extension.
    if (pName.empty())
        pName = pExtension;
    // The template is looked up while the menu is built and kept in the item, so a click need not
    // search the registry.
    auto item = std::make_unique<TZubNewFileMenuItem>(pName, pExtension, FindShellNewTemplate(pExtension));
    item->SetImageIndex(TZubSystemImageList::GetIndexFromExtension(pExtension, TZubImageListSize::si_small, false));
    TMenuItem& added = pNew.Insert(pNew.Count(), std::move(item));
    // The cast holds because this handler is set only on the item just inserted, which is a
    // TZubNewFileMenuItem.
    added.SetOnClick([this](TMenuItem& pItem) { MenuItemNewFile(static_cast<TZubNewFileMenuItem&>(pItem)); });
}

void TZubBackgroundContextMenu::AddNewFileItems(TMenuItem& pNew)
{
    TRegistryKey key(HKEY_CURRENT_USER, cShellNewKey);
    if (!key)
        return;
    if (IsVistaOrHigher()) {
        // From Vista on the types are a list of strings in a single value, and the text shown
        // comes from the shell's type name.
        const TStringList classes = ReadMultiString(key.Get(), L"Classes");
        for (int i = 0; i < classes.Count(); ++i) {
            const std::wstring& entry = classes[i];
            // Shortcuts and folders have their own entries at the top of the submenu; the other
            // two are left out as well.
            if (entry == L".lnk" || entry == L"Folder" || entry == L"Briefcase" || entry == L".library-ms")
                continue;
            AddNewFileItem(pNew, entry, TZubSystemImageList::GetFileType(entry));
        }
        return;
    }
    // Older systems name each type by a value whose binary data holds the extension.
    constexpr DWORD cMaxData = 1001;
    wchar_t name[256];
    for (DWORD i = 0;; ++i) {
        // Set anew on each pass, because the call replaces it with the length of the name it read.
        DWORD length = 256;
        if (RegEnumValueW(key.Get(), i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        const std::wstring displayName(name, length);
        // The search below is case-sensitive, so the name is lowered first: "Reserved" is then
        // found too.
        const std::wstring lower = AsciiLowerCase(displayName);
        if (lower.find(L"reserved") != std::wstring::npos || lower.find(L"language") != std::wstring::npos)
            continue;
        std::vector<BYTE> data(cMaxData);
        DWORD size = cMaxData;
        // Data longer than the buffer makes the call fail as well; the type is then reported and
        // passed over, and the loop goes on.
        if (RegQueryValueExW(key.Get(), displayName.c_str(), nullptr, nullptr, data.data(), &size) != ERROR_SUCCESS) {
            ShowError(std::wstring(cShellNewKey));
            continue;
        }
        // Cut to the bytes really read, since ReadShellNewExtension takes the vector's size as its
        // limit.
        data.resize(size);
        AddNewFileItem(pNew, ReadShellNewExtension(data), displayName);
    }
}

// Collects the nonzero bytes from cFirst to cLast as characters and stops at four zeros in a row.
// In two-byte text the single zeros between letters are skipped: 2E 00 74 00 78 00 74 00 00 00 00
// gives ".txt", where the zero after the last letter is already the first of the four. Data that
// ends before cFirst gives an empty extension.
std::wstring TZubBackgroundContextMenu::ReadShellNewExtension(std::span<const BYTE> pData)
{
    constexpr size_t cFirst = 146;
    constexpr size_t cLast = 256;
    std::wstring extension;
    int zeros = 0;
    for (size_t i = cFirst; i <= cLast && i < pData.size(); ++i) {
        if (pData[i] == 0) {
            if (++zeros == 4)
                break;
            continue;
        }
        zeros = 0;
        extension += static_cast<wchar_t>(pData[i]);
    }
    return extension;
}

// Finds the file that a new document of this type is copied from. An empty result makes
// MenuItemNewFile create an empty file instead.
std::wstring TZubBackgroundContextMenu::FindShellNewTemplate(std::wstring_view pExtension)
{
    TRegistryKey extension(HKEY_CLASSES_ROOT, pExtension);
    if (!extension)
        return {};
    std::wstring fileName;
    bool found = false;
    std::vector<std::wstring> subKeys;
    wchar_t name[256];
    for (DWORD i = 0;; ++i) {
        DWORD length = 256;
        if (RegEnumKeyExW(extension.Get(), i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        subKeys.emplace_back(name, length);
    }
    const std::wstring base(pExtension);
    const std::wstring ownShellNew = base + L"\\ShellNew";
    // The extension's own ShellNew key comes before those nested one level down: for ".abc" first
    // ".abc\ShellNew", then for a subkey "Abc.Document" the key ".abc\Abc.Document\ShellNew".
    for (const std::wstring& subKey : subKeys) {
        std::wstring nestedShellNew = base;
        nestedShellNew.append(L"\\").append(subKey).append(L"\\ShellNew");
        for (const std::wstring& path : {ownShellNew, nestedShellNew}) {
            TRegistryKey shellNew(HKEY_CLASSES_ROOT, path);
            if (!shellNew)
                continue;
            fileName = ReadRegistryString(shellNew.Get(), L"FileName");
            // The first ShellNew key that opens ends the search, even if it has no FileName; such
            // a type gets no template.
            found = true;
            break;
        }
        if (found)
            break;
    }
    if (fileName.empty())
        return {};
    // A full path is taken as it stands. A bare name is looked for in the Windows folder first,
    // then in the templates shared by all users, and counts only where the file exists.
    if (IsAbsolutePath(fileName))
        return fileName;
    std::wstring system = EnvironmentValue(L"SystemRoot") + L"\\ShellNew\\" + fileName;
    if (PathExists(system))
        return system;
    std::wstring shared = EnvironmentValue(L"ProgramData") + L"\\Microsoft\\Windows\\Templates\\" + fileName;
    if (PathExists(shared))
        return shared;
    return {};
}

// ----- Showing -----

void TZubBackgroundContextMenu::FillSortMenu()
{
    if (!fMenuItemSort)
        return;
    // Filled anew each time the menu is shown, so that it follows columns that were added, hidden
    // or renamed since.
    fMenuItemSort->Clear();
    TZubShellList& list = fListView;
    for (int i = 0; i < list.ShellColumns().Count(); ++i) {
        const TZubShellListColumn& column = list.ShellColumns().Item(i);
        if (!column.Visible())
            continue;
        TMenuItem& item = fMenuItemSort->Add(
            column.Caption(), [&list](TMenuItem& pItem) { list.SetSortColumn(static_cast<int>(pItem.Tag())); });
        item.SetName(std::wstring(cSortItemName) + std::to_wstring(i));
        // The tag keeps the column's own index, which differs from the place in the menu once a
        // column is hidden: with column 1 hidden, the second entry has tag 2. Both the click
        // handler and the check mark in UpdateEntries go by the tag.
        item.SetTag(i);
        item.SetRadioItem(true);
        item.SetAutoCheck(true);
    }
}

void TZubBackgroundContextMenu::UpdateEntries()
{
    const std::wstring path = fListView.Path();
    const bool writable = !fListView.ReadOnly();
    // A virtual folder has an empty path and shows no New entry at all; in a read-only list the
    // entry is visible but disabled.
    fMenuItemNew->SetVisible(!path.empty() && PathExists(path));
    fMenuItemNew->SetEnabled(writable);
    const bool files = Clipboard().HasFileNames();
    fMenuItemFilePaste->SetEnabled(files && writable);
    // Shortcuts are saved as files by this class and so need a real folder, while a plain paste is
    // handed to the folder as a command and may work without a path.
    fMenuItemFilePasteShortcut->SetEnabled(files && writable && !path.empty());
    if (fMenuItemSort) {
        FillSortMenu();
        const int sortColumn = fListView.SortColumn();
        // The entries are new after FillSortMenu, so the mark is set again. A negative sort column
        // skips the loop and leaves every entry unmarked.
        for (size_t i = 0; sortColumn >= 0 && i < fMenuItemSort->Count(); ++i)
            fMenuItemSort->Item(i).SetChecked(fMenuItemSort->Item(i).Tag() == sortColumn);
    }
    // The number is an index into fMenuItemsView. Small icons have no entry of their own and mark
    // the icons entry; an unlisted style counts as details.
    int view = 3;
    switch (fListView.ViewStyle()) {
    case TViewStyle::vsIcon:
        view = fListView.Thumbnails() ? 0 : 1;
        break;
    case TViewStyle::vsSmallIcon:
        view = 1;
        break;
    case TViewStyle::vsList:
        view = 2;
        break;
    default:
        view = 3;
        break;
    }
    for (int i = 0; i < 4; ++i)
        if (fMenuItemsView[static_cast<size_t>(i)])
            fMenuItemsView[static_cast<size_t>(i)]->SetChecked(i == view);
}

TMenuItem* TZubBackgroundContextMenu::Popup(int pX, int pY)
{
    // Clipboard, folder and view may have changed since the last time, so the entries are brought
    // up to date just before they are shown.
    UpdateEntries();
    SetPopupComponent(&fListView);
    return TPopupMenu::Popup(pX, pY);
}

// ----- New files and shortcuts -----

void TZubBackgroundContextMenu::ShowError(std::wstring_view pText)
{
    if (fListView.ShowErrorMessages())
        ShowShellControlMessage(pText);
}

std::wstring TZubBackgroundContextMenu::MakeUniqueFileName(std::wstring_view pName, std::wstring_view pExtension,
                                                           std::wstring_view pFolder)
{
    // A briefcase is a folder, so its name is made without the extension.
    const std::wstring extension = SameText(pExtension, L".bfc") ? std::wstring() : std::wstring(pExtension);
    const std::wstring folder = TPath::IncludeTrailingPathDelimiter(pFolder);
    // The plain name is tried first, then numbers from 1: "Text.txt", "Text (1).txt", "Text
    // (2).txt". When all cNameCandidates names are taken the result is empty, which the caller
    // must test.
    for (int i = 0; i < cNameCandidates; ++i) {
        std::wstring candidate = std::wstring(pName);
        if (i > 0)
            candidate += L" (" + std::to_wstring(i) + L")";
        candidate += extension;
        if (!PathExists(folder + candidate))
            return candidate;
    }
    return {};
}

void TZubBackgroundContextMenu::RunProgram(const std::wstring& pProgram, const std::wstring& pParameters)
{
    // The program's path is quoted because it may contain spaces, while pParameters is passed on
    // as it stands, so callers add the quotes it needs.
    if (!StartProgram(QuoteArgument(pProgram) + L" " + pParameters, cProgramWaitMs)) {
        std::wstring text(cUnableToRun);
        text.append(pProgram).append(L" ").append(pParameters);
        ShowError(text);
    }
}

void TZubBackgroundContextMenu::MenuItemNewFile(TZubNewFileMenuItem& pItem)
{
    const std::wstring folder = fListView.Path();
    // Tested again here, since the list may have changed after the menu's entries were enabled.
    if (folder.empty() || fListView.ReadOnly())
        return;
    const std::wstring name = MakeUniqueFileName(pItem.Name(), pItem.Extension(), folder);
    if (name.empty()) {
        ShowError(cFileAlreadyExists);
        return;
    }
    const std::wstring fullName = TPath::IncludeTrailingPathDelimiter(folder) + name;
    // Briefcases and contacts are made by other programs; both branches return before the refresh
    // and the renaming that follow for ordinary files.
    if (SameText(pItem.Extension(), L".bfc")) {
        RunProgram(SystemProgramPath(L"rundll32.exe"), L"syncui.dll,Briefcase_Create 1!d! " + fullName);
        return;
    }
    if (SameText(pItem.Extension(), L".contact")) {
        const std::wstring program = EnvironmentValue(L"ProgramFiles") + L"\\Windows Mail\\wab.exe";
        // Only the folder is passed, so the unique name is not used here. The trailing delimiter
        // is removed because a backslash right before the closing quote would be read as an
        // escaped quote.
        if (PathExists(program))
            RunProgram(program, L"/CreateContact \"" + TPath::ExcludeTrailingPathDelimiter(folder) + L"\"");
        else
            ShowError(cWindowsMailNotFound);
        return;
    }
    bool made = false;
    if (!pItem.Template().empty()) {
        // TRUE makes the copy fail if the file has appeared since the name was chosen, so nothing
        // is overwritten; CREATE_NEW below does the same for an empty file.
        made = CopyFileW(pItem.Template().c_str(), fullName.c_str(), TRUE) != FALSE;
    } else {
        // The handle is closed at the end of this block, before the list is refreshed and the file
        // can be renamed.
        const TFileHandle file(CreateFileW(fullName.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr));
        made = file.IsValid();
    }
    // Has to come before the search below, which can find the new file only once the list has a
    // row for it.
    fListView.SmartRefresh();
    if (!made)
        return;
    const bool extensionsShown = TShellControlHelper::ShellShowExtensions();
    for (int i = 0; i < fListView.ItemCount(); ++i) {
        TZubShellListItem& row = fListView.ListItem(i);
        // With extensions shown the caption equals the file name. With them hidden "Text.txt"
        // appears as "Text", so the full path is compared instead, and folders are passed over.
        const bool match = extensionsShown ? row.GetCaption() == name : (!row.IsFolder() && row.FullPath() == fullName);
        if (!match)
            continue;
        // The row is selected and focused, then its caption opened for editing, so the user can
        // type the final name at once. Only the first match is treated so.
        fListView.SetSelected(&row);
        row.SetFocused(true);
        row.EditCaption();
        break;
    }
}

void TZubBackgroundContextMenu::PasteShortcuts()
{
    const std::wstring folder = fListView.Path();
    // A virtual folder has no place for shortcut files.
    if (folder.empty() || fListView.ReadOnly())
        return;
    std::unique_ptr<TStringList> files = TShellControlHelper::GetFilenamesFromClipboard();
    if (!files)
        return;
    const std::wstring target = TPath::IncludeTrailingPathDelimiter(folder);
    for (int i = 0; i < files->Count(); ++i) {
        const std::wstring& file = files->Get(i);
        TComPtr<IShellLinkW> link;
        // A file whose link cannot be made is passed over, and the rest are still handled.
        if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, link.PutVoid())))
            continue;
        link->SetPath(file.c_str());
        // The program starts in the folder of the file it belongs to: for "C:\Data\a.txt" that is
        // "C:\Data\".
        link->SetWorkingDirectory(TPath::IncludeTrailingPathDelimiter(TPath::ExtractFilePath(file)).c_str());
        TComPtr<IPersistFile> persist = link.TryAs<IPersistFile>();
        if (!persist)
            continue;
        // The name keeps the file's extension, as in "a.txt.lnk". It is chosen after the previous
        // link was saved, so two files of the same name from different folders get different
        // links.
        const std::wstring name = target + FreeFileName(target, TPath::ExtractFileName(file), L".lnk");
        persist->Save(name.c_str(), FALSE);
    }
}

} // namespace zub
