/*
 * Exercises the shell helper routines, from entry points and item lists to clipboard and drop
 * data, property texts, the shortcut wizard, network names and libraries. The inputs are real
 * files and system folders, or memory blocks laid out by hand as Windows lays them out. Where the
 * answer would depend on the machine, a test installs its own source, starter, reader or factory
 * through a Set function. Such a replacement stays in force after the call and often refers to
 * locals of the test, so it has to be cleared with nullptr before those locals end.
 */
#include "ShellFixture.h"

#include "foundation/core/OsFlags.h"
#include "platform/runtime/ScopeGuard.h"
#include "platform/runtime/TextCase.h"
#include "platform/runtime/Utf.h"
#include "shell/ShellErrors.h"
#include "support/FakeShellLibrary.h"

#include <propsys.h>
#include <shlobj.h>

namespace zub {

namespace {

/// A global block as a foreign program would hand it over: a claimed item count, then the records that fit.
template <class TDescriptor, class TGroup>
STGMEDIUM DescriptorBlock(UINT pClaimedCount, std::initializer_list<std::wstring_view> pNames)
{
    // The size follows the names given, not the claimed count, which is what lets a test build a
    // block that lies. TGroup already declares one record in its array, so counting from the
    // offset of fgd avoids adding one too many.
    const size_t size = offsetof(TGroup, fgd) + pNames.size() * sizeof(TDescriptor);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, std::max<size_t>(size, sizeof(UINT)));
    auto* block = static_cast<BYTE*>(GlobalLock(memory));
    std::memcpy(block, &pClaimedCount, sizeof(UINT));
    size_t i = 0;
    for (const std::wstring_view name : pNames) {
        auto* descriptor = reinterpret_cast<TDescriptor*>(block + offsetof(TGroup, fgd)) + i++;
        // At most MAX_PATH - 1 = 259 characters are copied into the zeroed block, so each name
        // stays terminated. The cast below narrows a character without any code page, which for
        // the ANSI records suits plain ASCII names only.
        for (size_t c = 0; c < name.size() && c < MAX_PATH - 1; ++c)
            descriptor->cFileName[c] =
                static_cast<std::remove_reference_t<decltype(descriptor->cFileName[0])>>(name[c]);
    }
    GlobalUnlock(memory);
    // With pUnkForRelease left null, ReleaseStgMedium frees the block itself. The caller owes that
    // call.
    STGMEDIUM medium{};
    medium.tymed = TYMED_HGLOBAL;
    medium.hGlobal = memory;
    return medium;
}

std::vector<std::wstring> Lines(const std::unique_ptr<TStringList>& pList)
{
    std::vector<std::wstring> lines;
    // A null list gives no lines, so a routine that answers nullptr fails its comparison instead
    // of crashing the test.
    for (int i = 0; pList && i < pList->Count(); ++i)
        lines.push_back(pList->Get(i));
    return lines;
}

} // namespace

TEST(ShellApiTest, BindsTheEntryPointsAndCaptions)
{
    const TShellEntryPoints& entries = ShellEntryPoints();
    EXPECT_NE(entries.PathMatchSpecW, nullptr);
    EXPECT_NE(entries.PathMatchSpecExW, nullptr);
    EXPECT_NE(entries.SHSimpleIDListFromPath, nullptr);
    EXPECT_NE(entries.SHChangeNotifyRegister, nullptr);
    EXPECT_NE(entries.StrRetToStrW, nullptr);
    EXPECT_NE(entries.GetLongPathNameW, nullptr);
    // Calling through the pointer shows that it is bound to a working function, and that the match
    // ignores case.
    EXPECT_TRUE(entries.PathMatchSpecW(L"Notes.TXT", L"*.txt"));
    // Where the system's table is empty, the English caption stands in.
    EXPECT_FALSE(ShellTexts().InFolder.empty());
    EXPECT_FALSE(ShellTexts().NewFolder.empty());
    EXPECT_FALSE(ShellTexts().SortMenu.empty());
    EXPECT_EQ(ShellTexts().PasteShortcut, L"Paste shortcut");
    EXPECT_EQ(ShellTexts().Shortcut, L"Shortcut");
}

