/*
 * Checks the helpers that turn raw shell answers into the program's values: sizes, names,
 * attribute letters, column values, Explorer settings, icon associations, clipboard names and data
 * objects for files. Most tests pass a value in and compare the result. The settings and icon
 * tests work on shared state, namely the current user's registry, the installed settings reader
 * and the system flags, so the order of their steps matters. The data object test uses real files,
 * since the shell has to parse their paths.
 */
#include "ShellFixture.h"

#include "foundation/core/OsFlags.h"
#include "platform/runtime/Registry.h"
#include "shell/ShellColumns.h"
#include "shell/ShellControlHelper.h"
#include "shell/ShellPaths.h"
#include "shell/SystemImageList.h"
#include "support/FakeClipboard.h"

namespace zub {

namespace {

// Builds a zero-based array of strings as a shell property with several values delivers it. The
// caller owns the result, and VariantClear frees the array with its strings.
VARIANT StringArray(std::initializer_list<const wchar_t*> pTexts)
{
    VARIANT value;
    VariantInit(&value);
    SAFEARRAY* array = SafeArrayCreateVector(VT_BSTR, 0, static_cast<ULONG>(pTexts.size()));
    LONG index = 0;
    for (const wchar_t* text : pTexts) {
        BSTR copy = SysAllocString(text);
        // SafeArrayPutElement stores its own copy of the string, so the local one has to be freed
        // here.
        SafeArrayPutElement(array, &index, copy);
        SysFreeString(copy);
        ++index;
    }
    value.vt = VT_ARRAY | VT_BSTR;
    value.parray = array;
    return value;
}

// Holds a plain number and owns no memory, so the tests do not clear it.
VARIANT Int64Value(int64_t pValue)
{
    VARIANT value;
    VariantInit(&value);
    value.vt = VT_I8;
    value.llVal = pValue;
    return value;
}

constexpr std::wstring_view cAdvanced = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Advanced";

} // namespace

TEST(ShellPathsTest, SizeTextsOrderAndShellAnswers)
{
    // A negative size gives an empty text in both forms.
    EXPECT_EQ(FormatByteSize(-1), L"");
    EXPECT_EQ(FormatByteSize(-1, true), L"");
    // The short form shows whole kilobytes, 2048 / 1024 = 2, while the default form below has two
    // decimals.
    EXPECT_EQ(FormatByteSize(2048, true), L"2 KB");
    EXPECT_NE(FormatByteSize(2048).find(L"2.00"), std::wstring::npos);
    // Digits are compared as numbers and case is ignored, so 2 comes before 10. A comparison by
    // character would put "file10" first.
    EXPECT_LT(CompareLogical(L"file2", L"FILE10"), 0);
    EXPECT_EQ(CompareLogical(L"Notes", L"notes"), 0);
    // Holds when the tests run as a native program, not as a 32-bit one on a 64-bit system.
    EXPECT_FALSE(IsWow64());

    STRRET answer{};
    // This form keeps the text inside the structure. No item list is needed, as only the offset
    // form reads from one.
    answer.uType = STRRET_CSTR;
    strcpy(answer.cStr, "plain");
    EXPECT_EQ(StrRetToString(answer, nullptr), L"plain");
    answer.uType = STRRET_WSTR;
    // Sixteen bytes hold eight characters, enough for "wide" and its zero. The memory has to come
    // from CoTaskMemAlloc because the conversion takes it over.
    answer.pOleStr = static_cast<LPWSTR>(CoTaskMemAlloc(16));
    wcscpy(answer.pOleStr, L"wide");
    EXPECT_EQ(StrRetToString(answer, nullptr), L"wide"); // and the text is freed
}

TEST(ShellControlHelperTest, AttributeLettersAndValueTests)
{
    // The letters follow the bits from low to high. 0x821 is 0x1 read-only, 0x20 archive and 0x800
    // compressed, hence "RAC". 0x1417 is 0x1, 0x2, 0x4, 0x10, 0x400 and 0x1000, hence "RHSDLO".
    // The invalid value has all bits set and still gives no letters.
    const struct {
        DWORD attributes;
        const wchar_t* text;
    } cases[] = {
        {0x821, L"RAC"},
        {0x1417, L"RHSDLO"},
        {0, L""},
        {INVALID_FILE_ATTRIBUTES, L""},
    };
    for (const auto& [attributes, text] : cases)
        EXPECT_EQ(TShellControlHelper::AttributesToString(attributes), text) << attributes;

    // A number counts as null when it is zero, a text only when it is empty. The text "0" below is
    // therefore a value.
    EXPECT_FALSE(TShellControlHelper::VarNotNull(TOleVariant(int32_t{0})));
    EXPECT_FALSE(TShellControlHelper::VarNotNull(TOleVariant(std::wstring())));
    EXPECT_FALSE(TShellControlHelper::VarNotNull(TOleVariant::Null()));
    EXPECT_FALSE(TShellControlHelper::VarNotNull(TOleVariant()));
    EXPECT_TRUE(TShellControlHelper::VarNotNull(TOleVariant(std::wstring(L"0"))));
    EXPECT_TRUE(TShellControlHelper::VarNotNull(TOleVariant(int32_t{-3})));
}

TEST(ShellControlHelperTest, ColumnValuesBecomeTheirTexts)
{
    VARIANT array = StringArray({L"a", L"b"});
    EXPECT_EQ(TShellControlHelper::VariantToString(array, TShellColumns::Author()), L"a; b");
    VariantClear(&array);

    // The column key picks the format: the same 4096 gives whole kilobytes under Size and the
    // default form under FreeSize.
    VARIANT size = Int64Value(4096);
    EXPECT_EQ(TShellControlHelper::VariantToString(size, TShellColumns::Size()), L"4 KB");
    EXPECT_EQ(TShellControlHelper::VariantToString(size, TShellColumns::FreeSize()), FormatByteSize(4096));
    // 0x21 is 0x20 archive plus 0x1 read-only, written as "RA".
    VARIANT attributes = Int64Value(0x21);
    EXPECT_EQ(TShellControlHelper::VariantToString(attributes, TShellColumns::Attributes()), L"RA");

    VARIANT text;
    VariantInit(&text);
    text.vt = VT_BSTR;
    text.bstrVal = SysAllocString(L"not a number");
    // A text that is no number gives an empty size and raises no error.
    EXPECT_EQ(TShellControlHelper::VariantToString(text, TShellColumns::Size()), L"");
    VariantClear(&text);
    VARIANT empty;
    VariantInit(&empty);
    EXPECT_EQ(TShellControlHelper::VariantToString(empty, TShellColumns::Author()), L"");
}

TEST(ShellControlHelperTest, ExplorerSettingsStartZeroedAndNavigationPaneFollowsTheRegistry)
{
    // The reader below writes to this local variable, so it has to be uninstalled before the test
    // ends.
    DWORD askedMask = 0;
    SetShellSettingsReader([&](SHELLSTATEW& pState, DWORD pMask) {
        askedMask = pMask;
        EXPECT_FALSE(pState.fShowExtensions); // a shell that leaves the field alone gives "off"
        if (pMask == SSF_NOCONFIRMRECYCLE)
            pState.fNoConfirmRecycle = TRUE;
    });
    EXPECT_FALSE(TShellControlHelper::ShellShowExtensions());
    // The mask holds this one setting and nothing else.
    EXPECT_EQ(askedMask, static_cast<DWORD>(SSF_SHOWEXTENSIONS));
    EXPECT_TRUE(TShellControlHelper::ShellNoConfirmRecycle());
    EXPECT_FALSE(TShellControlHelper::ShellShowInfoTip());
    SetShellSettingsReader({});

    TRegistry registry(HKEY_CURRENT_USER, KEY_ALL_ACCESS);
    ASSERT_TRUE(registry.OpenKey(cAdvanced, true));
    // Two different cases are set up: one value is missing and the other is present with 0.
    // Missing counts as set, 0 as not set.
    registry.DeleteValue(L"NavPaneShowAllFolders");
    registry.WriteInteger(L"NavPaneExpandToCurrentFolder", 0);
    SetOsFlagsForTests(true, true, true);
    EXPECT_TRUE(TShellControlHelper::ShellShowAllFolders()); // a missing value counts as set
    EXPECT_FALSE(TShellControlHelper::ShellExpandToCurrentFolder());
    // The last part of the path is the name of the value. One that does not exist gives Null,
    // which differs from the stored 0 read below.
    EXPECT_TRUE(
        TShellControlHelper::GetRegistryValue(std::wstring(cAdvanced) + L"\\Nothing", HKEY_CURRENT_USER).IsNull());
    EXPECT_EQ(TShellControlHelper::GetRegistryValue(std::wstring(cAdvanced) + L"\\NavPaneExpandToCurrentFolder",
                                                    HKEY_CURRENT_USER)
                  .AsInt64(),
              0);
    // The registry is unchanged, yet both answers turn round: without the later system flags the
    // stored values no longer decide.
    SetOsFlagsForTests(true, false, false);
    EXPECT_FALSE(TShellControlHelper::ShellShowAllFolders());
    EXPECT_TRUE(TShellControlHelper::ShellExpandToCurrentFolder());
    EXPECT_FALSE(TShellControlHelper::ShellShowLibraries());
    SetOsFlagsForTests(true, true, true);
    // Removes the value written above, so that it does not affect later runs.
    registry.DeleteValue(L"NavPaneExpandToCurrentFolder");
}

TEST(ShellControlHelperTest, AnIconAssociationLandsInTheExtensionsClass)
{
    TRegistry registry(HKEY_CURRENT_USER, KEY_ALL_ACCESS);
    ASSERT_TRUE(registry.OpenKey(L"\\Software\\classes\\.zubtest", true));
    // The default value of an extension's key names its class, and the icon has to land under that
    // class.
    registry.WriteString(L"", L"ZubTest.Document");
    registry.CloseKey();

    // The extension is given without its dot here and with it further down; both forms reach the
    // dotted key.
    EXPECT_GE(TShellControlHelper::AssociateIconWithExtension(L"zubtest", L"C:\\icons.dll", 3), 0);
    ASSERT_TRUE(registry.OpenKeyReadOnly(L"\\Software\\classes\\ZubTest.Document\\DefaultIcon"));
    // File and index are joined by a comma, the form in which DefaultIcon values are read.
    EXPECT_EQ(registry.ReadString(L""), L"C:\\icons.dll,3");
    registry.CloseKey();

    // An extension without a class gets its icon on its own key; a negative index writes the file alone.
    registry.SetAccess(KEY_ALL_ACCESS);
    EXPECT_GE(TShellControlHelper::AssociateIconWithExtension(L".zubbare", L"C:\\one.ico", -1), 0);
    ASSERT_TRUE(registry.OpenKeyReadOnly(L"\\Software\\classes\\.zubbare\\DefaultIcon"));
    EXPECT_EQ(registry.ReadString(L""), L"C:\\one.ico");
    registry.CloseKey();
    // The read-only open above is followed by deletions, which need full access again.
    registry.SetAccess(KEY_ALL_ACCESS);
    for (const wchar_t* key :
         {L"\\Software\\classes\\.zubbare", L"\\Software\\classes\\ZubTest.Document", L"\\Software\\classes\\.zubtest"})
        registry.DeleteKey(key);
}

TEST(ShellControlHelperTest, ClipboardNamesAndAutoCompletion)
{
    TFakeClipboard clipboard;
    // A clipboard without file names gives null, not an empty list.
    EXPECT_EQ(TShellControlHelper::GetFilenamesFromClipboard(), nullptr);
    const std::wstring names[] = {L"C:\\a.txt", L"C:\\b c.txt"};
    clipboard.SetFileNames(names);
    const auto list = TShellControlHelper::GetFilenamesFromClipboard();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->Count(), 2);
    // A name with a space stays one entry.
    EXPECT_EQ(list->Get(1), L"C:\\b c.txt");

