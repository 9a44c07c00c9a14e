// The program's verbs in Explorer's menus of folders, drives and folder backgrounds, under the user's classes.
#include "settings/DiskSpaceGlobalOptions.h"

#include "foundation/core/ApplicationInfo.h"
#include "foundation/drives/RegUtils.h"
#include "foundation/text/StringUtils.h"
#include "platform/runtime/CommandLine.h"

namespace zub {

namespace {

// The one slot shared by UserRegistryRoot and SetUserRegistryRoot; while it is null,
// HKEY_CURRENT_USER is used.
HKEY& RootOverride() noexcept
{
    static HKEY cRoot = nullptr;
    return cRoot;
}

std::wstring SubKeyName(std::wstring_view pApplicationSubKey)
{
    return pApplicationSubKey.empty() ? ApplicationTitle() : std::wstring(pApplicationSubKey);
}

/// The verb key with its closing "\", which names the key's default value.
std::wstring VerbKey(std::wstring_view pVerbs, std::wstring_view pSubKey)
{
    return std::wstring(pVerbs) + std::wstring(pSubKey) + L'\\';
}

} // namespace

HKEY TZUBDiskSpaceGlobalOptions::UserRegistryRoot() noexcept
{
    return RootOverride() ? RootOverride() : HKEY_CURRENT_USER;
}

void TZUBDiskSpaceGlobalOptions::SetUserRegistryRoot(HKEY pRoot) noexcept
{
    RootOverride() = pRoot;
}

bool TZUBDiskSpaceGlobalOptions::HasExplorerContextMenuEntry(std::wstring_view pApplicationSubKey)
{
    // Looks at the folder verb alone. SetExplorerContextMenuEntry replaces an empty caption before
    // writing, so a default value with text marks an entry it has written.
    return !TRegUtils::GetKeyString(VerbKey(cFolderVerbs, SubKeyName(pApplicationSubKey)), UserRegistryRoot()).empty();
}

void TZUBDiskSpaceGlobalOptions::SetExplorerContextMenuEntry(bool pActive, std::wstring_view pApplicationSubKey,
                                                             std::wstring_view pCommandline,
                                                             std::wstring_view pMenuItemCaption,
                                                             std::wstring_view pIconPath, bool pOnlyForSingleSelection)
{
    const HKEY root = UserRegistryRoot();
    const std::wstring subKey = SubKeyName(pApplicationSubKey);
    const std::wstring folder = VerbKey(cFolderVerbs, subKey);
    const std::wstring drive = VerbKey(cDriveVerbs, subKey);
    const std::wstring background = VerbKey(cBackgroundVerbs, subKey);
    if (!pActive) {
        // DeleteHive gets the key's path without the closing "\": for the sub-key "Brisklocate1"
        // the folder path becomes "Software\Classes\Directory\shell\Brisklocate1". Caption,
        // command and icon play no part here, so callers may pass them empty.
        for (const std::wstring& key : {folder, drive, background})
            TRegUtils::DeleteHive(std::wstring_view(key).substr(0, key.size() - 1), root);
        return;
    }
    const std::wstring caption = pMenuItemCaption.empty() ? L"&" + ApplicationTitle() : std::wstring(pMenuItemCaption);
    const std::wstring command = pCommandline.empty() ? L"\"" + ParamStr(0) + L"\" \"%1\"" : std::wstring(pCommandline);
    for (const std::wstring& key : {folder, drive}) {
        TRegUtils::SetKeyString(key, caption, root);
        TRegUtils::SetKeyString(key + L"command\\", command, root);
    }
    TRegUtils::SetKeyString(background, caption, root);
    // A click on a folder background selects no item, so the verb takes "%V", the open folder, in
    // place of "%1". The default command, which ends in "%1" within quotes, is thus stored here
    // with "%V" within the same quotes; a caller's own command is converted the same way.
    TRegUtils::SetKeyString(background + L"command\\", ReplaceTextAll(command, L"%1", L"%V"), root);
    if (!pIconPath.empty())
        for (const std::wstring& key : {folder, drive, background})
            TRegUtils::SetKeyString(key, L"Icon", std::wstring(pIconPath) + L",0", root);
    // Explorer then offers the verb only while a single item is selected. A background has no
    // selection, so its key goes without the value.
    if (pOnlyForSingleSelection)
        for (const std::wstring& key : {folder, drive})
            TRegUtils::SetKeyString(key, L"MultiSelectModel", L"Single", root);
}

} // namespace zub