TEST(ShellApiTest, SmallRoutines)
{
    // Positions count from 1, and 0 means not found. In xabab the text ab stands at 2 and 4, so a
    // search from 3 gives 4 and one from 5 gives 0. An empty search text is found nowhere.
    EXPECT_EQ(PosFrom(L"ab", L"xabab", 1), 2);
    EXPECT_EQ(PosFrom(L"ab", L"xabab", 3), 4);
    EXPECT_EQ(PosFrom(L"ab", L"xabab", 5), 0);
    EXPECT_EQ(PosFrom(L"", L"xabab", 1), 0);
    // This value has every bit set, the reparse bit among them, so testing that bit alone would
    // take a missing file for a link.
    EXPECT_FALSE(IsReparsePointAttribute(INVALID_FILE_ATTRIBUTES));
    EXPECT_TRUE(IsReparsePointAttribute(FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY));
    EXPECT_FALSE(IsReparsePointAttribute(FILE_ATTRIBUTE_DIRECTORY));
    const std::wstring temp = GetTempDirectory();
    ASSERT_FALSE(temp.empty());
    EXPECT_EQ(temp.back(), L'\\');
    EXPECT_EQ(GetFileAttributesW(SystemFolder().c_str()) & FILE_ATTRIBUTE_DIRECTORY, DWORD(FILE_ATTRIBUTE_DIRECTORY));
    // Redirection belongs to 32-bit processes only.
    SetChangeWow64Redirection(true);
    const bool previous = Wow64RedirectionOff();
    // Even with the change permitted, a 64-bit process has nothing to switch, so both calls answer
    // false.
    EXPECT_FALSE(previous);
    EXPECT_FALSE(Wow64RedirectionRestore(previous));
    SetChangeWow64Redirection(false);
}

TEST(ShellApiTest, PathToPidlParsesPathsAndDriveLetters)
{
    TFileScratch scratch;
    Touch(scratch / L"file.txt");
    // An empty path stands for the computer folder, whose list is fetched from the shell below for
    // comparison.
    const TPidl computer = PathToPidl(nullptr, L"");
    PIDLIST_ABSOLUTE drives = nullptr;
    ASSERT_HRESULT_SUCCEEDED(SHGetSpecialFolderLocation(nullptr, CSIDL_DRIVES, &drives));
    // The caller has to free the list the shell allocated. The owner does so even when an ASSERT
    // leaves the test early, while the raw pointer serves the comparison.
    const TPidl drivesOwner(drives);
    ASSERT_TRUE(computer);
    EXPECT_TRUE(ILIsEqual(computer.get(), drives));

    // To Windows a bare C: means the current directory of that drive, so the form without a
    // backslash needs its own check that it gives the root.
    for (const std::wstring_view path : {std::wstring_view(L"C:"), std::wstring_view(L"C:\\")}) {
        const TPidl root = PathToPidl(nullptr, path);
        ASSERT_TRUE(root) << ToUtf8(path);
        wchar_t text[MAX_PATH]{};
        ASSERT_TRUE(SHGetPathFromIDListW(root.get(), text));
        EXPECT_STREQ(text, L"C:\\");
    }
    // By the quick route and by the folder's parser alike.
    const std::wstring file = scratch / L"file.txt";
    const TComPtr<IShellFolder> desktop = DesktopFolder();
    for (IShellFolder* folder : {static_cast<IShellFolder*>(nullptr), desktop.Get()}) {
        const TPidl pidl = PathToPidl(folder, file);
        ASSERT_TRUE(pidl);
        wchar_t text[MAX_PATH]{};
        ASSERT_TRUE(SHGetPathFromIDListW(pidl.get(), text));
        EXPECT_EQ(std::wstring(text), file);
    }
    const TPidl missing = PathToPidl(desktop.Get(), L"Q:\\no\\such\\thing");
    EXPECT_FALSE(missing);
    // An empty result comes with its reason in GetLastError.
    EXPECT_NE(GetLastError(), 0u);
}

