/*
 * Tests the counters kept for each scanned element, in the basic form and in the fuller one that
 * adds folders, slack, optical size, compression and hard links. They are filled from database
 * records, combined by arithmetic and copying, and given out as plain values, XML or a summary
 * text. The record set tests work on a real ADO object, so the fixture has to start COM and make
 * the type library available before a record can be built. Two conventions run through all of it:
 * -1 stands for an unknown slack or optical size, and hard links follow rules of their own.
 */
#include <gtest/gtest.h>

#include "foundation/columns/SizeData.h"
#include "foundation/core/Exceptions.h"
#include "platform/runtime/DispatchObject.h"
#include "platform/runtime/ScopeGuard.h"
#include "platform/runtime/TypeErrors.h"

#include <cstring>
#include <optional>

namespace zub {

namespace {

using enum TViewType;

/// A real in-memory ADO record set with one record of signed 64- and 32-bit fields; nullopt makes a field Null.
class SizeDataRecordSetTest : public ::testing::Test {
protected:
    // COM is started for each test. The flag is set only after success, because TearDown also runs
    // when an assertion here fails and must not undo a start that did not happen.
    void SetUp() override
    {
        ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
        fComInitialised = true;
        RegisterAdoTypeLibrary();
    }

    /// Wine's ADO looks its own type library up as version 1.0, registers it as 2.8 and so answers no name through
    /// IDispatch (Windows has no such gap). Here, in the test's own prefix only, the library is registered once
    /// more as 1.0: its bytes with the version word patched, in a file beside the temporary files.
    static void RegisterAdoTypeLibrary()
    {
        ITypeLib* registered = nullptr;
        // Only the presence of version 1.0 matters, so the loaded library is released at once and
        // nothing is registered a second time.
        if (SUCCEEDED(LoadRegTypeLib(cAdoLibrary, 1, 0, LOCALE_SYSTEM_DEFAULT, &registered))) {
            registered->Release();
            return;
        }
        wchar_t common[MAX_PATH] = {};
        ASSERT_TRUE(SUCCEEDED(SHGetFolderPathW(nullptr, CSIDL_PROGRAM_FILES_COMMON, nullptr, 0, common)));
        const std::wstring dll = std::wstring(common) + L"\\System\\ADO\\msado15.dll";
        // Mapped as data, since only a resource is read and none of the library's code has to run.
        const HMODULE module = LoadLibraryExW(dll.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
        ASSERT_NE(module, nullptr) << "no ADO";
        // The assertions below return from this function early, and the guard frees the module on
        // those paths too.
        const TScopeGuard unload([module] { FreeLibrary(module); });
        const HRSRC resource = FindResourceW(module, MAKEINTRESOURCEW(1), L"TYPELIB");
        ASSERT_NE(resource, nullptr);
        const auto* data = static_cast<const char*>(LockResource(LoadResource(module, resource)));
        // The bytes are copied because the resource's memory belongs to the module and cannot be
        // written to or used after unloading.
        std::string bytes(data, SizeofResource(module, resource));
        constexpr size_t cVersionOffset = 0x18;
        // The length and the signature are checked before the patch, so an unexpected resource is
        // neither written past its end nor registered.
        ASSERT_TRUE(bytes.size() > cVersionOffset + 4 && bytes.starts_with("MSFT"));
        // The major version is in the low 16 bits and the minor one in the high 16 bits, so 1
        // means 1.0.
        const uint32_t version10 = 1;
        std::memcpy(bytes.data() + cVersionOffset, &version10, 4);

        wchar_t temp[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, temp);
        // The process id keeps parallel runs from writing the same file. The file is left in place
        // because the registry entry made below refers to it.
        const std::wstring path = std::wstring(temp) + L"zub_ado_" + std::to_wstring(GetCurrentProcessId()) + L".tlb";
        const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        DWORD written = 0;
        const BOOL wrote = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
        CloseHandle(file);
        // A short write must stop here, before the registry points at an incomplete library.
        ASSERT_TRUE(wrote && written == bytes.size());
        HKEY key = nullptr;
        // The GUID in this path must stay the same as cAdoLibrary, which the check at the top
        // looks up.
        ASSERT_EQ(RegCreateKeyExW(HKEY_CLASSES_ROOT, L"TypeLib\\{2A75196C-D9EB-4129-B803-931327F72D5C}\\1.0\\0\\win64",
                                  0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        // The registry wants the size in bytes with the terminating null included, hence one more
        // character and the factor for wchar_t.
        RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(path.c_str()),
                       static_cast<DWORD>((path.size() + 1) * sizeof(wchar_t)));
        RegCloseKey(key);
    }
    static constexpr GUID cAdoLibrary = {0x2A75196C, 0xD9EB, 0x4129, {0xB8, 0x03, 0x93, 0x13, 0x27, 0xF7, 0x2D, 0x5C}};
    void TearDown() override
    {
        // The record set is released while COM is still running. Left to the fixture's destructor,
        // the release would come after CoUninitialize.
        fRecordSet = {};
        if (fComInitialised)
            CoUninitialize();
    }

    /// pTypes: 20 = 64-bit, 3 = 32-bit; one record holding pValues.
    TDispatchObject& MakeRecordSet(const std::vector<int>& pTypes, const std::vector<std::optional<int64_t>>& pValues)
    {
        // Passed as the attribute of every field, so that a Null can be stored in it.
        constexpr int cMayBeNull = 0x20;
        // The fields are described before Open, which then creates the record set in memory with
        // no connection. A second call replaces the record set that an earlier reference points
        // to.
        fRecordSet = TDispatchObject::Create(L"ADODB.Recordset");
        const TDispatchObject fields = fRecordSet.GetObject(L"Fields");
        for (size_t i = 0; i < pTypes.size(); ++i)
            fields.Call(L"Append", {TOleVariant(L"F" + std::to_wstring(i)), TOleVariant(pTypes[i]),
                                    TOleVariant(int32_t{0}), TOleVariant(cMayBeNull)});
        fRecordSet.Call(L"Open");
        fRecordSet.Call(L"AddNew");
        for (size_t i = 0; i < pValues.size(); ++i) {
            // Fields are addressed by position, as the counters are when they are read; the names
            // F0, F1 and so on play no part.
            const TDispatchObject field = fields.GetObject(L"Item", {TOleVariant(static_cast<int32_t>(i))});
            if (!pValues[i])
                field.Put(L"Value", TOleVariant::Null());
            else if (pTypes[i] == 3)
                field.Put(L"Value", TOleVariant(static_cast<int32_t>(*pValues[i])));
            else
                field.Put(L"Value", TOleVariant(*pValues[i]));
        }
        try {
            fRecordSet.Call(L"Update");
        } catch (const EComError& error) {
            // Wine's ADO keeps field values in the record at once and does not implement Update.
            if (error.Result() != E_NOTIMPL)
                throw;
        }
        // Makes the new record the current one, which is the one the counters are read from.
        fRecordSet.Call(L"MoveFirst");
        return fRecordSet;
    }

    TDispatchObject fRecordSet;
    bool fComInitialised = false;
};

} // namespace

TEST_F(SizeDataRecordSetTest, ReadsCountersFromTheCurrentRecord)
{
    // 4294967301, which cut to 32 bits would read as 5.
    constexpr int64_t big = (int64_t{1} << 32) + 5;
    // Two leading fields that are not counters, then size, allocation, files, wasted, optical size, hard links.
    const TDispatchObject& records =
        MakeRecordSet({3, 3, 20, 20, 3, 20, 3, 3}, {7, 8, big, 3 * big, 12, std::nullopt, 40, std::nullopt});
    // All counters start from 99, so one that Assign failed to overwrite would keep a value that
    // none of the checks expects.
    TSizeData data(99);
    data.SetFolders(4);
    // 2 is the position of the first counter; the others follow it in a fixed order.
    data.Assign(records, 2);
    EXPECT_EQ(data.GetSize(), big);
    EXPECT_EQ(data.GetAllocated(), 3 * big);
    EXPECT_EQ(data.GetFiles(), 12);
    EXPECT_EQ(data.GetWasted(), 0) << "Null gives 0";
    EXPECT_EQ(data.GetCDSize(), 40);
    EXPECT_EQ(data.GetHardlinks(), 1) << "a Null hard-link count gives 1";
    EXPECT_EQ(data.GetFolders(), 4) << "folders are not in the record";

    // Starting from 2 separates the two uses of Null: Assign would set the count to 1, while Add
    // leaves it alone.
    data.SetHardlinks(2);
    data.Add(records, 2);
    EXPECT_EQ(data.GetSize(), 2 * big);
    EXPECT_EQ(data.GetAllocated(), 6 * big);
    EXPECT_EQ(data.GetFiles(), 24);
    EXPECT_EQ(data.GetCDSize(), 80);
    EXPECT_EQ(data.GetHardlinks(), 2) << "a Null adds 0";

    TBasicSizeData basic;
    basic.Assign(records, 2);
    EXPECT_EQ(basic.GetSize(), big);
    // Reading from position 0 takes 7 as the size, 8 as the allocation and the big number as the
    // file count. That count does not fit 32 bits and adds 0, so 12 files remain.
    basic.Add(records, 0);
    EXPECT_EQ(basic.GetSize(), big + 7);
    EXPECT_EQ(basic.GetAllocated(), 3 * big + 8);
    EXPECT_EQ(basic.GetFiles(), 12) << "a count beyond 32 bits reads as the default";

    // Past the last record nothing is read.
    records.Call(L"MoveNext");
    ASSERT_TRUE(records.Get(L"EOF").AsBoolean());
    // Both this call and the one with an empty object must leave the counters as they are, instead
    // of clearing them or throwing.
    basic.Assign(records, 2);
    EXPECT_EQ(basic.GetSize(), big + 7);
    basic.Assign(TDispatchObject(), 2);
    EXPECT_EQ(basic.GetSize(), big + 7);
}

TEST(SizeDataTest, PlainValuesOfTheCounters)
{
    TBasicSizeData basic;
    basic.SetSize(100);
    basic.SetAllocated(80);
    // With less allocated than the size, as for compressed files, the slack is 0 and not -20.
    EXPECT_EQ(basic.GetPlainValue(vt_Wasted), 0);
    TSizeUnit unit = TSizeUnit::suByte;
    // 1 - 80 / 100 is 0.2. A size of 0, tested next, gives 0 instead of a division by zero.
    EXPECT_DOUBLE_EQ(basic.GetFormattedValue(vt_CompressionRate, TSizeFormat::Default(), unit, vt_Size, -1), 0.2);
    basic.SetSize(0);
    EXPECT_DOUBLE_EQ(basic.GetFormattedValue(vt_CompressionRate, TSizeFormat::Default(), vt_Size), 0);

    basic.SetSize(5000);
    basic.SetFiles(3);
    // The basic form has no stored optical size and estimates it: 5000 bytes plus 1024 for each of
    // the 3 files.
    EXPECT_EQ(basic.GetPlainValue(vt_CDSize), 8072);
    // Halves go to the even neighbour: 10 / 4 is 2.5 and gives 2, 14 / 4 is 3.5 and gives 4. A
    // file count of zero or below gives 0.
    const struct {
        int64_t size, files, average;
    } averages[] = {{10, 0, 0}, {10, 4, 2}, {14, 4, 4}, {10, -1, 0}};
    for (const auto& [size, files, average] : averages) {
        basic.SetSize(size);
        basic.SetFiles(files);
        EXPECT_EQ(basic.GetPlainValue(vt_AverageFileSize), average) << size << "/" << files;
    }
    // Folders are answered with 0 although the basic form does not count them, whereas hard links
    // and texts such as the owner throw.
    EXPECT_EQ(basic.GetPlainValue(vt_Folders), 0);
    EXPECT_THROW((void)basic.GetPlainValue(vt_Hardlinks), EUnknownEnumException);
    EXPECT_THROW((void)basic.GetPlainValue(vt_Owner), EUnknownEnumException);
    EXPECT_THROW((void)basic.GetFormattedString(vt_Owner, TSizeFormat::Default(), vt_Size, -1), EUnknownEnumException);
    EXPECT_THROW((void)basic.GetPlainValue(static_cast<TViewType>(200)), EInvalidEnumArgumentException);

    TSizeData full;
    // -1 means unknown, and a plain value shows it as 0, not as a negative number of bytes.
    full.SetWasted(-1);
    full.SetCDSize(-1);
    EXPECT_EQ(full.GetPlainValue(vt_Wasted), 0);
    EXPECT_EQ(full.GetPlainValue(vt_CDSize), 0);
    full.SetCDSize(3);
    // The optical size is stored in sectors and given out in bytes: 3 * 2048 is 6144.
    EXPECT_EQ(full.GetPlainValue(vt_CDSize), 6144);
    EXPECT_EQ(full.GetPlainValue(vt_Hardlinks), 1);
    EXPECT_EQ(full.GetFormattedValue(vt_Hardlinks, TSizeFormat::Default(), unit, vt_Size, -1), 1);
    // A count has no size unit, so the output is set to suDefault in place of the suByte it held.
    EXPECT_EQ(unit, TSizeUnit::suDefault);
    EXPECT_THROW((void)full.GetFormattedValue(vt_SizeChange, TSizeFormat::Default(), vt_Size), EUnknownEnumException);
}

TEST(SizeDataTest, ArithmeticAndCopies)
{
    // The start value goes into the counters but not into the compression, which begins at 0, nor
    // into the hard links, which begin at 1.
    TSizeData data(5);
    EXPECT_EQ(data.GetHardlinks(), 1);
    EXPECT_EQ(data.GetCompression(), 0);
    EXPECT_EQ(data.GetWasted(), 5);
    EXPECT_EQ(data.GetFolders(), 5);
    data.Reset(0);
    EXPECT_TRUE(data.IsZero());
    // Folders alone are enough to make the data count as not zero.
    data.SetFolders(1);
    EXPECT_FALSE(data.IsZero());

    TSizeData a, b;
    a.Reset(10);
    a.SetCompression(1);
    a.SetHardlinks(3);
    b.Reset(4);
    b.SetCompression(2);
    // Compression is summed like the other counters, 1 + 2, but the hard links of the left side
    // stay at 3.
    a.Add(b);
    EXPECT_EQ(a.GetSize(), 14);
    EXPECT_EQ(a.GetWasted(), 14);
    EXPECT_EQ(a.GetFolders(), 14);
    EXPECT_EQ(a.GetCompression(), 3);
    EXPECT_EQ(a.GetHardlinks(), 3);
    a.SetWasted(-1);
    a.Sub(b);
    EXPECT_EQ(a.GetWasted(), -1) << "an unknown slack stays unknown";
    EXPECT_EQ(a.GetCDSize(), 10);
    EXPECT_EQ(a.GetFolders(), 10);

    TSizeData m;
    m.SetSize(5);
    m.SetFolders(3);
    m.Multiply(2.5);
    EXPECT_EQ(m.GetSize(), 12) << "12.5 goes to the even neighbour";
    EXPECT_EQ(m.GetFolders(), 8) << "7.5 goes to the even neighbour";
    // An integer factor this time, applied to the rounded results: 12 * 3 and 8 * 3.
    m.Multiply(int32_t{3});
    EXPECT_EQ(m.GetSize(), 36);
    EXPECT_EQ(m.GetFolders(), 24);

    TSizeData source;
    source.Reset(7);
    source.SetCompression(4);
    source.SetHardlinks(9);
    TSizeData copy;
    // The set names what to leave out. Slack and compression therefore keep their initial 0, while
    // the optical size, which is not named, is copied.
    copy.Assign(&source, {vt_Size, vt_Wasted, vt_CompressionRate});
    EXPECT_EQ(copy.GetSize(), 7) << "the size is always copied";
    EXPECT_EQ(copy.GetWasted(), 0);
    EXPECT_EQ(copy.GetCDSize(), 7);
    EXPECT_EQ(copy.GetCompression(), 0);
    EXPECT_EQ(copy.GetHardlinks(), 1) << "hard links are never copied";
    TBasicSizeData basicCopy;
    basicCopy.Assign(&source, {vt_Size});
    // Unlike the fuller form above, the basic one does leave out the size when asked to.
    EXPECT_EQ(basicCopy.GetSize(), 0);
    EXPECT_EQ(basicCopy.GetFiles(), 7);
    // A null source clears the counters.
    copy.Assign(nullptr);
    EXPECT_TRUE(copy.IsZero());
    const TSizeData constructed(source);
    EXPECT_EQ(constructed.GetCompression(), 4);
    // The copy constructor follows the same rule as Assign: 1 is the initial value, not the
    // source's 9.
    EXPECT_EQ(constructed.GetHardlinks(), 1);

    EXPECT_TRUE(constructed.Equals(constructed));
    EXPECT_FALSE(constructed.Equals(source)) << "hard links differ";
    TBasicSizeData plain(7);
    // Between the two forms only the counters they share are compared, in either direction, so the
    // source's compression of 4 and its 9 hard links do not matter.
    EXPECT_TRUE(plain.Equals(source));
    EXPECT_TRUE(source.Equals(plain));

    TBasicSizeData small(1), large(2);
    EXPECT_EQ(small.Compare(large, vt_Percent), -1);
    EXPECT_EQ(large.Compare(small, vt_Files), 1);
    EXPECT_EQ(small.Compare(small, vt_Alloc), 0);
    large.SetAllocated(1);
    // The larger one now has half its size allocated, a rate of 0.5, against 0 for the smaller
    // one.
    EXPECT_EQ(large.Compare(small, vt_CompressionRate), 1);

    // Rounds up to full clusters: 5000 needs two of 4096, and an exact multiple stays. A cluster
    // size of 0 returns the size unchanged.
    EXPECT_EQ(TSizeData::ToWholeClusters(5000, 4096), 8192);
    EXPECT_EQ(TSizeData::ToWholeClusters(8192, 4096), 8192);
    EXPECT_EQ(TSizeData::ToWholeClusters(5000, 0), 5000);
    // The size unit is used for byte columns only. Rates and counts bring their own text, the
    // leading space is part of it, and a column without a unit gives an empty string.
    EXPECT_EQ(TSizeData::GetUnitString(TSizeUnit::suGiga, vt_Alloc), L" GB");
    EXPECT_EQ(TSizeData::GetUnitString(TSizeUnit::suGiga, vt_CompressionRate), L" %");
    EXPECT_EQ(TSizeData::GetUnitString(TSizeUnit::suGiga, vt_Files), L" Files");
    EXPECT_EQ(TSizeData::GetUnitString(TSizeUnit::suGiga, vt_Owner), L"");
}

TEST(SizeDataTest, XmlElements)
{
    // Stands in for the XML file and keeps just the latest element, so each write is checked
    // before the next one.
    struct TRecorder : IXMLElementWriter {
        void AddElement(std::wstring_view pTagName, const TXMLAttributeList& pAttributes) override
        {
            fTag = pTagName;
            fAttributes = pAttributes;
        }
        std::wstring fTag;
        TXMLAttributeList fAttributes;
    } recorder;
    TSizeData data;
    // Beyond 32 bits, to show that the attribute is written with all its digits.
    data.SetSize(int64_t{1} << 33);
    data.SetAllocated(8);
    data.SetFiles(2);
    data.SetFolders(1);
    data.SetWasted(3);
    data.SetCDSize(2);
    data.SetCompression(5);
    // An empty name produces no name attribute, and slack and optical size are missing because the
    // set does not ask for them.
    data.WriteToXMLFile(recorder, L"Folder", L"", {});
    EXPECT_EQ(recorder.fTag, L"Folder");
    EXPECT_EQ(recorder.fAttributes, (TXMLAttributeList{{L"Size", L"8589934592"},
                                                       {L"Allocated", L"8"},
                                                       {L"Files", L"2"},
                                                       {L"Folders", L"1"},
                                                       {L"Compression", L"5"}}));
    // Now both are asked for. CDRom is written in bytes, 2 sectors of 2048, while the stored
    // counter is 2.
    data.WriteToXMLFile(recorder, L"Drive", L"C:", {vt_Wasted, vt_CDSize});
    EXPECT_EQ(recorder.fAttributes, (TXMLAttributeList{{L"name", L"C:"},
                                                       {L"Size", L"8589934592"},
                                                       {L"Allocated", L"8"},
                                                       {L"Wasted", L"3"},
                                                       {L"CDRom", L"4096"},
                                                       {L"Files", L"2"},
                                                       {L"Folders", L"1"},
                                                       {L"Compression", L"5"}}));
    const TBasicSizeData basic(data);
    basic.WriteToXMLFile(recorder, L"File", L"a", {vt_Wasted});
    // Name, size, allocation and files. The basic form writes no slack even when asked.
    EXPECT_EQ(recorder.fAttributes.size(), 4u);

    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    // Declared before the document and the node, so it is destroyed after them and COM ends only
    // when both are released.
    const TScopeGuard uninitialise([] { CoUninitialize(); });
    const TDispatchObject document = TDispatchObject::Create(L"Msxml2.DOMDocument");
    ASSERT_TRUE(document.Call(L"loadXML", {TOleVariant(L"<Report><Scan/></Report>")}).AsBoolean());
    const TDispatchObject root = document.GetObject(L"documentElement");
    // Adds a SizeData child behind the existing ones; the Scan element must survive.
    basic.WriteToXMLNode(root);
    std::wstring xml = root.Get(L"xml").AsString();
    // The document's own text may be indented.
    std::erase_if(xml, [](wchar_t c) { return c == L'\r' || c == L'\n' || c == L'\t'; });
    EXPECT_EQ(xml, L"<Report><Scan/><SizeData Size=\"8589934592\" Allocated=\"8\" Files=\"2\"/></Report>");
}

TEST(SizeDataTest, SummaryText)
{
    TBasicSizeData data;
    data.SetSize(1200);
    data.SetAllocated(4096);
    data.SetFiles(3);
    wchar_t size[32], allocated[32];
    // The expected parts come from the same Windows function, because its text depends on the
    // user's locale.
    StrFormatByteSizeW(1200, size, 32);
    StrFormatByteSizeW(4096, allocated, 32);
    EXPECT_EQ(data.ToString(), std::wstring(L"Size: ") + size + L"    Allocated: " + allocated + L"    Files: 3");
}

} // namespace zub
