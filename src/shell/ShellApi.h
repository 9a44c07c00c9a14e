// The shell's entry points that the import libraries lack or older systems miss, bound once at start-up, the
// system's captions, and the small shell routines that the whole program uses: parsing a path into an item
// identifier list, the names of a drop or a file group descriptor, property texts, library folders, the new-shortcut
// wizard.
#pragma once

#include "platform/runtime/ComPtr.h"
#include "platform/runtime/StringList.h"

#include <propsys.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace zub {

/// Frees an item identifier list with the task allocator.
struct TPidlFree {
    void operator()(ITEMIDLIST* pList) const noexcept { CoTaskMemFree(pList); }
};
/// An item identifier list that its holder owns.
using TPidl = std::unique_ptr<ITEMIDLIST, TPidlFree>;

/// The bound entry points; each is null when its library or the entry itself is missing, and callers test for that.
struct TShellEntryPoints {
    using TVariantCompare = int(WINAPI*)(const VARIANT&, const VARIANT&);
    using TPSGetPropertyDescription = HRESULT(WINAPI*)(REFPROPERTYKEY, REFIID, void**);
    using TChangeNotifyRegister = ULONG(WINAPI*)(HWND, int, LONG, UINT, int, const SHChangeNotifyEntry*);
    using TChangeNotifyDeregister = BOOL(WINAPI*)(ULONG);
    using TCreateDataObject = HRESULT(WINAPI*)(PCIDLIST_ABSOLUTE, UINT, PCUIDLIST_RELATIVE_ARRAY, IDataObject**);
    using TSimpleIdListFromPath = PIDLIST_ABSOLUTE(WINAPI*)(LPCWSTR);
    using TGetPathFromIdListEx = BOOL(WINAPI*)(PCIDLIST_ABSOLUTE, PWSTR, DWORD, int);
    using TDoDragDrop = HRESULT(WINAPI*)(HWND, IDataObject*, IDropSource*, DWORD, DWORD*);
    using TGetSetSettings = void(WINAPI*)(SHELLSTATEW*, DWORD, BOOL);
    using TCreateItemFromIdList = HRESULT(WINAPI*)(PCIDLIST_ABSOLUTE, REFIID, void**);
    using TGetImageList = HRESULT(WINAPI*)(int, REFIID, void**);
    using TGetKnownFolderIdList = HRESULT(WINAPI*)(REFKNOWNFOLDERID, DWORD, HANDLE, PIDLIST_ABSOLUTE*);
    using TCreateDefaultContextMenu = HRESULT(WINAPI*)(PCIDLIST_ABSOLUTE, HWND, UINT, PCUITEMID_CHILD_ARRAY,
                                                       IShellFolder*, LPFNDFMCALLBACK, UINT, const HKEY*,
                                                       IContextMenu**);
    using TFileIconInit = BOOL(WINAPI*)(BOOL);
    using TAutoComplete = HRESULT(WINAPI*)(HWND, DWORD);
    using TPathCombine = LPWSTR(WINAPI*)(LPWSTR, LPCWSTR, LPCWSTR);
    using TPathMatchSpec = BOOL(WINAPI*)(LPCWSTR, LPCWSTR);
    using TPathMatchSpecEx = HRESULT(WINAPI*)(LPCWSTR, LPCWSTR, DWORD);
    using TStrRetToStr = HRESULT(WINAPI*)(STRRET*, PCUITEMID_CHILD, LPWSTR*);
    using TStrCmpLogical = int(WINAPI*)(LPCWSTR, LPCWSTR);
    using TStrFormatByteSize = LPWSTR(WINAPI*)(LONGLONG, LPWSTR, UINT);
    using TCreateThreadRef = HRESULT(WINAPI*)(LONG*, IUnknown**);
    using TSetThreadRef = HRESULT(WINAPI*)(IUnknown*);
    using TWow64Disable = BOOL(WINAPI*)(PVOID*);
    using TWow64Revert = BOOL(WINAPI*)(PVOID);
    using TIsWow64Process = BOOL(WINAPI*)(HANDLE, PBOOL);
    using TGetSystemWindowsDirectory = UINT(WINAPI*)(LPWSTR, UINT);
    using TGetLongPathName = DWORD(WINAPI*)(LPCWSTR, LPWSTR, DWORD);

