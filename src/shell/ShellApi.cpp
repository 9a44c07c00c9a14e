/*
 * Binds shell functions at run time, reads captions from the system's string table and wraps shell
 * calls in routines that return owned values. InitializeShellApi fills one process-wide state
 * object; ShellEntryPoints and ShellTexts hand out references into it, and FinalizeShellApi
 * empties it again. Routines that need a bound entry test it for null first, so before start-up or
 * on a system lacking the entry they take another route or give an empty answer. Four replaceable
 * function objects stand beside that state: while one is empty, the matching routine uses the
 * system's own implementation.
 */
#include "shell/ShellApi.h"

#include "foundation/core/OsFlags.h"
#include "foundation/text/StringUtils.h"
#include "platform/runtime/Handle.h"
#include "platform/runtime/ScopeGuard.h"
#include "shell/ShellErrors.h"

#include <propvarutil.h>

namespace zub {

namespace {

constexpr std::wstring_view cCannotOpenShell32 = L"Cairnview Components: Cannot open SHELL32.DLL!";
constexpr std::wstring_view cCannotOpenShlwapi = L"Cairnview Components: Cannot open SHLWAPI.DLL!";
constexpr std::wstring_view cShortcutPathEmpty = L"pShortcutPath is empty";
constexpr std::wstring_view cNewShortcutName = L"newShortcut";
// The trailing space matters: RunNewShortcutWizard appends the target path directly to this text.
constexpr std::wstring_view cWizardParameters = L"AppWiz.Cpl, NewLinkHere ";

/// The English captions where the system's string table has none.
constexpr std::wstring_view cInFolder = L"In Folder";
constexpr std::wstring_view cNewFolder = L"New Folder";
// Pairs a string-table id with the TShellTexts member that receives the text. The pointer to
// member lets one loop in LoadTexts fill different fields.
struct TCaption {
    UINT fId;
    std::wstring TShellTexts::*fField;
    std::wstring_view fEnglish;
};
// A row's English text is used when its id yields nothing. The row for 16384 is the exception:
// LoadTexts tests for that id and supplies the second id and the English text itself, so changing
// the id here means changing it there too.
const TCaption cMenuCaptions[] = {
    {33585, &TShellTexts::ViewMenu, L"View"},
    {16384, &TShellTexts::ViewEntry1, L""}, // 8499 stands in, below
    {33577, &TShellTexts::ViewEntry2, L"Large icons"},
    {33579, &TShellTexts::ViewEntry3, L"List"},
    {33580, &TShellTexts::ViewEntry4, L"Details"},
    {33555, &TShellTexts::Properties, L"Properties"},
    {33562, &TShellTexts::Paste, L"Paste"},
    {5268, &TShellTexts::Refresh, L"Refresh"},
    {30318, &TShellTexts::Shortcut, L"Shortcut"},
    {30315, &TShellTexts::NewMenu, L"New"},
    {30317, &TShellTexts::NewFolderEntry, L"Folder"},
};

// fThreadRefCount is handed by address to SHCreateThreadRef, and the object in fThreadRef goes on
// using it. Both therefore live in this static state; a local counter would leave the object with
// a dangling pointer.
struct TShellApiState {
    TShellEntryPoints fEntries;
    TShellTexts fTexts;
    TModuleHandle fPropsys, fShell32, fShlwapi, fKernel32;
    LONG fThreadRefCount = 0;
    TComPtr<IUnknown> fThreadRef;
};

// Built on the first call. The language makes that construction thread-safe, but not later writes
// to the members, which is why filling and clearing belong to start-up and shutdown.
TShellApiState& State()
{
    static TShellApiState state;
    return state;
}

// This holder and the three after it begin with an empty std::function, and emptiness is what
// selects the system's implementation. Callers run the function through a reference to the holder,
// so a replacement must not call its own setter while it is running.
TShellLibraryFactory& ShellLibraryFactory()
{
    static TShellLibraryFactory factory;
    return factory;
}

TPropertyDescriptionSource& PropertyDescriptionSource()
{
    static TPropertyDescriptionSource source;
    return source;
}

TNetResourceReader& NetResourceReader()
{
    static TNetResourceReader reader;
    return reader;
}

TShellExecuteHook& WizardStarter()
{
    static TShellExecuteHook hook;
    return hook;
}

// Builds a full path, for example "C:\Windows\system32\shell32.dll" from L"shell32.dll". On
// failure the result is null and the thread's last error tells why; InitializeShellApi reads it
// straight afterwards for the libraries it cannot do without.
HMODULE LoadSystemLibrary(std::wstring_view pName)
{
    // An elevated process must never pick a library up from the current or the program's folder.
    return LoadLibraryExW((SystemFolder() + L"\\" + std::wstring(pName)).c_str(), nullptr,
                          LOAD_LIBRARY_SEARCH_SYSTEM32);
}

// T is deduced from the field, so the cast takes on whatever signature the field declares. Nothing
// checks it against the real export: a wrong alias in TShellEntryPoints compiles and fails only
// when called. A null module gives a null entry, so an optional library needs no test at the call
// site.
template <class T>
void Bind(HMODULE pModule, const char* pName, T& pEntry)
{
    pEntry = pModule ? reinterpret_cast<T>(GetProcAddress(pModule, pName)) : nullptr;
}
// The same for exports found by number: MAKEINTRESOURCEA carries the ordinal in the pointer
// argument, where GetProcAddress otherwise expects a name.
template <class T>
void Bind(HMODULE pModule, WORD pOrdinal, T& pEntry)
{
    pEntry = pModule ? reinterpret_cast<T>(GetProcAddress(pModule, MAKEINTRESOURCEA(pOrdinal))) : nullptr;
}

// Returns an empty string when the id is absent, which LoadTexts takes as the signal to try its
// next choice. LoadStringW reports the length without the terminator, so the resize cuts the
// buffer to exactly the text.
std::wstring LoadCaption(HMODULE pShell32, UINT pId)
{
    std::wstring buffer(32768, L'\0');
    const int length = LoadStringW(pShell32, pId, buffer.data(), 32767);
    buffer.resize(length > 0 ? static_cast<size_t>(length) : 0);
    return buffer;
}

void LoadTexts(HMODULE pShell32, TShellTexts& pTexts)
{
    pTexts.InFolder = LoadCaption(pShell32, 8977);
    if (pTexts.InFolder.empty())
        pTexts.InFolder = cInFolder;
    // Two ids are tried before the English name, and the second is read only if the first gave
    // nothing.
    pTexts.NewFolder = LoadCaption(pShell32, 30320);
    if (pTexts.NewFolder.empty())
        pTexts.NewFolder = LoadCaption(pShell32, 30396);
    if (pTexts.NewFolder.empty())
        pTexts.NewFolder = cNewFolder;
    pTexts.HiddenDesktopItem1 = LoadCaption(pShell32, 4161);
    pTexts.HiddenDesktopItem2 = LoadCaption(pShell32, 32012);
    for (const TCaption& caption : cMenuCaptions) {
        std::wstring text = LoadCaption(pShell32, caption.fId);
        // For this row the order is 16384, then 8499, then "Extra large icons"; the empty English
        // text in the table is never reached.
        if (text.empty() && caption.fId == 16384)
            text = LoadCaption(pShell32, 8499);
        if (text.empty())
            text = caption.fId == 16384 ? L"Extra large icons" : caption.fEnglish;
        pTexts.*caption.fField = std::move(text);
    }
    // The system's own words come in its order (the shortcut entry, then the paste text in lower case); where
    // the shell has no texts, the English stand-in reads as English does.
    const std::wstring shellShortcut = LoadCaption(pShell32, 30318), shellPaste = LoadCaption(pShell32, 33562);
    if (shellShortcut.empty() || shellPaste.empty()) {
        pTexts.PasteShortcut = L"Paste shortcut";
    } else {
        std::wstring paste = shellPaste;
        CharLowerBuffW(paste.data(), static_cast<DWORD>(paste.size()));
        pTexts.PasteShortcut = shellShortcut + L" " + paste;
    }
    // The two branches read different ids with different decoration: from Windows 7 on colons are
    // dropped, so "Sort by:" would become "Sort by"; before that the placeholder "%s" turns into
    // "...". An absent entry stays empty through either branch and gets the English caption below.
    if (IsWin7OrHigher()) {
        pTexts.SortMenu = LoadCaption(pShell32, 50690);
        std::erase(pTexts.SortMenu, L':');
    } else {
        pTexts.SortMenu = ReplaceTextAll(LoadCaption(pShell32, 4259), L"%s", L"...");
    }
    if (pTexts.SortMenu.empty())
        pTexts.SortMenu = L"Sort by";
}

// The numbers are export ordinals and must agree with those noted beside the fields in
// TShellEntryPoints. An export that the running system lacks leaves its field null and does not
// stop start-up.
void BindShell32(HMODULE pModule, TShellEntryPoints& pEntries)
{
    Bind(pModule, WORD(2), pEntries.SHChangeNotifyRegister);
    Bind(pModule, WORD(4), pEntries.SHChangeNotifyDeregister);
    Bind(pModule, WORD(83), pEntries.CIDLData_CreateFromIDArray);
    Bind(pModule, WORD(190), pEntries.SHSimpleIDListFromPath);
    Bind(pModule, "SHGetPathFromIDListEx", pEntries.SHGetPathFromIDListEx);
    Bind(pModule, "SHDoDragDrop", pEntries.SHDoDragDrop);
    Bind(pModule, "SHGetSetSettings", pEntries.SHGetSetSettings);
    Bind(pModule, "SHCreateItemFromIDList", pEntries.SHCreateItemFromIDList);
    Bind(pModule, WORD(727), pEntries.SHGetImageList);
    Bind(pModule, "SHGetKnownFolderIDList", pEntries.SHGetKnownFolderIDList);
    Bind(pModule, WORD(701), pEntries.CDefFolderMenu_Create2);
    Bind(pModule, WORD(660), pEntries.FileIconInit);
}

void BindShlwapi(HMODULE pModule, TShellEntryPoints& pEntries)
{
    Bind(pModule, "SHAutoComplete", pEntries.SHAutoComplete);
    Bind(pModule, "PathCombineW", pEntries.PathCombineW);
    Bind(pModule, "PathMatchSpecW", pEntries.PathMatchSpecW);
    Bind(pModule, "PathMatchSpecExW", pEntries.PathMatchSpecExW);
    Bind(pModule, "StrRetToStrW", pEntries.StrRetToStrW);
    Bind(pModule, "StrCmpLogicalW", pEntries.StrCmpLogicalW);
    Bind(pModule, "StrFormatByteSizeW", pEntries.StrFormatByteSizeW);
    Bind(pModule, "StrFormatKBSizeW", pEntries.StrFormatKBSizeW);
    Bind(pModule, "SHCreateThreadRef", pEntries.SHCreateThreadRef);
    Bind(pModule, "SHSetThreadRef", pEntries.SHSetThreadRef);
}

// One body serves the ANSI and the wide descriptor, which differ in the type and size of
// cFileName. The medium stays the caller's: the block is locked and unlocked here but not
// released.
template <class TDescriptor>
std::unique_ptr<TStringList> FileGroupDescriptorNames(const STGMEDIUM& pMedium)
{
    if (!pMedium.hGlobal)
        return nullptr;
    const auto* block = static_cast<const BYTE*>(GlobalLock(pMedium.hGlobal));
    if (!block)
        return nullptr;
    // Set up directly after the lock succeeds, so that the early returns below and an exception
    // from the list both unlock the block.
    TScopeGuard unlock([&] { GlobalUnlock(pMedium.hGlobal); });
    // The block comes from another program: its item count is believed only as far as the block reaches.
    const SIZE_T size = GlobalSize(pMedium.hGlobal);
    // The wide struct's offset serves both forms, since in each the descriptors follow a single
    // UINT count.
    constexpr size_t cHeader = offsetof(FILEGROUPDESCRIPTORW, fgd);
    if (size < sizeof(UINT))
        return nullptr;
    UINT count = 0;
    std::memcpy(&count, block, sizeof(count));
    // Dividing the space avoids the overflow that multiplying a huge count could cause. A wide
    // descriptor takes 592 bytes, so a block of 1188 bytes has room for (1188 - 4) / 592 = 2: a
    // count of 2 passes, 3 gives null. The size test above keeps the subtraction from wrapping
    // below zero.
    if (count > (size - cHeader) / sizeof(TDescriptor))
        return nullptr;
    auto names = std::make_unique<TStringList>();
    for (UINT i = 0; i < count; ++i) {
        TDescriptor descriptor;
        // Copied out because the block is raw bytes; the local copy has the right type and
        // alignment whatever the sender wrote.
        std::memcpy(&descriptor, block + cHeader + i * sizeof(TDescriptor), sizeof(descriptor));
        const auto* name = descriptor.cFileName;
        size_t length = 0;
        // The bound comes first because a name that fills all MAX_PATH characters may have no
        // terminator.
        while (length < MAX_PATH && name[length])
            ++length;
        if constexpr (std::is_same_v<TDescriptor, FILEDESCRIPTORW>) {
            names->Add(std::wstring_view(name, length));
        } else {
            // One wide character per byte is enough room, as a double-byte character shrinks to
            // one; the resize then trims the rest. An empty name makes the conversion return 0 and
            // is still added as an empty entry.
            std::wstring wide(length, L'\0');
            const int converted = MultiByteToWideChar(CP_ACP, 0, name, static_cast<int>(length), wide.data(),
                                                      static_cast<int>(wide.size()));
            wide.resize(converted > 0 ? static_cast<size_t>(converted) : 0);
            names->Add(wide);
        }
    }
    return names;
}

// Uses the task allocator because PropVariantClear frees a VT_LPWSTR with it; memory from new
// would not match. The length comes from the view, so embedded zeros are copied too. Null when the
// allocation fails.
wchar_t* CoTaskCopy(std::wstring_view pText)
{
    auto* copy = static_cast<wchar_t*>(CoTaskMemAlloc((pText.size() + 1) * sizeof(wchar_t)));
    if (copy) {
        std::copy(pText.begin(), pText.end(), copy);
        copy[pText.size()] = L'\0';
    }
    return copy;
}

void StartHidden(const std::wstring& pProgram, const std::wstring& pParameters)
{
    ShellExecuteW(nullptr, L"open", pProgram.c_str(), pParameters.c_str(), nullptr, SW_HIDE);
}

/// Creates pFolder\newShortcut.lnk, or the first free "newShortcut (N).lnk"; never opens an existing file.
std::wstring CreateFreeShortcutFile(const std::wstring& pFolder)
{
    std::wstring target;
    for (int number = 1; number < 10000; ++number) {
        target = pFolder + std::wstring(cNewShortcutName) +
                 (number == 1 ? std::wstring() : L" (" + std::to_wstring(number) + L")") + L".lnk";
        // CREATE_NEW tests for the name and creates the file in one step, so no other program can
        // take the name in between.
        const HANDLE file =
            CreateFileW(target.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            // Closes the handle on return; the empty file stays behind and keeps the name reserved
            // for the wizard.
            TFileHandle owner(file);
            return target;
        }
        const DWORD error = GetLastError();
        // Only a taken name is worth another number. Any other error, such as a denied or missing
        // folder, would recur with the next name and is thrown at once.
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS)
            throw EOSError(error, target);
    }
    throw EOSError(ERROR_FILE_EXISTS, target);
}

} // namespace

