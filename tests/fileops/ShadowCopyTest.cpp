/*
 * Tests the finding of volume shadow copies through two providers, one that parses the listing of
 * the vssadmin tool and one that walks the shell's previous-versions folder, and the factory that
 * picks between them by priority. Parsing is fed with fixed listings and explicit format settings;
 * the providers run against a batch file, a fake folder or fixed lists instead of the system's
 * services, except in the last test. Provider classes, the folder factory, the tool's path and the
 * link hook are shared by the whole process, so the fixture resets them after each test.
 */
#include "FileOpsFixture.h"

#include "fileops/ShadowCopyShell.h"
#include "fileops/ShadowCopyVssAdmin.h"
#include "fileops/SystemRestorePoint.h"
#include "foundation/files/FileHooks.h"
#include "foundation/files/FileLinks.h"
#include "platform/runtime/Utf.h"
#include "support/CapturedMessages.h"

namespace zub {

namespace {

using enum TShadowCopyInterface;

// The roots carry no trailing backslash, which is how the parser is expected to return them and
// why tests can append "\Data" directly.
constexpr wchar_t cRoot1[] = L"\\\\?\\GLOBALROOT\\Device\\HarddiskVolumeShadowCopy1";
constexpr wchar_t cRoot2[] = L"\\\\?\\GLOBALROOT\\Device\\HarddiskVolumeShadowCopy2";
constexpr wchar_t cRoot3[] = L"\\\\?\\GLOBALROOT\\Device\\HarddiskVolumeShadowCopy3";

/// An English listing: a set of two copies in October, a copy of D: in December, and an entry without its drive.
const std::vector<std::wstring> cUsListing = {
    L"vssadmin 1.1 - Volume Shadow Copy Service administrative command-line tool",
    L"(C) Copyright 2001-2013 Microsoft Corp.",
    L"",
    L"Contents of shadow copy set ID: {b5946137-7b9f-4925-af80-51abd60b20d5}",
    L"   Contained 2 shadow copies at creation time: 10/7/2015 9:12:34 PM",
    L"      Shadow Copy ID: {3c8e8d9e-2f0e-4d3e-8a3e-1e6f6a7b8c9d}",
    L"         Original Volume: (C:)\\\\?\\Volume{1b2c3d4e-0000-0000-0000-100000000000}\\",
    L"         Shadow Copy Volume: \\\\?\\GLOBALROOT\\Device\\HarddiskVolumeShadowCopy1",
    L"         Originating Machine: desk",
    L"",
    L"      Shadow Copy ID: {4d9f9eaf-3a1f-4e4f-9b4f-2f7a7b8c9d0e}",
    L"         Original Volume: (E:)\\\\?\\Volume{1b2c3d4e-0000-0000-0000-200000000000}\\",
    L"         Shadow Copy Volume: \\\\?\\GLOBALROOT\\Device\\HarddiskVolumeShadowCopy2",
    L"",
    L"Contents of shadow copy set ID: {c6a57248-8cae-4a36-b091-62bce71c31e6}",
    L"   Contained 1 shadow copies at creation time: 12/11/2016 11:05:00 AM",
    L"      Shadow Copy ID: {5e0a0fb0-4b20-4f50-ac50-3a8b8c9d0e1f}",
    L"         Original Volume: (D:)\\\\?\\Volume{1b2c3d4e-0000-0000-0000-300000000000}\\",
    L"         Shadow Copy Volume: \\\\?\\GLOBALROOT\\Device\\HarddiskVolumeShadowCopy3",
    L"",
    L"      Shadow Copy ID: {6f1b1ac1-5c31-4a61-bd61-4b9c9d0e1f20}",
    L"         Original Volume: \\\\?\\Volume{1b2c3d4e-0000-0000-0000-400000000000}\\",
    L"         Shadow Copy Volume: \\\\?\\GLOBALROOT\\Device\\HarddiskVolumeShadowCopy4",
};

const std::vector<std::wstring> cGermanListing = {
    L"vssadmin 1.1 - Verwaltungsbefehlszeilenprogramm des Volumeschattenkopie-Dienstes",
    L"(C) Copyright 2001-2013 Microsoft Corp.",
    L"",
    L"Inhalt der Schattenkopiesatzkennung: {b5946137-7b9f-4925-af80-51abd60b20d5}",
    L"   1 Schattenkopien enthalten zum Erstellungszeitpunkt: 07.11.2015 21:12:34",
    L"      Schattenkopiekennung: {3c8e8d9e-2f0e-4d3e-8a3e-1e6f6a7b8c9d}",
    L"         Originalvolume: (C:)\\\\?\\Volume{1b2c3d4e-0000-0000-0000-100000000000}\\",
    L"         Schattenkopievolume: \\\\?\\GLOBALROOT\\Device\\HarddiskVolumeShadowCopy1",
};

TFormatSettings UsSettings()
{
    TFormatSettings settings;
    // In these formats "n" stands for minutes, since "m" is taken by the month. With them
    // "10/7/2015 9:12:34 PM" is 7 October, 21:12:34.
    settings.ShortDateFormat = L"m/d/yyyy";
    settings.DateSeparator = L'/';
    settings.LongTimeFormat = L"h:nn:ss ampm";
    settings.TimeSeparator = L':';
    return settings;
}

TFormatSettings GermanSettings()
{
    TFormatSettings settings;
    // The slash in the format stands for whatever DateSeparator holds, so with the dot set below
    // this reads "31.10.2015".
    settings.ShortDateFormat = L"dd/mm/yyyy";
    settings.DateSeparator = L'.';
    settings.LongTimeFormat = L"hh:nn:ss";
    settings.TimeSeparator = L':';
    return settings;
}

TDateTime At(int pYear, int pMonth, int pDay, int pHour, int pMinute, int pSecond)
{
    // A date counts whole days and a time is a fraction of a day, so the sum is one moment: noon
    // adds 0.5. The tests compare such values as doubles.
    return EncodeDate(pYear, pMonth, pDay) + EncodeTime(pHour, pMinute, pSecond);
}

/// A provider with a fixed list of every shadow copy, as the vssadmin one has.
class TListedProvider final : public TCustomShadowCopyProvider {
public:
    explicit TListedProvider(TShadowCopies pCopies) : fCopies(std::move(pCopies)) {}
    using TCustomShadowCopyProvider::GetShadowCopies;
    // Overriding this overload would hide the base's one that takes a path; the using line above
    // keeps both callable, and the base version then works on this list.
    TShadowCopies GetShadowCopies() override { return fCopies; }

private:
    TShadowCopies fCopies;
};

// Describes a class that always yields a provider. By default it claims no interfaces, so the
// factory passes it over when one is asked for or when the path is on the network.
TShadowCopyProviderClass ListedClass(std::wstring pName, TShadowCopies pCopies, TShadowCopyInterfaces pInterfaces = {})
{
    return {std::move(pName), pInterfaces,
            [copies = std::move(pCopies)](const std::wstring&, IShadowCopyProviderRef& pInstance, std::wstring&) {
                // The list held by the lambda is copied into each new provider, so the class can
                // be asked any number of times.
                pInstance = std::make_shared<TListedProvider>(copies);
                return true;
            }};
}

// Describes a class whose creation always fails with the given reason, to make the factory move on
// to the next one.
TShadowCopyProviderClass RefusingClass(std::wstring pName, std::wstring pReason)
{
    return {std::move(pName),
            {},
            [reason = std::move(pReason)](const std::wstring&, IShadowCopyProviderRef&, std::wstring& pFailure) {
                pFailure = reason;
                return false;
            }};
}

/// A previous-versions folder with fixed items, or one that cannot be bound.
class TFakePreviousVersions final : public IPreviousVersionsFolder {
public:
    // Kept outside the folder object, because the factory makes the folder and hands it to the
    // provider. The test can change the items and read the opened name through its own copy of the
    // state, which must outlive the folder.
    struct TState {
        bool Bindable = true;
        std::vector<std::pair<std::wstring, TDateTime>> Items;
        std::wstring OpenedName;
    };
    explicit TFakePreviousVersions(TState& pState) : fState(pState) {}
    bool Open(const std::wstring& pParsingName) override
    {
        fState.OpenedName = pParsingName;
        // Returning false plays a shell that cannot bind the folder; the name has been recorded by
        // then in either case.
        return fState.Bindable;
    }
    void Restart() override { fPosition = 0; }
    // The position is one-based and 0 means before the first item. With two items the calls give
    // true, true, false. WriteTime and ItemPath subtract one, so they may be called only after
    // Next has returned true.
    bool Next() override { return ++fPosition <= fState.Items.size(); }
    TDateTime WriteTime() override { return fState.Items[fPosition - 1].second; }
    std::wstring ItemPath() override { return fState.Items[fPosition - 1].first; }

private:
    TState& fState;
    size_t fPosition = 0;
};

class TShadowCopiesTest : public ::testing::Test {
protected:
    // The test's local variables are already gone when this runs, and the folder factory may still
    // refer to one of them, so it has to be replaced before another test can call it.
    void TearDown() override
    {
        TShadowCopyProviderFactory::Clear();
        SetPreviousVersionsFolderFactory({});
        TVssAdminShadowCopyProvider::SetProgram({});
        SetShadowCopyTest({});
    }
};

} // namespace

TEST_F(TShadowCopiesTest, ListingsGiveExactDrivesDatesAndRoots)
{
    const TShadowCopies us = TVssAdminShadowCopyProvider::ParseListShadowsOutput(cUsListing, UsSettings());
    // The listing has four copies, but the last names no drive in brackets and is left out.
    ASSERT_EQ(us.size(), 3u);
    const struct {
        const wchar_t* drive;
        TDateTime date;
        const wchar_t* root;
    } expected[] = {
        {L"C:", At(2015, 10, 7, 21, 12, 34), cRoot1},
        {L"E:", At(2015, 10, 7, 21, 12, 34), cRoot2},
        {L"D:", At(2016, 12, 11, 11, 5, 0), cRoot3},
    };
    for (size_t i = 0; i < us.size(); ++i) {
        EXPECT_EQ(us[i].DriveLetter(), expected[i].drive) << i;
        EXPECT_DOUBLE_EQ(us[i].DateTime(), expected[i].date) << i;
        EXPECT_EQ(us[i].Path(), expected[i].root) << i;
    }

    const TShadowCopies german = TVssAdminShadowCopyProvider::ParseListShadowsOutput(cGermanListing, GermanSettings());
    ASSERT_EQ(german.size(), 1u);
    EXPECT_EQ(german[0].DriveLetter(), L"C:");
    // With the day first, 07.11.2015 is 7 November; read in the American order it would be 11
    // July.
    EXPECT_DOUBLE_EQ(german[0].DateTime(), At(2015, 11, 7, 21, 12, 34));
    EXPECT_EQ(german[0].Path(), cRoot1);
}

TEST_F(TShadowCopiesTest, AListingIsReadOnlyWhereItsMarkersAre)
{
    // Without "GLOBALROOT" nothing is read; without "Copyright" the listing starts at its first line.
    std::vector<std::wstring> noRoot = cUsListing;
    // Exchanges the ten letters for ten others, so that the marker is gone while the lines keep
    // their length and the rest of their text.
    for (std::wstring& line : noRoot)
        if (const size_t at = line.find(L"GLOBALROOT"); at != std::wstring::npos)
            line.replace(at, 10, L"GLOBALR00T");
    EXPECT_TRUE(TVssAdminShadowCopyProvider::ParseListShadowsOutput(noRoot, UsSettings()).empty());

    const std::vector<std::wstring> bare(cUsListing.begin() + 3, cUsListing.end());
    EXPECT_EQ(TVssAdminShadowCopyProvider::ParseListShadowsOutput(bare, UsSettings()).size(), 3u);

    // A lower-case drive letter is not the tool's and yields nothing; the next entry still counts.
    std::vector<std::wstring> lower = cUsListing;
    // Index 6 is the volume line of the first copy, the one for C:.
    lower[6] = L"         Original Volume: (c:)\\\\?\\Volume{1b2c3d4e-0000-0000-0000-100000000000}\\";
    const TShadowCopies copies = TVssAdminShadowCopyProvider::ParseListShadowsOutput(lower, UsSettings());
    // The copies of E: and D: remain, so the second root now comes first.
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_EQ(copies[0].Path(), cRoot2);
}

TEST_F(TShadowCopiesTest, SetDatesReadEveryMonthAndDayOfTheUsersFormat)
{
    // Two-digit months and days are included so that a date cut after one digit would show, and
    // 12:00:01 PM must stay hour 12. Text without a date gives 0.
    const struct {
        const wchar_t* text;
        TFormatSettings settings;
        TDateTime date;
    } cases[] = {
        {L"creation time: 10/7/2015 9:12:34 AM", UsSettings(), At(2015, 10, 7, 9, 12, 34)},
        {L"creation time: 11/7/2015 9:12:34 AM", UsSettings(), At(2015, 11, 7, 9, 12, 34)},
        {L"creation time: 12/31/2015 12:00:01 PM", UsSettings(), At(2015, 12, 31, 12, 0, 1)},
        {L"creation time: 9/15/2015 9:12:34 AM", UsSettings(), At(2015, 9, 15, 9, 12, 34)},
        {L"Erstellungszeitpunkt: 31.10.2015 09:12:34", GermanSettings(), At(2015, 10, 31, 9, 12, 34)},
        // Not the user's format, but the tool's own English one.
        {L"creation time: 10/7/2015 9:12:34 AM", GermanSettings(), At(2015, 10, 7, 9, 12, 34)},
        {L"no date here", UsSettings(), 0},
    };
    // The settings are passed in explicitly, so the result does not depend on those current in the
    // process.
    for (const auto& [text, settings, date] : cases)
        EXPECT_DOUBLE_EQ(TVssAdminShadowCopyProvider::SetDate(text, settings), date) << text;
}

TEST_F(TShadowCopiesTest, TheToolRunsAsAChildProcess)
{
    TFileScratch scratch;
    std::string listing;
    // Joins the lines with CR LF, as a console tool writes them.
    for (const std::wstring& line : cUsListing)
        listing += ToUtf8(line) + "\r\n";
    WriteBytes(scratch / L"listing.txt", listing);
    // The batch file prints the prepared listing and stores its first two arguments in a file,
    // which shows how the provider called it. No space stands before the redirection sign, as echo
    // would write that space too.
    const std::string script = "@type \"" + ToUtf8(scratch / L"listing.txt") + "\"\r\n@echo %1 %2>\"" +
                               ToUtf8(scratch / L"arguments.txt") + "\"\r\n";
    // The two scripts differ in their exit code alone, so any difference in the result comes from
    // that.
    WriteBytes(scratch / L"tool.bat", script + "@exit /b 0\r\n");
    WriteBytes(scratch / L"failing.bat", script + "@exit /b 1\r\n");
    // GetShadowCopies takes no settings, so the dates in the listing are read with the current
    // ones. They are process-wide, and the fixture does not reset them; the last line of this test
    // does.
    TFormatSettings::SetCurrent(UsSettings());

    TVssAdminShadowCopyProvider provider;
    TVssAdminShadowCopyProvider::SetProgram(scratch / L"tool.bat");
    const TShadowCopies all = provider.GetShadowCopies();
    EXPECT_EQ(ReadBytes(scratch / L"arguments.txt"), "list shadows\r\n");
    ASSERT_EQ(all.size(), 3u);
    // A path's copies are those of its drive, whatever its case, with the path joined to each root.
    const TShadowCopies data = provider.GetShadowCopies(L"c:\\Data");
    ASSERT_EQ(data.size(), 1u);
    // Of the three copies only the one of C: matches, although the path is given in lower case,
    // and "\Data" is appended to its root.
    EXPECT_EQ(data[0].Path(), std::wstring(cRoot1) + L"\\Data");

    TCapture capture;
    TVssAdminShadowCopyProvider::SetProgram(scratch / L"failing.bat");
    // The failing script prints the same full listing, so an exit code other than 0 must discard
    // output that could have been parsed.
    EXPECT_TRUE(provider.GetShadowCopies().empty());
    bool reported = false;
    // The message is searched for in all captured lines whatever their level, since other messages
    // may be there as well.
    for (const auto& [level, line] : capture.fHandler->fLines)
        reported = reported || line.find(L"The exit code was: [1].") != std::wstring::npos;
    EXPECT_TRUE(reported);
    TFormatSettings::ResetCurrent();
}

TEST_F(TShadowCopiesTest, TheFactoryTriesClassesByPriority)
{
    // Registered out of order on purpose: the highest priority comes first, and the two classes
    // with priority 10 keep the order in which they were registered.
    TShadowCopyProviderFactory::RegisterClass(RefusingClass(L"five", L"no five"), 5);
    TShadowCopyProviderFactory::RegisterClass(RefusingClass(L"thirty", L"no thirty"), 30);
    TShadowCopyProviderFactory::RegisterClass(RefusingClass(L"ten", L"no ten"), 10);
    TShadowCopyProviderFactory::RegisterClass(RefusingClass(L"ten again", L"no ten again"), 10);
    EXPECT_EQ(TShadowCopyProviderFactory::ClassNames(),
              (std::vector<std::wstring>{L"thirty", L"ten", L"ten again", L"five"}));
    // Every class refused: the last reason is reported.
    try {
        // The classes are tried from thirty down to five, so the reason that survives is that of
        // five.
        TShadowCopyProviderFactory::CreateShadowCopyProvider(L"C:\\Data");
        FAIL() << "no provider expected";
    } catch (const EShadowCopyException& error) {
        EXPECT_EQ(error.Message(), L"no five");
    }
    // A class that lacks the interface asked for, or network paths, is passed over.
    TShadowCopyProviderFactory::RegisterClass(ListedClass(L"local", {}), 7);
    // With priority 7 the class stands behind three refusing ones, which shows that a refusal does
    // not end the search.
    EXPECT_TRUE(TShadowCopyProviderFactory::CreateShadowCopyProvider(L"C:\\Data"));
    EXPECT_THROW(TShadowCopyProviderFactory::CreateShadowCopyProvider(L"\\\\host\\share\\x"), EShadowCopyException);
    EXPECT_THROW(TShadowCopyProviderFactory::CreateShadowCopyProvider(L"C:\\Data", sciRemoteShadowCopyProvider),
                 EShadowCopyException);
}

TEST_F(TShadowCopiesTest, ARootBelongsToAPathsVolumeWhateverTheCase)
{
    // The fixture leaves no class registered, and the answer must then be a plain no instead of
    // the exception the factory throws.
    EXPECT_FALSE(TCustomShadowCopyProvider::ContainsShadowCopy(cRoot1, L"C:\\Data")) << "no provider";
    TShadowCopyProviderFactory::RegisterClass(
        ListedClass(L"listed", {{L"C:", At(2015, 10, 7, 0, 0, 0), cRoot1}, {L"D:", At(2015, 10, 7, 0, 0, 0), cRoot3}}),
        0);
    // The second root is in lower case and ends in a backslash, and still matches. The third is a
    // known root but belongs to D:, so it is refused for a path on C:. The last is in no list.
    const struct {
        const wchar_t *root, *path;
        bool contained;
    } cases[] = {
        {cRoot1, L"c:\\Data\\x.txt", true}, {L"\\\\?\\globalroot\\device\\harddiskvolumeshadowcopy1\\", L"C:\\", true},
        {cRoot3, L"C:\\Data", false},       {cRoot3, L"d:\\", true},
        {cRoot2, L"E:\\Data", false},
    };
    for (const auto& [root, path, contained] : cases)
        EXPECT_EQ(TCustomShadowCopyProvider::ContainsShadowCopy(root, path), contained) << root << " " << path;

    // The file routines map a link's target into the snapshot the link lies in.
    SetShadowCopyTest(TCustomShadowCopyProvider::ContainsShadowCopy);
    // The link lies in a snapshot of C: and points to C:, so the drive is exchanged for the
    // snapshot's root and the rest of the target is kept.
    EXPECT_EQ(ShadowCopyLinkTarget(std::wstring(cRoot1) + L"\\Users\\link", L"C:\\Data\\x"),
              std::wstring(cRoot1) + L"\\Data\\x");
    // The first root is no snapshot of D:, so a target there is left as it is, and so is the
    // target of a link outside any snapshot.
    EXPECT_EQ(ShadowCopyLinkTarget(std::wstring(cRoot1) + L"\\Users\\link", L"D:\\Data\\x"), L"D:\\Data\\x");
    EXPECT_EQ(ShadowCopyLinkTarget(L"C:\\Users\\link", L"C:\\Data\\x"), L"C:\\Data\\x");
}

TEST_F(TShadowCopiesTest, TheShellProviderListsPreviousVersionsOfOnePath)
{
    // Declared before the factory lambda that captures it by reference; all folders made in this
    // test share it.
    TFakePreviousVersions::TState state;
    SetPreviousVersionsFolderFactory([&state] { return std::make_unique<TFakePreviousVersions>(state); });
    TShadowCopyProviderFactory::RegisterClass(TShellPreviousVersionsProvider::ProviderClass(), 10);
    TShadowCopyProviderFactory::RegisterClass(ListedClass(L"fallback", {}), 0);

    // Bound but empty, and not bindable: refused with no reason, so the next class serves.
    for (const bool bindable : {true, false}) {
        // Items is still empty here, so the first round binds a folder without versions and the
        // second cannot bind at all.
        state.Bindable = bindable;
        IShadowCopyProviderRef instance;
        // Set to some text beforehand, so that an empty reason afterwards proves it was cleared.
        std::wstring reason = L"x";
        EXPECT_FALSE(TShellPreviousVersionsProvider::TryCreateInstance(L"C:\\My Data", instance, reason));
        EXPECT_EQ(reason, L"");
        // The cast succeeds only for the fallback class, which shows that the factory went past
        // the shell's class despite its higher priority.
        EXPECT_TRUE(
            dynamic_cast<TListedProvider*>(TShadowCopyProviderFactory::CreateShadowCopyProvider(L"C:\\My Data").get()));
    }
    // The path is carried in encoded form: the colon becomes %3A, the backslash %5C and the space
    // a plus sign, so "C:\My Data" reads C%3A%5CMy+Data.
    EXPECT_EQ(state.OpenedName, L"::{a3c3d402-e56c-4033-95f7-4885e80b0111},Attributes:0013=0&UNC=C%3A%5CMy+Data&"
                                L"IsLocal:000b=0&");

    state.Bindable = true;
    // From now on the folder has versions, so the shell's class accepts the path and wins over the
    // fallback.
    state.Items = {{L"\\\\localhost\\C$\\@GMT-2015.10.07-09.12.34\\My Data", At(2015, 10, 7, 9, 12, 34)},
                   {L"\\\\localhost\\C$\\@GMT-2016.12.11-11.05.00\\My Data", At(2016, 12, 11, 11, 5, 0)}};
    const IShadowCopyProviderRef provider = TShadowCopyProviderFactory::CreateShadowCopyProvider(L"C:\\My Data");
    ASSERT_TRUE(dynamic_cast<TShellPreviousVersionsProvider*>(provider.get()));
    // The second round would find nothing if the provider did not restart the walk, because the
    // folder's position stands behind the last item after the first.
    for (int round = 0; round < 2; ++round) {
        const TShadowCopies versions = provider->GetShadowCopies(L"C:\\My Data");
        ASSERT_EQ(versions.size(), 2u) << "the walk starts again each time";
        // For this provider the field holds the whole path that was asked for, not just a drive.
        EXPECT_EQ(versions[1].DriveLetter(), L"C:\\My Data");
        EXPECT_EQ(versions[1].Path(), state.Items[1].first);
        EXPECT_DOUBLE_EQ(versions[1].DateTime(), state.Items[1].second);
    }
}

TEST_F(TShadowCopiesTest, TheShellProviderAnswersForTheRootsOfAPathsVolume)
{
    // Asked for the drive root, the shell lists the versions of the whole volume: those are the snapshots' roots.
    TFakePreviousVersions::TState state;
    SetPreviousVersionsFolderFactory([&state] { return std::make_unique<TFakePreviousVersions>(state); });
    TShadowCopyProviderFactory::RegisterClass(TShellPreviousVersionsProvider::ProviderClass(), 10);
    // The item ends in a backslash while the root asked about below does not; the two must still
    // be taken as the same.
    state.Items = {{L"\\\\localhost\\C$\\@GMT-2015.10.07-09.12.34\\", At(2015, 10, 7, 9, 12, 34)}};
    EXPECT_TRUE(TCustomShadowCopyProvider::ContainsShadowCopy(L"\\\\localhost\\C$\\@GMT-2015.10.07-09.12.34",
                                                              L"C:\\Data\\x.txt"));
    EXPECT_EQ(state.OpenedName, L"::{a3c3d402-e56c-4033-95f7-4885e80b0111},Attributes:0013=0&UNC=C%3A%5C&"
                                L"IsLocal:000b=0&");
    // The root differs from the listed item in its time stamp only, so the share and drive alone
    // are not enough for a match.
    EXPECT_FALSE(TCustomShadowCopyProvider::ContainsShadowCopy(L"\\\\localhost\\C$\\@GMT-2016.12.11-11.05.00",
                                                               L"C:\\Data\\x.txt"));
}

TEST_F(TShadowCopiesTest, TheFolderNameCarriesThePathUrlEncoded)
{
    // The Ä is encoded through its two UTF-8 bytes, C3 and 84. The tilde and the percent sign are
    // escaped and the space becomes a plus, while the other punctuation in the path passes
    // unchanged.
    EXPECT_EQ(TShellPreviousVersionsProvider::PreviousVersionsParsingName(L"\\\\host\\share\\\u00C4 b!$'()*-.@_~%"),
              L"::{a3c3d402-e56c-4033-95f7-4885e80b0111},Attributes:0013=0&"
              L"UNC=%5C%5Chost%5Cshare%5C%C3%84+b!$'()*-.@_%7E%25&IsLocal:000b=0&");
}

TEST_F(TShadowCopiesTest, UnderThisSystemTheShellRefusesAndTheToolIsMissing)
{
    // The system's own services: the shell's folder cannot be bound here, and there is no "vssadmin".
    TShadowCopyProviderFactory::RegisterClass(TShellPreviousVersionsProvider::ProviderClass(), 10);
    // The lowest priority makes the tool the last resort, so getting its provider below means the
    // shell's class has refused.
    TShadowCopyProviderFactory::RegisterClass(TVssAdminShadowCopyProvider::ProviderClass(), 0);
    TFileScratch scratch;
    const IShadowCopyProviderRef provider = TShadowCopyProviderFactory::CreateShadowCopyProvider(scratch.Path());
    ASSERT_TRUE(dynamic_cast<TVssAdminShadowCopyProvider*>(provider.get()));
    // A tool that cannot be started gives an empty list and no exception, and ContainsShadowCopy
    // then answers no.
    EXPECT_TRUE(provider->GetShadowCopies(scratch.Path()).empty());
    EXPECT_FALSE(TCustomShadowCopyProvider::ContainsShadowCopy(cRoot1, scratch.Path()));

    // The restore entry points load from the system folder.
    TSystemRestorePoint::Initialize();
    EXPECT_TRUE(TSystemRestorePoint::Loaded());
    EXPECT_TRUE(TSystemRestorePoint::SetRestorePoint());
    EXPECT_TRUE(TSystemRestorePoint::RemoveRestorePoint());
    // Undoes Initialize, after which Loaded must report false again.
    TSystemRestorePoint::Finalize();
    EXPECT_FALSE(TSystemRestorePoint::Loaded());
}

} // namespace zub