TEST(ShellApiTest, FileGroupDescriptorsAreCheckedAgainstTheirBlock)
{
    STGMEDIUM wide = DescriptorBlock<FILEDESCRIPTORW, FILEGROUPDESCRIPTORW>(2, {L"a.txt", L"Ünïcode.doc"});
    EXPECT_EQ(Lines(FileGroupDescriptorNamesW(wide)), (std::vector<std::wstring>{L"a.txt", L"Ünïcode.doc"}));
    ReleaseStgMedium(&wide);
    STGMEDIUM ansi = DescriptorBlock<FILEDESCRIPTORA, FILEGROUPDESCRIPTORA>(1, {L"b.txt"});
    EXPECT_EQ(Lines(FileGroupDescriptorNamesA(ansi)), (std::vector<std::wstring>{L"b.txt"}));
    ReleaseStgMedium(&ansi);
    // A count that claims more records than the block holds reads nothing beyond it.
    STGMEDIUM lying = DescriptorBlock<FILEDESCRIPTORW, FILEGROUPDESCRIPTORW>(100000, {L"a.txt"});
    // One record is there and 100000 are claimed: the block is refused as a whole, not cut down to
    // a.txt.
    EXPECT_EQ(FileGroupDescriptorNamesW(lying), nullptr);
    ReleaseStgMedium(&lying);
    // A zeroed medium is of type TYMED_NULL and holds no block at all.
    STGMEDIUM none{};
    EXPECT_EQ(FileGroupDescriptorNamesW(none), nullptr);
}

TEST(ShellApiTest, FileNamesOfADropInOrder)
{
    EXPECT_EQ(GetFileNamesFromHDrop(nullptr), nullptr);
    // The zeros are added one by one because a literal with embedded zeros would be cut at the
    // first when made into a string. The second zero at the end closes the list. With b.txt ahead
    // of a.txt, any sorting of the names would show.
    const std::wstring names = std::wstring(L"C:\\b.txt") + L'\0' + L"C:\\a.txt" + L'\0' + L'\0';
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) + names.size() * sizeof(wchar_t));
    auto* drop = static_cast<DROPFILES*>(GlobalLock(memory));
    // pFiles is the distance from the start of the block to the names, which follow the header
    // directly. fWide marks them as UTF-16.
    drop->pFiles = sizeof(DROPFILES);
    drop->fWide = TRUE;
    std::memcpy(drop + 1, names.data(), names.size() * sizeof(wchar_t));
    GlobalUnlock(memory);
    EXPECT_EQ(Lines(GetFileNamesFromHDrop(static_cast<HDROP>(memory))),
              (std::vector<std::wstring>{L"C:\\b.txt", L"C:\\a.txt"}));
    // Reading the names leaves the block with the caller, who still has to free it.
    GlobalFree(memory);
}