std::wstring VariantText(const VARIANT& pValue)
{
    VARIANT text;
    VariantInit(&text);
    if (FAILED(VariantChangeType(&text, const_cast<VARIANT*>(&pValue), VARIANT_ALPHABOOL, VT_BSTR)))
        return {};
    // SysStringLen supplies the length, so text after an embedded zero is kept. A null BSTR stands
    // for an empty string.
    std::wstring result(text.bstrVal ? text.bstrVal : L"", text.bstrVal ? SysStringLen(text.bstrVal) : 0);
    VariantClear(&text);
    return result;
}

std::wstring SystemFolder()
{
    wchar_t buffer[MAX_PATH + 1]{};
    const UINT length = GetSystemDirectoryW(buffer, MAX_PATH);
    // When the buffer is too small the function returns the size it needs, which exceeds MAX_PATH,
    // and the folder becomes empty instead of reading past the buffer. A failure returns 0, with
    // the same outcome.
    std::wstring folder(buffer, length <= MAX_PATH ? length : 0);
    while (!folder.empty() && folder.back() == L'\\')
        folder.pop_back();
    return folder;
}

void InitializeShellApi()
{
    TShellApiState& state = State();
    // COM and OLE come up on this thread before any shell call, and the OS flags are set up before
    // LoadTexts and the thread-reference test ask for the Windows version.
    OleInitialize(nullptr);
    InitializeOsFlags();

    // A missing propsys.dll is tolerated: both entries stay null and FormatPropertyForDisplay then
    // answers with an empty string. SHELL32 and SHLWAPI below are mandatory. If one of them
    // throws, what was bound earlier stays in the state until FinalizeShellApi clears it.
    state.fPropsys.Reset(LoadSystemLibrary(L"propsys.dll"));
    Bind(state.fPropsys.Get(), "VariantCompare", state.fEntries.VariantCompare);
    Bind(state.fPropsys.Get(), "PSGetPropertyDescription", state.fEntries.PSGetPropertyDescription);

    state.fShell32.Reset(LoadSystemLibrary(L"shell32.dll"));
    if (!state.fShell32)
        throw EOSError(GetLastError(), cCannotOpenShell32);
    BindShell32(state.fShell32.Get(), state.fEntries);
    LoadTexts(state.fShell32.Get(), state.fTexts);

    state.fShlwapi.Reset(LoadSystemLibrary(L"shlwapi.dll"));
    if (!state.fShlwapi)
        throw EOSError(GetLastError(), cCannotOpenShlwapi);
    BindShlwapi(state.fShlwapi.Get(), state.fEntries);

    state.fKernel32.Reset(LoadSystemLibrary(L"kernel32.dll"));
    const HMODULE kernel = state.fKernel32.Get();
    Bind(kernel, "Wow64DisableWow64FsRedirection", state.fEntries.Wow64DisableWow64FsRedirection);
    Bind(kernel, "Wow64RevertWow64FsRedirection", state.fEntries.Wow64RevertWow64FsRedirection);
    Bind(kernel, "IsWow64Process", state.fEntries.IsWow64Process);
    Bind(kernel, "GetSystemWindowsDirectoryW", state.fEntries.GetSystemWindowsDirectoryW);
    Bind(kernel, "GetLongPathNameW", state.fEntries.GetLongPathNameW);

    // The null tests precede the call in the same condition, so short-circuiting keeps a missing
    // entry from being called. The reference is set for the calling thread only, which ties this
    // function to the main thread.
    if (IsVistaOrHigher() && state.fEntries.SHCreateThreadRef && state.fEntries.SHSetThreadRef &&
        SUCCEEDED(state.fEntries.SHCreateThreadRef(&state.fThreadRefCount, state.fThreadRef.Put())))
        state.fEntries.SHSetThreadRef(state.fThreadRef.Get());
}