    // Auto-completion needs a real edit control to attach to. This one has no parent and is never
    // shown.
    const HWND edit = CreateWindowExW(0, L"EDIT", L"", WS_POPUP, 0, 0, 100, 20, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(edit, nullptr);
    // The system's answer decides; a shell without auto-completion answers S_FALSE.
    const bool on = TShellControlHelper::EnableAutoComplete(edit, true, false);
    const bool off = TShellControlHelper::EnableAutoComplete(edit, false, false);
    EXPECT_EQ(on, off);
    DestroyWindow(edit);
}

} // namespace zub

namespace zub {

namespace {

// Reads the names in the drop format, as a drop target would. A data object that does not offer
// this format gives an empty list.
std::vector<std::wstring> DropNamesOf(IDataObject* pDataObject)
{
    FORMATETC format{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM medium{};
    if (FAILED(pDataObject->GetData(&format, &medium)))
        return {};
    std::vector<std::wstring> names = FileNamesFromHDrop(static_cast<HDROP>(medium.hGlobal));
    // The medium owns the memory behind the names, so it is released only after they have been
    // copied out.
    ReleaseStgMedium(&medium);
    return names;
}

} // namespace

TEST(ShellControlHelperTest, DataObjectsDescribeExactlyTheGivenFiles)
{
    TFileScratch scratch;
    // The subfolder has to exist before a file can be created in it.
    ASSERT_TRUE(CreateDirectoryW((scratch / L"s").c_str(), nullptr));
    for (const wchar_t* name : {L"a.txt", L"b.txt", L"s\\c.txt"})
        Touch(scratch / name);

    TStringList oneFolder;
    oneFolder.Add(scratch / L"a.txt");
    oneFolder.Add(scratch / L"b.txt");
    oneFolder.Add(scratch / L"missing\\x.txt"); // cannot be parsed: dropped from the list
    const TComPtr<IDataObject> data = TShellControlHelper::GetDataObjectForMultiFiles(oneFolder);
    // The list is passed by reference and shortened: of three entries the one that could not be
    // parsed is gone.
    ASSERT_EQ(oneFolder.Count(), 2);
    EXPECT_EQ(DropNamesOf(data.Get()), (std::vector<std::wstring>{scratch / L"a.txt", scratch / L"b.txt"}));

    // From two folders the shell's object is given out only when it names exactly these files.
    TStringList twoFolders;
    twoFolders.Add(scratch / L"a.txt");
    twoFolders.Add(scratch / L"s\\c.txt");
    // An EComError counts as a valid outcome here. If an object does come back, its names have to
    // match exactly.
    try {
        const TComPtr<IDataObject> mixed = TShellControlHelper::GetDataObjectForMultiFiles(twoFolders);
        std::vector<std::wstring> names = DropNamesOf(mixed.Get());
        // The order of files from different folders is left open, so they are sorted before the
        // comparison.
        std::ranges::sort(names);
        EXPECT_EQ(names, (std::vector<std::wstring>{scratch / L"a.txt", scratch / L"s\\c.txt"}));
    } catch (const EComError&) {
    }
}

} // namespace zub