TEST(ShellApiTest, PropertyTextsAndLibraries)
{
    VARIANT text;
    VariantInit(&text);
    text.vt = VT_BSTR;
    text.bstrVal = SysAllocString(L"Report");
    PROPVARIANT target;
    PropVariantInit(&target);
    VariantToPropVariant(text, target);
    ASSERT_EQ(target.vt, VT_LPWSTR);
    EXPECT_STREQ(target.pwszVal, L"Report");
    // Each side releases its own text, PropVariantClear the LPWSTR and VariantClear the BSTR, so
    // the conversion has to make a copy and not share the pointer.
    PropVariantClear(&target);
    VariantClear(&text);

    // Only the resulting types matter here. VT_UI1 is widened to VT_I2, VT_DISPATCH comes out
    // empty, and the others keep their type.
    const struct {
        VARTYPE from, to;
    } types[] = {
        {VT_EMPTY, VT_EMPTY}, {VT_I4, VT_I4}, {VT_UI1, VT_I2},
        {VT_BOOL, VT_BOOL},   {VT_I8, VT_I8}, {VT_DISPATCH, VT_EMPTY},
    };
    for (const auto& [from, to] : types) {
        VARIANT value;
        VariantInit(&value);
        value.vt = from;
        PROPVARIANT converted;
        PropVariantInit(&converted);
        VariantToPropVariant(value, converted);
        EXPECT_EQ(converted.vt, to) << from;
    }
    // This system has no property descriptions and no libraries: both answer ''.
    VARIANT number;
    VariantInit(&number);
    number.vt = VT_I4;
    number.lVal = 5;
    const PROPERTYKEY unknownKey{{0x12345678, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}}, 99};
    EXPECT_EQ(FormatPropertyForDisplay(number, unknownKey), L"");
    EXPECT_EQ(GetLibraryDefaultSaveFolder(nullptr), L"");
    const TPidl folder = PathToPidl(nullptr, GetTempDirectory());
    EXPECT_EQ(GetLibraryDefaultSaveFolder(folder.get()), L"");
}

namespace {

// A property description that formats whole numbers by its own rule, or fails to format anything.
class TFakePropertyDescription final : public IPropertyDescription {
public:
    // Set to false, it makes FormatForDisplay fail, which brings out the fallback of the caller.
    bool fFormats = true;
    // Type of the value last passed to FormatForDisplay. It is noted before the possible failure,
    // so it is valid in both modes.
    VARTYPE fSeenType = VT_EMPTY;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID pId, void** pResult) override
    {
        *pResult = pId == IID_IUnknown || pId == IID_IPropertyDescription ? this : nullptr;
        return *pResult ? S_OK : E_NOINTERFACE;
    }
    // The object lives on the stack of a test, so the counts are constants and Release deletes
    // nothing. That is also why QueryInterface can hand out the pointer without counting it.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE FormatForDisplay(REFPROPVARIANT pValue, PROPDESC_FORMAT_FLAGS, LPWSTR* pText) override
    {
        fSeenType = pValue.vt;
        *pText = nullptr;
        if (!fFormats)
            return E_FAIL;
        // SHStrDupW allocates with CoTaskMemAlloc, as the caller of this method expects to free
        // the text with CoTaskMemFree. The # sets this text apart from the plain variant text: 42
        // becomes #42 here.
        return SHStrDupW((L"#" + std::to_wstring(pValue.lVal)).c_str(), pText);
    }