void FinalizeShellApi() noexcept
{
    TShellApiState& state = State();
    // The entries go first, so no pointer into an unloaded library can be fetched from here. The
    // thread reference must go before SHLWAPI, because releasing it may run code in that library.
    state.fEntries = {};
    state.fTexts = {};
    state.fThreadRef.Reset();
    state.fShlwapi.Reset();
    state.fShell32.Reset();
    state.fKernel32.Reset();
    state.fPropsys.Reset();
}

const TShellEntryPoints& ShellEntryPoints() noexcept
{
    return State().fEntries;
}

const TShellTexts& ShellTexts() noexcept
{
    return State().fTexts;
}

TComPtr<IShellFolder> DesktopFolder()
{
    TComPtr<IShellFolder> desktop;
    SHGetDesktopFolder(desktop.Put());
    return desktop;
}

// Tries up to three parsers, from the quick to the general. A folder or an owner window skips the
// first two, as neither can resolve a name relative to a folder or show a prompt in that window.
TPidl PathToPidl(IShellFolder* pFolder, std::wstring_view pPath, HWND pOwnerWindow)
{
    if (pPath.empty()) {
        PIDLIST_ABSOLUTE drives = nullptr;
        SHGetSpecialFolderLocation(nullptr, CSIDL_DRIVES, &drives);
        return TPidl(drives);
    }
    // A private copy, because the path may need a backslash, must end in a zero, and is passed to
    // ParseDisplayName as a writable buffer.
    std::wstring path(pPath);
    // A bare "C:" means the current folder of that drive, not its root.
    if (path.size() == 2 && path[1] == L':')
        path += L'\\';

    DWORD savedMode = 0;
    SetThreadErrorMode(SEM_FAILCRITICALERRORS, &savedMode);
    // While redirection is on, a 32-bit process asking for system32 would be shown SysWOW64. The
    // guard puts this and the error mode back on every return below; both belong to the thread, so
    // parsing must stay on it.
    const bool redirection = Wow64RedirectionOff();
    TScopeGuard restore([&] {
        Wow64RedirectionRestore(redirection);
        SetThreadErrorMode(savedMode, nullptr);
    });

    if (!pFolder && !pOwnerWindow) {
        if (const auto simple = ShellEntryPoints().SHSimpleIDListFromPath)
            if (PIDLIST_ABSOLUTE pidl = simple(path.c_str()))
                return TPidl(pidl);
        PIDLIST_ABSOLUTE pidl = nullptr;
        if (SUCCEEDED(SHParseDisplayName(path.c_str(), nullptr, &pidl, 0, nullptr)) && pidl)
            return TPidl(pidl);
    }
    TComPtr<IShellFolder> folder(pFolder);
    if (!folder)
        folder = DesktopFolder();
    if (!folder) {
        SetLastError(static_cast<DWORD>(E_FAIL));
        return nullptr;
    }
    PIDLIST_RELATIVE pidl = nullptr;
    const HRESULT result = folder->ParseDisplayName(pOwnerWindow, nullptr, path.data(), nullptr, &pidl, nullptr);
    // Only S_OK counts. With any other code, success codes included, a list that was still handed
    // out is freed and the caller gets null.
    if (result == S_OK)
        return TPidl(pidl);
    CoTaskMemFree(pidl);
    SetLastError(static_cast<DWORD>(result));
    return nullptr;
}

