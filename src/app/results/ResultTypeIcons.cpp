#include "app/results/ResultTypeIcons.h"

#include "enumerators/FileSystemShell.h"
#include "foundation/text/Path.h"
#include "platform/runtime/Handle.h"
#include "platform/runtime/TextCase.h"

#include <array>

namespace zub {

namespace {

constexpr int cOwnIcon = -2;

/// Types whose files the shell reads for their icon whatever the registry says.
constexpr std::array<std::wstring_view, 12> cFileIconTypes = {
    L".exe", L".lnk", L".ico", L".cur", L".ani", L".url", L".scr", L".cpl", L".msc", L".pif", L".dll", L".appref-ms"};

/// A folder marked read-only or system may name its own icon in its desktop.ini.
constexpr TAttributes cCustomFolder = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_SYSTEM;

} // namespace

bool TypeHasOwnIcons(std::wstring_view pExtension)
{
    if (pExtension.empty())
        return false;
    const std::wstring extension = AsciiLowerCase(pExtension);
    for (const std::wstring_view type : cFileIconTypes)
        if (extension == type)
            return true;
    wchar_t icon[MAX_PATH + 16] = {};
    DWORD size = static_cast<DWORD>(std::size(icon));
    if (SUCCEEDED(
            AssocQueryStringW(ASSOCF_NOTRUNCATE, ASSOCSTR_DEFAULTICON, extension.c_str(), nullptr, icon, &size)) &&
        std::wstring_view(icon).find(L"%1") != std::wstring_view::npos)
        return true;
    HKEY classKey = nullptr;
    if (FAILED(AssocQueryKeyW(ASSOCF_NONE, ASSOCKEY_CLASS, extension.c_str(), nullptr, &classKey)) || !classKey)
        return false;
    const TRegKeyHandle type(classKey);
    HKEY handlerKey = nullptr;
    const LSTATUS opened = RegOpenKeyExW(classKey, L"shellex\\IconHandler", 0, KEY_READ, &handlerKey);
    const TRegKeyHandle handler(opened == ERROR_SUCCESS ? handlerKey : nullptr);
    return opened == ERROR_SUCCESS;
}

TResultTypeIcons::TResultTypeIcons(TOwnIconProbe pOwnIcon)
    : fOwnIcon(pOwnIcon ? std::move(pOwnIcon) : TOwnIconProbe(TypeHasOwnIcons))
{
}

TResultTypeIcons& TResultTypeIcons::Shared()
{
    static TResultTypeIcons icons;
    return icons;
}

void TResultTypeIcons::Follow(IFileSystemShell& pShell)
{
    if (fShell == &pShell)
        return;
    fShell = &pShell;
    fIcons.clear();
    fTypeNames.clear();
    fFolderIconKnown = false;
}

int TResultTypeIcons::IconIndex(std::wstring_view pName, TAttributes pAttributes, const std::function<int()>& pByPath)
{
    IFileSystemShell& shell = FileSystemShell();
    Follow(shell);
    if (pAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        if (pAttributes & cCustomFolder)
            return pByPath();
        if (!fFolderIconKnown) {
            fFolderIcon = shell.GetFolderIconNumber();
            fFolderIconKnown = true;
        }
        return fFolderIcon;
    }
    const std::wstring extension = AsciiLowerCase(TPath::ExtractFileExt(pName));
    auto known = fIcons.find(extension);
    if (known == fIcons.end()) {
        const int icon = fOwnIcon(extension) ? cOwnIcon : shell.GetIndexFromPathByExt(L"x" + extension);
        known = fIcons.emplace(extension, icon).first;
    }
    return known->second == cOwnIcon ? pByPath() : known->second;
}

const std::wstring& TResultTypeIcons::TypeName(std::wstring_view pExtension)
{
    IFileSystemShell& shell = FileSystemShell();
    Follow(shell);
    const std::wstring extension = AsciiLowerCase(pExtension);
    auto known = fTypeNames.find(extension);
    if (known == fTypeNames.end())
        known = fTypeNames.emplace(extension, shell.GetFileType(extension)).first;
    return known->second;
}

} // namespace zub