    // The remaining methods are there because the class could not be instantiated without them.
    HRESULT STDMETHODCALLTYPE GetPropertyKey(PROPERTYKEY*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetCanonicalName(LPWSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetPropertyType(VARTYPE*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetDisplayName(LPWSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetEditInvitation(LPWSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetTypeFlags(PROPDESC_TYPE_FLAGS, PROPDESC_TYPE_FLAGS*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetViewFlags(PROPDESC_VIEW_FLAGS*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetDefaultColumnWidth(UINT*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetDisplayType(PROPDESC_DISPLAYTYPE*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetColumnState(SHCOLSTATEF*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetGroupingRange(PROPDESC_GROUPING_RANGE*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetRelativeDescriptionType(PROPDESC_RELATIVEDESCRIPTION_TYPE*) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetRelativeDescription(REFPROPVARIANT, REFPROPVARIANT, LPWSTR*, LPWSTR*) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetSortDescription(PROPDESC_SORTDESCRIPTION*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetSortDescriptionLabel(WINBOOL, LPWSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetAggregationType(PROPDESC_AGGREGATION_TYPE*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetConditionType(PROPDESC_CONDITION_TYPE*, CONDITION_OPERATION*) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetEnumTypeList(REFIID, void**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE CoerceToCanonicalValue(PROPVARIANT*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE IsValueCanonical(REFPROPVARIANT) override { return E_NOTIMPL; }
};

} // namespace

TEST(ShellApiTest, APropertyWithADescriptionIsFormattedByItOrElseShownAsItsVariantText)
{
    TFakePropertyDescription description;
    const PROPERTYKEY described{{0x12345678, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}}, 7};
    SetPropertyDescriptionSource([&](const PROPERTYKEY& pKey, REFIID pInterface, void** pResult) {
        *pResult = nullptr;
        // One key alone has a description; any other fails as a key unknown to the system would.
        return IsEqualPropertyKey(pKey, described) ? description.QueryInterface(pInterface, pResult)
                                                   : TYPE_E_ELEMENTNOTFOUND;
    });
    // Declared after the description and the key that the source refers to, the guard is destroyed
    // before them and so removes the source while both still exist, whichever way the test is
    // left.
    const TScopeGuard restore([] { SetPropertyDescriptionSource(nullptr); });
    VARIANT number;
    VariantInit(&number);
    number.vt = VT_I4;
    number.lVal = 42;
    EXPECT_EQ(FormatPropertyForDisplay(number, described), L"#42");
    EXPECT_EQ(description.fSeenType, VT_I4);
    description.fFormats = false;
    EXPECT_EQ(FormatPropertyForDisplay(number, described), L"42");
    PROPERTYKEY other = described;
    // The same GUID with pid 8 instead of 7 is another property. It has no description, and the
    // result is empty, not 42: the variant text stands in only where a description exists but
    // fails.
    other.pid = 8;
    EXPECT_EQ(FormatPropertyForDisplay(number, other), L"");
}

TEST(ShellApiTest, ShortcutWizardNeverOverwritesAndStartsFromTheSystemFolder)
{
    TFileScratch scratch;
    std::vector<std::pair<std::wstring, std::wstring>> started;
    // Recording the command in place of running it keeps the wizard from opening and lets the test
    // read what would have started.
    SetShortcutWizardStarter([&](const std::wstring& pProgram, const std::wstring& pParameters) {
        started.emplace_back(pProgram, pParameters);
    });
    // The plain name is taken beforehand, so the first run has to move on to (2) and the second,
    // finding that one taken as well, to (3).
    Touch(scratch / L"newShortcut.lnk", L"a link the user made");
    RunNewShortcutWizard(scratch.Path());
    // The same folder with a trailing backslash must not end up with two of them in the path.
    RunNewShortcutWizard(scratch.Path() + L"\\");
    SetShortcutWizardStarter(nullptr);

    ASSERT_EQ(started.size(), 2u);
    EXPECT_TRUE(SameText(started[0].first, SystemFolder() + L"\\rundll32.exe"));
    EXPECT_EQ(started[0].second, L"AppWiz.Cpl, NewLinkHere " + (scratch / L"newShortcut (2).lnk"));
    EXPECT_EQ(started[1].second, L"AppWiz.Cpl, NewLinkHere " + (scratch / L"newShortcut (3).lnk"));
    EXPECT_EQ(ReadTextFile(scratch / L"newShortcut.lnk"), L"a link the user made");
    // For a missing file the attributes would be INVALID_FILE_ATTRIBUTES, which includes the
    // directory bit, so this check also proves that the file exists.
    EXPECT_EQ(GetFileAttributesW((scratch / L"newShortcut (3).lnk").c_str()) & FILE_ATTRIBUTE_DIRECTORY, 0u);

    try {
        RunNewShortcutWizard(L"");
        FAIL() << "an empty folder must raise";
    } catch (const EPropertyError& error) {
        EXPECT_EQ(error.Message(), L"pShortcutPath is empty");
    }
}

TEST(ShellApiTest, NetworkResourceNamesOfDomainsAndServersOnly)
{
    // The data as the shell's network folder lays it out: the record, then the texts it points to.
    struct TAnswer {
        DWORD displayType;
        bool nameInBuffer;
        HRESULT result;
    };
    // A readable text that lies outside the buffer handed to the reader. A record pointing to it
    // must give no name.
    static const wchar_t cOutside[] = L"\\\\elsewhere";
    // The reader refers to this variable, and the loop below puts each case into it before the
    // call.
    TAnswer answer{};
    SetNetResourceReader([&](IShellFolder*, PCUITEMID_CHILD, void* pBuffer, int pSize) {
        auto* resource = static_cast<NETRESOURCEW*>(pBuffer);
        auto* text = reinterpret_cast<wchar_t*>(resource + 1);
        // The room is counted in characters: what pSize leaves behind the record, divided by the
        // size of one.
        wcscpy_s(text, (pSize - sizeof(NETRESOURCEW)) / sizeof(wchar_t), L"\\\\server");
        resource->dwDisplayType = answer.displayType;
        resource->lpRemoteName = answer.nameInBuffer ? text : const_cast<wchar_t*>(cOutside);
        return answer.result;
    });
    const TComPtr<IShellFolder> desktop = DesktopFolder();
    // Any item will do, as the replaced reader looks at neither the folder nor the child.
    const TPidl child = PathToPidl(nullptr, GetTempDirectory());
    // Servers and domains give their name. Each of the last three cases spoils one thing: the type
    // is a share, the call fails, or the name points outside the buffer.
    const struct {
        TAnswer answer;
        std::wstring_view name;
    } cases[] = {
        {{RESOURCEDISPLAYTYPE_SERVER, true, S_OK}, L"\\\\server"},
        {{RESOURCEDISPLAYTYPE_DOMAIN, true, S_OK}, L"\\\\server"},
        {{RESOURCEDISPLAYTYPE_SHARE, true, S_OK}, L""},
        {{RESOURCEDISPLAYTYPE_SERVER, true, E_FAIL}, L""},
        {{RESOURCEDISPLAYTYPE_SERVER, false, S_OK}, L""},
    };
    for (const auto& [given, name] : cases) {
        answer = given;
        EXPECT_EQ(GetNetworkResourceName(desktop.Get(), reinterpret_cast<PCUITEMID_CHILD>(child.get())), name)
            << given.displayType << " " << given.nameInBuffer;
    }
    SetNetResourceReader(nullptr);
    EXPECT_EQ(GetNetworkResourceName(nullptr, nullptr), L"");
}

TEST(ShellApiTest, TheDefaultSaveFolderOfALibrary)
{
    TFileScratch scratch;
    Touch(scratch / L"Documents.library-ms");
    Touch(scratch / L"plain.txt");
    CreateDirectoryW((scratch / L"Saved").c_str(), nullptr);
    TFakeShellLibrary library;
    library.fLibraries[scratch / L"Documents.library-ms"] = scratch / L"Saved";
    // The factory hands out an object that lives in this test, so it is cleared at the end.
    SetShellLibraryFactory([&](void** pResult) { return library.QueryInterface(IID_IShellLibrary, pResult); });

    const TPidl libraryFile = PathToPidl(nullptr, scratch / L"Documents.library-ms");
    const TPidl plainFile = PathToPidl(nullptr, scratch / L"plain.txt");
    EXPECT_EQ(GetLibraryDefaultSaveFolder(libraryFile.get()), scratch / L"Saved");
    EXPECT_EQ(GetLibraryDefaultSaveFolder(plainFile.get()), L"");
    // Two loads for two calls: plain.txt is offered to the library object too and not ruled out by
    // its extension.
    EXPECT_EQ(library.fLoads, 2);
    // When no library object can be created, even a file that gave a folder before answers with an
    // empty text.
    SetShellLibraryFactory([](void**) { return REGDB_E_CLASSNOTREG; });
    EXPECT_EQ(GetLibraryDefaultSaveFolder(libraryFile.get()), L"");
    SetShellLibraryFactory(nullptr);
}

} // namespace zub
