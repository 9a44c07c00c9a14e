/*
 * Finds a test drive in the list that the environment holds and wraps each test in it. SetUp takes
 * the drive's mutex if the test wants it alone, then looks the drive up, then makes an empty
 * scratch folder on the mount. TearDown goes the other way round, so the folder is gone before the
 * next holder of the mutex starts.
 */
#include "support/TestDrive.h"

#include "platform/runtime/Exception.h"
#include "platform/runtime/Handle.h"
#include "platform/runtime/Utf.h"

#include <ranges>

namespace zub {

namespace {

// Set by ./test: "name|letter|mounted-or-raw|host image;..." (tools/drives.sh).
constexpr wchar_t cDrivesVariable[] = L"ZUB_TEST_DRIVES";

std::wstring Environment(const wchar_t* pName)
{
    // The first call returns the size with the closing null, the second the length without it, so
    // the resize drops the null: for "1" they give 2 and then 1. An unset variable gives an empty
    // string.
    const DWORD length = GetEnvironmentVariableW(pName, nullptr, 0);
    if (length == 0)
        return {};
    std::wstring value(length, L'\0');
    value.resize(GetEnvironmentVariableW(pName, value.data(), length));
    return value;
}

bool UnderCi()
{
    const std::wstring ci = Environment(L"CI");
    // The comparison is exact, so "False" counts as being under CI.
    return !ci.empty() && ci != L"0" && ci != L"false";
}

std::vector<std::wstring> Split(std::wstring_view pText, wchar_t pSeparator)
{
    std::vector<std::wstring> parts;
    for (size_t start = 0; start < pText.size();) {
        const size_t end = std::min(pText.find(pSeparator, start), pText.size());
        parts.emplace_back(pText.substr(start, end - start));
        start = end + 1;
        // A separator at the very end still stands before an empty last part: "a|" gives "a" and
        // "". Empty text gives no parts at all.
        if (end + 1 == pText.size())
            parts.emplace_back();
    }
    return parts;
}

// Removes a folder and all below it. Only ever given a folder on a test drive (TDriveTest checks).
void RemoveTree(const std::wstring& pFolder)
{
    WIN32_FIND_DATAW data;
    TFindHandle find(FindFirstFileW((pFolder + L"\\*").c_str(), &data));
    if (find.Get() != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = data.cFileName;
            if (name == L"." || name == L"..")
                continue;
            const std::wstring path = pFolder + L"\\" + name;
            if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveTree(path);
            else {
                // DeleteFileW refuses a read-only file, so the attributes are cleared first.
                SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileW(path.c_str());
            }
        } while (FindNextFileW(find.Get(), &data));
    }
    // Only an empty folder can be removed, so this comes after its contents. Failures are not
    // reported here; SetUp notices a leftover when it can't make the folder again.
    RemoveDirectoryW(pFolder.c_str());
}

} // namespace

std::optional<TTestDrive> TTestDrive::Find(std::wstring_view pName, TDriveNeed pNeed, std::string* pWhyNot)
{
    auto whyNot = [&](std::string pReason) {
        if (pWhyNot)
            *pWhyNot = std::move(pReason);
        return std::nullopt;
    };
    const std::wstring list = Environment(cDrivesVariable);
    if (list.empty())
        return whyNot("no test drives are attached: run the tests through ./test, which makes them");
    for (const auto& entry : Split(list, L';')) {
        const auto fields = Split(entry, L'|');
        // An entry without exactly four fields is passed over, such as the empty one between two
        // semicolons.
        if (fields.size() != 4 || fields[0] != pName)
            continue;
        TTestDrive drive;
        drive.fName = fields[0];
        drive.fLetter = fields[1].empty() ? 0 : fields[1][0];
        drive.fMounted = fields[2] == L"mounted";
        drive.fHostImage = fields[3];
        if (pNeed == TDriveNeed::Mount && !drive.fMounted)
            return whyNot("the test drive \"" + ToUtf8(pName) +
                          "\" is not mounted (FUSE or ntfs-3g is missing here); its raw device alone is there");
        return drive;
    }
    return whyNot("there is no test drive \"" + ToUtf8(pName) + "\": add tests/drives/" + ToUtf8(pName) + ".drive");
}

std::wstring TTestDrive::Root() const
{
    return std::wstring{fLetter} + L":\\";
}

std::wstring TTestDrive::RawDevice() const
{
    return L"\\\\.\\" + std::wstring{fLetter} + L":";
}

TDriveTest::TDriveTest(std::wstring pName, TDriveNeed pNeed, TDriveUse pUse)
    : fName(std::move(pName)), fNeed(pNeed), fUse(pUse)
{
}

void TDriveTest::SetUp()
{
    if (fUse == TDriveUse::Alone) {
        // A holder that died leaves the mutex abandoned, which hands it on all the same.
        fAlone.Reset(CreateMutexW(nullptr, FALSE, (L"Local\\ZubTestsDrive-" + fName).c_str()));
        // Waits up to 100 seconds. A mutex that could not be created takes the same way out as a
        // wait that ran out.
        const DWORD wait = fAlone ? WaitForSingleObject(fAlone.Get(), 100000) : WAIT_FAILED;
        if (wait != WAIT_OBJECT_0 && wait != WAIT_ABANDONED) {
            // TearDown runs even after SetUp has failed, and must not release a mutex that this
            // thread never got.
            fAlone.Reset();
            FAIL() << "the drive " << ToUtf8(fName) << " stayed taken by another test";
        }
    }
    std::string whyNot;
    fDrive = TTestDrive::Find(fName, fNeed, &whyNot);
    if (!fDrive) {
        if (UnderCi())
            FAIL() << whyNot << " (under CI every test drive must be there)";
        GTEST_SKIP() << whyNot;
    }
    // A drive with its raw device alone gets no scratch folder; fScratch stays empty, which
    // TearDown checks.
    if (!fDrive->Mounted())
        return;
    const auto* test = testing::UnitTest::GetInstance()->current_test_info();
    const std::wstring tests = fDrive->Root() + L"tests";
    CreateDirectoryW(tests.c_str(), nullptr);
    fScratch = tests + L"\\" + FromUtf8(test->test_suite_name()) + L"." + FromUtf8(test->name());
    // A run that ended before its TearDown leaves its folder behind, which would make the creation
    // below fail.
    RemoveTree(fScratch);
    ASSERT_TRUE(CreateDirectoryW(fScratch.c_str(), nullptr)) << "can't make " << ToUtf8(fScratch);
}

void TDriveTest::TearDown()
{
    // Only a folder below the drive's own "tests" folder is ever removed.
    if (fDrive && !fScratch.empty() && fScratch.starts_with(fDrive->Root() + L"tests\\"))
        RemoveTree(fScratch);
    if (fAlone) {
        // Closing the handle does not give up ownership, so the release has to come first.
        ReleaseMutex(fAlone.Get());
        fAlone.Reset();
    }
}

} // namespace zub