std::wstring GetNetworkResourceName(IShellFolder* pFolder, PCUITEMID_CHILD pChild)
{
    if (!pFolder || !pChild)
        return {};
    // Aligned so that a NETRESOURCEW can be laid over the bytes, and zeroed so that a reader which
    // fills in nothing leaves a display type that the test below rejects.
    alignas(NETRESOURCEW) BYTE buffer[1072]{};
    const TNetResourceReader& reader = NetResourceReader();
    const HRESULT result = reader ? reader(pFolder, pChild, buffer, sizeof(buffer))
                                  : SHGetDataFromIDListW(pFolder, pChild, SHGDFIL_NETRESOURCE, buffer, sizeof(buffer));
    if (FAILED(result))
        return {};
    const auto& resource = *reinterpret_cast<const NETRESOURCEW*>(buffer);
    if (resource.dwDisplayType != RESOURCEDISPLAYTYPE_DOMAIN && resource.dwDisplayType != RESOURCEDISPLAYTYPE_SERVER)
        return {};
    // The name points into the buffer; anything else is not to be trusted.
    const auto* name = reinterpret_cast<const BYTE*>(resource.lpRemoteName);
    if (!name || name < buffer || name >= buffer + sizeof(buffer))
        return {};
    const auto* text = resource.lpRemoteName;
    // Counts the characters from the name to the end of the buffer, so a missing terminator cannot
    // lead the scan outside. A name at byte 48 has (1072 - 48) / 2 = 512 characters of room.
    const size_t room = (buffer + sizeof(buffer) - name) / sizeof(wchar_t);
    size_t length = 0;
    while (length < room && text[length])
        ++length;
    return std::wstring(text, length);
}