    TVariantCompare VariantCompare = nullptr;
    TPSGetPropertyDescription PSGetPropertyDescription = nullptr;
    TChangeNotifyRegister SHChangeNotifyRegister = nullptr;     // ordinal 2
    TChangeNotifyDeregister SHChangeNotifyDeregister = nullptr; // ordinal 4
    TCreateDataObject CIDLData_CreateFromIDArray = nullptr;     // ordinal 83
    TSimpleIdListFromPath SHSimpleIDListFromPath = nullptr;     // ordinal 190
    TGetPathFromIdListEx SHGetPathFromIDListEx = nullptr;
    TDoDragDrop SHDoDragDrop = nullptr;
    TGetSetSettings SHGetSetSettings = nullptr;
    TCreateItemFromIdList SHCreateItemFromIDList = nullptr;
    TGetImageList SHGetImageList = nullptr; // ordinal 727
    TGetKnownFolderIdList SHGetKnownFolderIDList = nullptr;
    TCreateDefaultContextMenu CDefFolderMenu_Create2 = nullptr; // ordinal 701
    TFileIconInit FileIconInit = nullptr;                       // ordinal 660
    TAutoComplete SHAutoComplete = nullptr;
    TPathCombine PathCombineW = nullptr;
    TPathMatchSpec PathMatchSpecW = nullptr;
    TPathMatchSpecEx PathMatchSpecExW = nullptr;
    TStrRetToStr StrRetToStrW = nullptr;
    TStrCmpLogical StrCmpLogicalW = nullptr;
    TStrFormatByteSize StrFormatByteSizeW = nullptr;
    TStrFormatByteSize StrFormatKBSizeW = nullptr;
    TCreateThreadRef SHCreateThreadRef = nullptr;
    TSetThreadRef SHSetThreadRef = nullptr;
    TWow64Disable Wow64DisableWow64FsRedirection = nullptr;
    TWow64Revert Wow64RevertWow64FsRedirection = nullptr;
    TIsWow64Process IsWow64Process = nullptr;
    TGetSystemWindowsDirectory GetSystemWindowsDirectoryW = nullptr;
    TGetLongPathName GetLongPathNameW = nullptr;
};

/// The captions that the shell controls take from the system's own string table, so that they use its wording;
/// where the system has none, the English caption stands in.
struct TShellTexts {
    std::wstring InFolder;           ///< the "In Folder" details column
    std::wstring NewFolder;          ///< default name of a new folder
    std::wstring HiddenDesktopItem1; ///< desktop items that the desktop view leaves out (may be empty)
    std::wstring HiddenDesktopItem2;
    std::wstring ViewMenu; ///< the background menu's view submenu and its entries
    std::wstring ViewEntry1, ViewEntry2, ViewEntry3, ViewEntry4;
    std::wstring Refresh, Paste, Properties; ///< command entries of the background menu
    std::wstring Shortcut;                   ///< the shortcut entry of the new-item submenu
    std::wstring PasteShortcut;              ///< the shortcut entry, joined to the lower-cased paste text
    std::wstring NewMenu, NewFolderEntry;    ///< the new-item submenu and its folder entry
    std::wstring SortMenu;                   ///< caption of the sort submenu
};

/// Binds the libraries and entry points and loads the captions. Main thread, once, during start-up; raises EOSError
/// when SHELL32 or SHLWAPI cannot be loaded. The libraries come from the system folder only.
void InitializeShellApi();
/// Releases what InitializeShellApi took; the entry points are null afterwards.
void FinalizeShellApi() noexcept;
/// Null entries until InitializeShellApi has run.
const TShellEntryPoints& ShellEntryPoints() noexcept;
const TShellTexts& ShellTexts() noexcept;

/// The desktop folder, root of the shell namespace; empty only when the shell is unusable.
TComPtr<IShellFolder> DesktopFolder();

/// "C:" becomes "C:\"; '' gives the Computer folder. Without folder and window the path is parsed by the shell's
/// quick routes, else (or when they fail) by the folder's own parser (the desktop's when none is given), which may
/// ask for credentials in pOwnerWindow. Critical-error boxes are suppressed meanwhile. Null on failure, with the
/// shell's result code as the thread's last error.
TPidl PathToPidl(IShellFolder* pFolder, std::wstring_view pPath, HWND pOwnerWindow = nullptr);

