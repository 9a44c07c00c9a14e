#include "BrowserFixture.h"

#include "platform/runtime/Clipboard.h"
#include "platform/runtime/TextCase.h"
#include "support/ClipboardHolder.h"

#include <cstring>

namespace zub {

namespace {

/// A data object of another program that offers exactly one HGLOBAL format.
class TOneFormatObject final : public IDataObject {
public:
    TOneFormatObject(UINT pFormat, std::vector<BYTE> pBytes) : fFormat(pFormat), fBytes(std::move(pBytes)) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID pInterface, void** pObject) override
    {
        *pObject = pInterface == IID_IUnknown || pInterface == IID_IDataObject ? this : nullptr;
        return *pObject ? S_OK : E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE GetData(FORMATETC* pFormat, STGMEDIUM* pMedium) override
    {
        if (pFormat->cfFormat != fFormat || !(pFormat->tymed & TYMED_HGLOBAL))
            return DV_E_FORMATETC;
        HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, fBytes.size());
        std::memcpy(GlobalLock(memory), fBytes.data(), fBytes.size());
        GlobalUnlock(memory);
        *pMedium = STGMEDIUM{};
        pMedium->tymed = TYMED_HGLOBAL;
        pMedium->hGlobal = memory;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD, IEnumFORMATETC**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override { return E_NOTIMPL; }

private:
    UINT fFormat;
    std::vector<BYTE> fBytes;
};

std::vector<BYTE> WideDescriptors(std::initializer_list<std::wstring_view> pNames)
{
    std::vector<BYTE> bytes(offsetof(FILEGROUPDESCRIPTORW, fgd) + pNames.size() * sizeof(FILEDESCRIPTORW));
    const UINT count = static_cast<UINT>(pNames.size());
    std::memcpy(bytes.data(), &count, sizeof(count));
    auto* descriptor = reinterpret_cast<FILEDESCRIPTORW*>(bytes.data() + offsetof(FILEGROUPDESCRIPTORW, fgd));
    for (const std::wstring_view name : pNames)
        name.copy((descriptor++)->cFileName, MAX_PATH - 1);
    return bytes;
}

} // namespace

TEST(DataObjectTest, HDropBlockHoldsTheHeaderThenEachNameAndAClosingZero)
{
    const TStringList paths{L"C:\\a", L"D:\\bc"};
    HGLOBAL memory = CreateHDropFromStrings(paths);
    ASSERT_NE(memory, nullptr);
    const auto* block = static_cast<const BYTE*>(GlobalLock(memory));
    DROPFILES header{};
    std::memcpy(&header, block, sizeof(header));
    EXPECT_EQ(header.pFiles, 20u);
    EXPECT_TRUE(header.fWide);
    const std::wstring_view expected(L"C:\\a\0D:\\bc\0\0", 12);
    ASSERT_GE(GlobalSize(memory), 20 + expected.size() * sizeof(wchar_t));
    EXPECT_EQ(std::wstring_view(reinterpret_cast<const wchar_t*>(block + 20), expected.size()), expected);
    GlobalUnlock(memory);
    GlobalFree(memory);
}

TEST(DataObjectTest, ReadsNamesFromDropsAndDescriptors)
{
    EXPECT_EQ(GetFileNamesFromDataObject(nullptr), nullptr);
    const TStringList paths{L"C:\\x.txt", L"C:\\y z\\w.txt"};
    const auto own = CreateHDropDataObject(paths);
    EXPECT_TRUE(GetFileNamesFromDataObject(own.Get())->Equals(paths));
    EXPECT_TRUE(DataObjectHoldsExactly(own.Get(), TStringList{L"c:\\Y Z\\w.txt", L"C:\\X.TXT"}));
    EXPECT_FALSE(DataObjectHoldsExactly(own.Get(), TStringList{L"C:\\x.txt"}));
    // Formats set by the clipboard's users are kept and given back.
    FORMATETC format{static_cast<CLIPFORMAT>(GetFileGroupDescriptorFormat()), nullptr, DVASPECT_CONTENT, -1,
                     TYMED_HGLOBAL};
    STGMEDIUM medium{};
    medium.tymed = TYMED_HGLOBAL;
    medium.hGlobal = GlobalAlloc(GMEM_MOVEABLE, 4);
    EXPECT_EQ(own->SetData(&format, &medium, TRUE), S_OK);
    EXPECT_EQ(own->QueryGetData(&format), S_OK);

    TOneFormatObject descriptors(GetFileGroupDescriptorWFormat(), WideDescriptors({L"one.txt", L"Zwei.doc"}));
    EXPECT_TRUE(GetFileNamesFromDataObject(&descriptors)->Equals(TStringList{L"one.txt", L"Zwei.doc"}));
    TOneFormatObject nothingUsable(CF_TEXT, {'a', 0});
    const auto none = GetFileNamesFromDataObject(&nothingUsable);
    ASSERT_NE(none, nullptr);
    EXPECT_TRUE(none->Empty());
}

using UIObjectsTest = TBrowserTree;

TEST_F(UIObjectsTest, OneSelectedNameBecomesTheCurrentObject)
{
    auto browser = Browser();
    browser->SetFolder(U());
    Select(*browser, {L"b.txt"});
    const auto data = browser->GetUIObjectAs<IDataObject>();
    ASSERT_TRUE(data);
    EXPECT_EQ(browser->ObjectName(), L"b.txt");
    EXPECT_TRUE(DataObjectHoldsExactly(data.Get(), TStringList{B()}));
}

TEST_F(UIObjectsTest, PathsOfOneFolderAreAskedForAsItemsOfThatFolder)
{
    for (const bool absolute : {true, false}) {
        auto browser = Browser();
        browser->SetFolder(absolute ? fScratch.Path() : U());
        if (absolute)
            Select(*browser, {A(), B()});
        else
            Select(*browser, {L"a.txt", L"b.txt"});
        const auto data = browser->GetUIObjectAs<IDataObject>();
        EXPECT_TRUE(DataObjectHoldsExactly(data.Get(), TStringList{A(), B()})) << absolute;
        EXPECT_TRUE(SameText(browser->Folder(), U() + L"\\"));

        EmptyClipboard();
        EXPECT_TRUE(browser->InvokeContextMenuCommand(L"copy"));
        EXPECT_EQ(ClipboardFiles(), Folded({A(), B()})) << absolute;
        EXPECT_TRUE(browser->MultiObjects().Empty());
    }
}

// The shell's copy answers success when the clipboard was held by another program and nothing reached it.
TEST_F(UIObjectsTest, CopyWaitsAboutASecondForAClipboardThatAnotherHoldsOpen)
{
    auto browser = Browser();
    browser->SetFolder(fScratch.Path());
    EmptyClipboard();
    {
        const test::TClipboardHolder holder(300);
        ASSERT_TRUE(holder.Opened());
        Select(*browser, {A(), B()});
        EXPECT_TRUE(browser->InvokeContextMenuCommand(L"copy"));
    }
    EXPECT_EQ(ClipboardFiles(), Folded({A(), B()}));

    EmptyClipboard();
    const test::TShortClipboardWait wait(200);
    test::TClipboardHolder holder(test::cHeldUntilReleased);
    ASSERT_TRUE(holder.Opened());
    Select(*browser, {A(), B()});
    const ULONGLONG start = GetTickCount64();
    EXPECT_FALSE(browser->InvokeContextMenuCommand(L"cut"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(CLIPBRD_E_CANT_OPEN));
    EXPECT_GE(GetTickCount64() - start, 180u);
    holder.Release();
}

// Lists of several levels are misread by some shells, which then act on the folder that holds them all: the
// browser uses the shell's own objects only when they name exactly the selected files, and otherwise refuses.
TEST_F(UIObjectsTest, PathsOfSeveralFoldersGiveExactlyThosePathsOrNoShellObject)
{
    auto browser = Browser();
    browser->SetFolder(fScratch.Path());
    Select(*browser, {A(), C()});
    const auto data = browser->GetUIObjectAs<IDataObject>();
    EXPECT_TRUE(DataObjectHoldsExactly(data.Get(), TStringList{A(), C()}));

    Select(*browser, {A(), C()});
    if (const auto menu = browser->GetUIObjectAs<IContextMenu>()) {
        EmptyClipboard();
        Select(*browser, {A(), C()});
        EXPECT_TRUE(browser->InvokeContextMenuCommand(L"copy"));
        EXPECT_EQ(ClipboardFiles(), Folded({A(), C()}));
    }
    EmptyClipboard();
    Select(*browser, {A(), C()});
    const bool copied = browser->InvokeContextMenuCommand(L"copy");
    EXPECT_EQ(ClipboardFiles(), copied ? Folded({A(), C()}) : std::vector<std::wstring>());

    Select(*browser, {A(), C()});
    const bool deleted = browser->InvokeContextMenuCommand(L"delete");
    EXPECT_TRUE(Exists(B()));
    EXPECT_TRUE(Exists(U()));
    EXPECT_EQ(Exists(A()), !deleted);
    EXPECT_EQ(Exists(C()), !deleted);
    EXPECT_TRUE(browser->MultiObjects().Empty());
}

// Relative lines that reach into a subfolder ("s\c.txt" beside "a.txt") make lists of several levels too: they
// get the same check, so a verb never reaches the folder that holds them.
TEST_F(UIObjectsTest, RelativeLinesOfSeveralLevelsGiveExactlyThosePathsOrNoShellObject)
{
    auto browser = Browser();
    browser->SetFolder(U());
    Select(*browser, {L"a.txt", L"s\\c.txt"});
    const auto data = browser->GetUIObjectAs<IDataObject>();
    EXPECT_TRUE(DataObjectHoldsExactly(data.Get(), TStringList{A(), C()}));
    EXPECT_TRUE(SameText(browser->Folder(), U() + L"\\"));

    EmptyClipboard();
    Select(*browser, {L"a.txt", L"s\\c.txt"});
    const bool copied = browser->InvokeContextMenuCommand(L"copy");
    EXPECT_EQ(ClipboardFiles(), copied ? Folded({A(), C()}) : std::vector<std::wstring>());

    Select(*browser, {L"a.txt", L"s\\c.txt"});
    const bool deleted = browser->InvokeContextMenuCommand(L"delete");
    EXPECT_TRUE(Exists(B()));
    EXPECT_TRUE(Exists(U()));
    EXPECT_TRUE(Exists(U() + L"\\s"));
    EXPECT_EQ(Exists(A()), !deleted);
    EXPECT_EQ(Exists(C()), !deleted);
    EXPECT_TRUE(browser->MultiObjects().Empty());
}

TEST_F(UIObjectsTest, CombinedMenuOfSeveralRootsActsOnExactlyItsPathsOrIsNotGiven)
{
    auto browser = Browser();
    TStringList paths{A(), C(), fScratch / L"gone.txt"};
    const auto menu = browser->CreateMultiRootContextMenu(paths, nullptr);
    EXPECT_TRUE(paths.Equals(TStringList{A(), C()}));
    if (menu) {
        EmptyClipboard();
        EXPECT_TRUE(SUCCEEDED(browser->InvokeShellCommand(menu.Get(), L"copy", 0)));
        EXPECT_EQ(ClipboardFiles(), Folded({A(), C()}));
    }
    EXPECT_TRUE(Exists(U()));
}

TEST_F(UIObjectsTest, LinesThatNameNothingAreDroppedAndChangeNothingElse)
{
    auto browser = Browser();
    browser->SetFolder(U());
    browser->SetObjectName(L"s");
    Select(*browser, {L"a.txt", L"missing.txt", L"b.txt"});
    const auto data = browser->GetUIObjectAs<IDataObject>();
    EXPECT_TRUE(DataObjectHoldsExactly(data.Get(), TStringList{A(), B()}));
    EXPECT_TRUE(browser->MultiObjects().Equals(TStringList{L"a.txt", L"b.txt"}));
    EXPECT_TRUE(SameText(browser->Folder(), U() + L"\\"));
    EXPECT_EQ(browser->ObjectName(), L"s");

    Select(*browser, {L"missing.txt", L"gone.txt"});
    EXPECT_FALSE(browser->GetUIObject(IID_IDataObject));
    EXPECT_TRUE(browser->MultiObjects().Empty());
    EXPECT_TRUE(SameText(browser->Folder(), U() + L"\\"));
}

TEST_F(UIObjectsTest, WithoutAFolderThereIsNoUIObject)
{
    auto browser = Browser();
    EXPECT_FALSE(browser->GetUIObject(IID_IContextMenu));
    Select(*browser, {L"a.txt", L"b.txt"});
    EXPECT_THROW(browser->GetUIObject(IID_IContextMenu), ECairnviewError);
}

TEST(DesktopFolderTest, HandsOutThePreparedDataObjectAndPassesTheRestOn)
{
    const auto prepared = CreateHDropDataObject(TStringList{L"C:\\x.txt"});
    const auto folder = TZubDesktopFolder::Create(prepared);
    TComPtr<IDataObject> given;
    EXPECT_EQ(folder->GetUIObjectOf(nullptr, 0, nullptr, IID_IDataObject, nullptr, given.PutVoid()), S_OK);
    EXPECT_EQ(given.Get(), prepared.Get());
    IEnumIDList* enumerator = reinterpret_cast<IEnumIDList*>(1);
    if (SUCCEEDED(folder->EnumObjects(nullptr, SHCONTF_FOLDERS, &enumerator)) && enumerator)
        enumerator->Release();
    else
        EXPECT_EQ(enumerator, nullptr);
    STRRET name{};
    EXPECT_EQ(folder->GetDisplayNameOf(
                  reinterpret_cast<PCUITEMID_CHILD>(
                      TZubItemIdList::CreateForSpecialFolder(TZubShellFolder::SF_DESKTOP)->WindowsPointer()),
                  SHGDN_NORMAL, &name),
              S_OK);
    if (name.uType == STRRET_WSTR)
        CoTaskMemFree(name.pOleStr);

    const struct {
        UINT message;
        HRESULT answer;
    } cases[] = {{DFM_MERGECONTEXTMENU, S_OK},
                 {DFM_MERGECONTEXTMENU_TOP, S_OK},
                 {DFM_MERGECONTEXTMENU_BOTTOM, S_OK},
                 {DFM_INVOKECOMMAND, S_FALSE},
                 {DFM_GETHELPTEXT, E_NOTIMPL}};
    for (const auto& [message, answer] : cases)
        EXPECT_EQ(MultiRootMenuCallback(nullptr, nullptr, nullptr, message, 0, 0), answer) << message;
}

} // namespace zub