// The drop handle remains the caller's; DragFinish is not called here.
std::unique_ptr<TStringList> GetFileNamesFromHDrop(HDROP pDrop)
{
    if (!pDrop)
        return nullptr;
    // The index 0xFFFFFFFF asks for the number of files instead of a name.
    const UINT count = DragQueryFileW(pDrop, 0xFFFFFFFF, nullptr, 0);
    if (count == 0)
        return nullptr;
    auto names = std::make_unique<TStringList>();
    // One buffer serves all names and is large enough for the longest extended path. The returned
    // length excludes the terminator, so leftovers of a longer earlier name are not picked up.
    std::wstring buffer(32768, L'\0');
    for (UINT i = 0; i < count; ++i) {
        const UINT length = DragQueryFileW(pDrop, i, buffer.data(), static_cast<UINT>(buffer.size()));
        names->Add(std::wstring_view(buffer.data(), std::min<size_t>(length, buffer.size())));
    }
    return names;
}

std::unique_ptr<TStringList> FileGroupDescriptorNamesA(const STGMEDIUM& pMedium)
{
    return FileGroupDescriptorNames<FILEDESCRIPTORA>(pMedium);
}

std::unique_ptr<TStringList> FileGroupDescriptorNamesW(const STGMEDIUM& pMedium)
{
    return FileGroupDescriptorNames<FILEDESCRIPTORW>(pMedium);
}