/// The remote name of a network domain or server item of pFolder; '' for anything else.
std::wstring GetNetworkResourceName(IShellFolder* pFolder, PCUITEMID_CHILD pChild);

/// Fills pBuffer with the network resource data of a child (SHGDFIL_NETRESOURCE); replaced in tests.
using TNetResourceReader =
    std::function<HRESULT(IShellFolder* pFolder, PCUITEMID_CHILD pChild, void* pBuffer, int pSize)>;
/// An empty reader restores the shell's own.
void SetNetResourceReader(TNetResourceReader pReader);

/// One entry per name in the drop, in order; null for no handle or no names.
std::unique_ptr<TStringList> GetFileNamesFromHDrop(HDROP pDrop);
/// The names of a file group descriptor block; null when the block is missing, cannot be locked, or is shorter than
/// its item count claims.
std::unique_ptr<TStringList> FileGroupDescriptorNamesA(const STGMEDIUM& pMedium);
std::unique_ptr<TStringList> FileGroupDescriptorNamesW(const STGMEDIUM& pMedium);

/// Turns the file-system redirection of a 32-bit process off while ChangeWow64Redirection is set; true when it had
/// already been off. A 64-bit process has no redirection: both routines do nothing and answer false.
bool Wow64RedirectionOff() noexcept;
/// Pairs with Wow64RedirectionOff, given what it answered.
bool Wow64RedirectionRestore(bool pPrevious) noexcept;

/// Sets pTarget (initialised empty by the caller) from pValue; text copies belong to pTarget, freed by
/// PropVariantClear. Types that have no counterpart leave pTarget empty.
void VariantToPropVariant(const VARIANT& pValue, PROPVARIANT& pTarget);
/// The value as text by the system's variant conversion (booleans as words); '' when it has none.
std::wstring VariantText(const VARIANT& pValue);
/// The property system's display text of the value for the key; '' when the key has no description.
std::wstring FormatPropertyForDisplay(const VARIANT& pValue, const PROPERTYKEY& pKey);
/// Finds the description of a property key in place of the property system; replaced in tests.
using TPropertyDescriptionSource = std::function<HRESULT(const PROPERTYKEY& pKey, REFIID pInterface, void** pResult)>;
/// An empty source restores the property system's.
void SetPropertyDescriptionSource(TPropertyDescriptionSource pSource);

/// Creates the library object, loads it from pItem and asks it for pInterface; the first failing result.
HRESULT LoadShellLibraryFromItem(IShellItem* pItem, DWORD pMode, REFIID pInterface, void** pResult);
/// Makes a new, empty library object (IShellLibrary) in place of the system's; replaced in tests.
using TShellLibraryFactory = std::function<HRESULT(void** pLibrary)>;
/// An empty factory restores the system's library class.
void SetShellLibraryFactory(TShellLibraryFactory pFactory);
/// The default save folder of a library; '' for anything else.
std::wstring GetLibraryDefaultSaveFolder(PCIDLIST_ABSOLUTE pPidl);

/// The temporary folder, trailing backslash included.
std::wstring GetTempDirectory();
/// A valid attribute value with the reparse-point bit.
bool IsReparsePointAttribute(DWORD pAttributes) noexcept;
/// 1-based position of pSub in pText at pOffset or later; 0 when absent or pSub is empty.
int PosFrom(std::wstring_view pSub, std::wstring_view pText, int pOffset) noexcept;

/// Starts the system's wizard for a new shortcut in pFolder without waiting. On Vista and later it works on a new,
/// empty "newShortcut.lnk" there; an existing file is never touched: the next free name ("newShortcut (2).lnk") is
/// taken. Raises EPropertyError for an empty folder.
void RunNewShortcutWizard(std::wstring_view pFolder);

/// Starts a program of the system folder hidden with the "open" verb; replaced in tests.
using TShellExecuteHook = std::function<void(const std::wstring& pProgram, const std::wstring& pParameters)>;
/// An empty hook restores the real start.
void SetShortcutWizardStarter(TShellExecuteHook pHook);

/// The system folder ("C:\Windows\system32"), without trailing backslash.
std::wstring SystemFolder();

} // namespace zub