bool Wow64RedirectionOff() noexcept
{
#if defined(_WIN64)
    return false;
#else
    // Both routines consult ChangeWow64Redirection, so the setting must not change between the two
    // calls of a pair.
    const auto disable = ShellEntryPoints().Wow64DisableWow64FsRedirection;
    if (!ChangeWow64Redirection() || !disable)
        return false;
    PVOID saved = nullptr;
    // The system reports the former state through saved: 0 means redirection was on, a non-zero
    // value that it was already off. In a nested pair the inner call therefore answers true, and
    // the inner restore leaves redirection off for the outer one.
    return disable(&saved) && (reinterpret_cast<uintptr_t>(saved) & 0xFFFFFFFFu) != 0;
#endif
}

bool Wow64RedirectionRestore([[maybe_unused]] bool pPrevious) noexcept
{
#if defined(_WIN64)
    return false;
#else
    const auto revert = ShellEntryPoints().Wow64RevertWow64FsRedirection;
    if (!ChangeWow64Redirection() || !revert)
        return false;
    // Rebuilds the system's former-state value from the bool: true passes all bits set and keeps
    // redirection off, false passes 0 and turns it on again.
    return revert(reinterpret_cast<PVOID>(pPrevious ? uintptr_t(0xFFFFFFFFu) : uintptr_t(0)));
#endif
}

void VariantToPropVariant(const VARIANT& pValue, PROPVARIANT& pTarget)
{
    // Types whose value the two unions hold alike: the value is taken over bit for bit.
    static constexpr VARTYPE cAlike[] = {VT_EMPTY, VT_NULL,  VT_I2, VT_I4,  VT_R4,  VT_R8, VT_CY,
                                         VT_DATE,  VT_ERROR, VT_I1, VT_UI2, VT_UI4, VT_I8};
    // Compares the whole type word, so a by-reference or array variant of a listed type does not
    // match and its pointer is not copied. Copying all 8 bytes covers the narrower members as
    // well.
    if (std::ranges::find(cAlike, pValue.vt) != std::end(cAlike)) {
        pTarget.vt = pValue.vt;
        std::memcpy(&pTarget.hVal, &pValue.llVal, sizeof(pValue.llVal));
    } else if (pValue.vt == VT_BOOL) {
        pTarget.vt = VT_BOOL;
        pTarget.boolVal = pValue.boolVal ? 1 : 0;
    } else if (pValue.vt == VT_UI1) {
        // Widened to a signed 16-bit number, which holds every byte value: 200 stays 200.
        pTarget.vt = VT_I2;
        pTarget.iVal = pValue.bVal;
    } else if (pValue.vt == VT_BSTR) {
        pTarget.vt = VT_LPWSTR;
        pTarget.pwszVal = CoTaskCopy(pValue.bstrVal ? std::wstring_view(pValue.bstrVal, SysStringLen(pValue.bstrVal))
                                                    : std::wstring_view());
    }
}

std::wstring FormatPropertyForDisplay(const VARIANT& pValue, const PROPERTYKEY& pKey)
{
    TComPtr<IPropertyDescription> description;
    HRESULT found = E_NOTIMPL;
    // A replacement source takes precedence over the bound entry. With neither, found keeps
    // E_NOTIMPL and the result is empty.
    if (const TPropertyDescriptionSource& source = PropertyDescriptionSource(); source)
        found = source(pKey, IID_IPropertyDescription, description.PutVoid());
    else if (const auto describe = ShellEntryPoints().PSGetPropertyDescription; describe)
        found = describe(pKey, IID_IPropertyDescription, description.PutVoid());
    if (FAILED(found) || !description)
        return {};
    PROPVARIANT value;
    PropVariantInit(&value);
    TScopeGuard clear([&] { PropVariantClear(&value); });
    VariantToPropVariant(pValue, value);
    LPWSTR text = nullptr;
    if (SUCCEEDED(description->FormatForDisplay(value, PDFF_DEFAULT, &text)) && text) {
        std::wstring result(text);
        CoTaskMemFree(text);
        return result;
    }
    // Reached when the key has a description but formatting failed or gave no text; the plain
    // conversion of the original variant then stands in.
    return VariantText(pValue);
}

// On a failure before the last step pResult is not written, so callers should pass a pointer that
// is already null. The interface obtained carries its own reference and outlives the local library
// pointer.
HRESULT LoadShellLibraryFromItem(IShellItem* pItem, DWORD pMode, REFIID pInterface, void** pResult)
{
    TComPtr<IShellLibrary> library;
    const TShellLibraryFactory& factory = ShellLibraryFactory();
    HRESULT result = factory ? factory(library.PutVoid())
                             : CoCreateInstance(CLSID_ShellLibrary, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLibrary,
                                                library.PutVoid());
    // A creator may report success without delivering an object; turning that into an error keeps
    // the call below from using a null pointer.
    if (SUCCEEDED(result) && !library)
        result = E_NOINTERFACE;
    if (FAILED(result))
        return result;
    result = library->LoadLibraryFromItem(pItem, pMode);
    if (FAILED(result))
        return result;
    return library->QueryInterface(pInterface, pResult);
}

// Goes from the identifier list to a shell item, from there to the library, its save folder and
// that folder's path. A failure at any step gives an empty string, including a save folder that
// has no file-system path.
std::wstring GetLibraryDefaultSaveFolder(PCIDLIST_ABSOLUTE pPidl)
{
    const auto createItem = ShellEntryPoints().SHCreateItemFromIDList;
    TComPtr<IShellItem> item;
    if (!pPidl || !createItem || FAILED(createItem(pPidl, IID_IShellItem, item.PutVoid())) || !item)
        return {};
    TComPtr<IShellLibrary> library;
    if (FAILED(LoadShellLibraryFromItem(item.Get(), STGM_READ, IID_IShellLibrary, library.PutVoid())) || !library)
        return {};
    TComPtr<IShellItem> folder;
    if (FAILED(library->GetDefaultSaveFolder(DSFT_DETECT, IID_IShellItem, folder.PutVoid())) || !folder)
        return {};
    LPWSTR path = nullptr;
    if (FAILED(folder->GetDisplayName(SIGDN_FILESYSPATH, &path)) || !path)
        return {};
    std::wstring result(path);
    CoTaskMemFree(path);
    return result;
}

std::wstring GetTempDirectory()
{
    wchar_t buffer[MAX_PATH + 1]{};
    const DWORD length = GetTempPathW(MAX_PATH, buffer);
    return std::wstring(buffer, length <= MAX_PATH ? length : 0);
}

bool IsReparsePointAttribute(DWORD pAttributes) noexcept
{
    // INVALID_FILE_ATTRIBUTES has all bits set, so without the first test a failed attribute query
    // would pass for a reparse point.
    return pAttributes != INVALID_FILE_ATTRIBUTES && (pAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

int PosFrom(std::wstring_view pSub, std::wstring_view pText, int pOffset) noexcept
{
    if (pSub.empty() || pOffset < 1 || static_cast<size_t>(pOffset) > pText.size())
        return 0;
    // Converts between 1-based positions and 0-based indexes. Looking for "b" in "abcb" from 3
    // starts at index 2, finds index 3 and returns 4; an offset of 5 lies beyond the text and
    // returns 0.
    const size_t at = pText.find(pSub, static_cast<size_t>(pOffset - 1));
    return at == std::wstring_view::npos ? 0 : static_cast<int>(at) + 1;
}

void RunNewShortcutWizard(std::wstring_view pFolder)
{
    // Must come before the call to back() below, which is undefined on an empty string.
    if (pFolder.empty())
        throw EPropertyError(std::wstring(cShortcutPathEmpty));
    std::wstring target(pFolder);
    // Before Vista the wizard receives the folder itself; from Vista on it receives the file just
    // created. For D:\Docs the parameters then read "AppWiz.Cpl, NewLinkHere
    // D:\Docs\newShortcut.lnk".
    if (IsVistaOrHigher()) {
        std::wstring folder(pFolder);
        if (folder.back() != L'\\')
            folder += L'\\';
        try {
            target = CreateFreeShortcutFile(folder);
        } catch (const EException& error) {
            // Without a free name the wizard would write over an existing file: it is not started.
            MessageBoxW(nullptr, error.Message().c_str(), nullptr, MB_OK);
            return;
        }
    }
    std::wstring program = SystemFolder();
    program.append(L"\\rundll32.exe");
    std::wstring parameters(cWizardParameters);
    parameters.append(target);
    const TShellExecuteHook& hook = WizardStarter();
    if (hook)
        hook(program, parameters);
    else
        StartHidden(program, parameters);
}

// Like the other setters, this replaces the function for the whole process without a lock, so it
// must not run while another thread uses the matching routine.
void SetPropertyDescriptionSource(TPropertyDescriptionSource pSource)
{
    PropertyDescriptionSource() = std::move(pSource);
}

void SetShellLibraryFactory(TShellLibraryFactory pFactory)
{
    ShellLibraryFactory() = std::move(pFactory);
}

void SetNetResourceReader(TNetResourceReader pReader)
{
    NetResourceReader() = std::move(pReader);
}

void SetShortcutWizardStarter(TShellExecuteHook pHook)
{
    WizardStarter() = std::move(pHook);
}

} // namespace zub
