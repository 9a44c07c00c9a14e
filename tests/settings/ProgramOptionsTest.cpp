// The program's options: a first start, the way old registry settings and a portable file are found, the values
// that do not fit, and the hand-over file.
#include "settings/SettingsFixture.h"

#include "enumerators/HierarchicalObject.h"
#include "foundation/columns/ColumnSettings.h"
#include "foundation/drives/RegUtils.h"
#include "foundation/files/Files.h"
#include "options/RegistryOptionsReaderWriter.h"
#include "platform/runtime/PropertyAccess.h"

#include <filesystem>
#include <fstream>

namespace zub {

namespace {

using ProgramOptionsTest = SettingsTest;

std::string FileText(const std::wstring& pPath)
{
    std::ifstream file(std::filesystem::path(pPath), std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

} // namespace

TEST_F(ProgramOptionsTest, AFirstStartGivesTheDefaults)
{
    auto options = CreateGlobalOptions<TGlobalOptions>(nullptr);
    EXPECT_EQ(options->XMLFileName(), fUserFolder.File(L"Settings.xml"));
    // Creating the options only settles the path; nothing is written until a write is asked for.
    EXPECT_FALSE(FileExistsLong(options->XMLFileName()));
    EXPECT_EQ(options->SaveOptionsBeforeDestroy(), TSaveBeforeDestroy::sbdNever);
    EXPECT_EQ(options->DriveListPanelHeight(), 0);
    ASSERT_EQ(options->SearchDrives().Count(), 1);
    EXPECT_EQ(options->SearchDrives()[0], L"C:\\");
    EXPECT_TRUE(options->IncludeFiles());
    EXPECT_FALSE(options->IncludeFolders());
    EXPECT_TRUE(options->AutoCompleteEnabled() && options->AutoSuggestEnabled() && options->HistoryEnabled());
    EXPECT_FALSE(options->Autostart() || options->RunAsTrayIcon() || options->ShowTrayIconOnMinimizeOnly() ||
                 options->UseExcludeFilter() || options->AutoSort() || options->MinimizeOnOpen() ||
                 options->AutoCheckDrives());
    EXPECT_EQ(options->AutostartDelay(), 30);
    EXPECT_EQ(options->ActivateShortcut(), 2);
    EXPECT_EQ(options->SearchHistory().GetCount(), 0);
    EXPECT_EQ(options->SearchHistory().MaxEntries(), 15);
    EXPECT_EQ(options->SearchHistoryPatternsCount(), 15);
    EXPECT_TRUE(options->ShowBalloonTips() && options->ShowOptionsToolbar());
    EXPECT_EQ(options->Decimals(), 2);
    EXPECT_EQ(options->SizeUnit(), TSizeUnit::suAuto);
    EXPECT_EQ(options->MaximumThreads(), 8);
    EXPECT_EQ(options->ApplicationPath(), fProgramFolder.Path() + L"\\");
    EXPECT_EQ(options->ChartColor().Count(), 31);
    EXPECT_EQ(options->ExcludePatterns().Count(), 2);
    // Only the exclude patterns are asked for, and they come joined by a semicolon and a space.
    EXPECT_EQ(options->ExcludePatterns().ToString(true, {}, {TPatternType::ptyExclude}),
              L"*\\$Recycle.Bin*; *\\System Volume Information*");
    // The getter refills the defaults at every call, without doubling them.
    options->DefaultExcludePatterns();
    EXPECT_EQ(options->DefaultExcludePatterns().Count(), 2);
}

TEST_F(ProgramOptionsTest, SettingsFoundOnlyInTheRegistryEndUpInSettingsXml)
{
    const std::wstring path = TZubGlobalOptions::GetDefaultRegPath();
    // The second round repeats the test with the key where 32-bit programs' settings land on
    // 64-bit Windows. substr(9) drops the nine characters of "Software\", so "Software\X" becomes
    // "Software\Wow6432Node\X". This relies on the default path starting with exactly that prefix.
    for (const std::wstring& stored : {path, L"Software\\Wow6432Node\\" + path.substr(9)}) {
        SCOPED_TRACE(stored);
        {
            TRegistryOptionsReaderWriter old(false, HKEY_CURRENT_USER, stored, {});
            old.WriteInteger(L"AutostartDelay", 45);
            old.WriteBool(L"IncludeFolders", true);
            old.WriteInteger(L"Decimals", 3);
        }
        {
            auto options = CreateGlobalOptions<TGlobalOptions>(nullptr);
            EXPECT_TRUE(options->FallbackToRegistry());
            EXPECT_EQ(options->AutostartDelay(), 45);
            EXPECT_TRUE(options->IncludeFolders());
            EXPECT_EQ(options->Decimals(), 3);
            // No explicit WriteOptions here: having been read from the registry is enough for the
            // options to want saving, which is how old settings move into the file.
            EXPECT_TRUE(options->WriteOptionsIfIntended());
        }
        // With the registry key gone, the values read further down can come only from
        // Settings.xml.
        TRegistry().DeleteKey(L"\\" + stored);
        const std::string xml = FileText(fUserFolder.File(L"Settings.xml"));
        EXPECT_NE(xml.find("<AutostartDelay>45</AutostartDelay>"), std::string::npos) << xml;
        // The file has to hold the complete options, including the sections that the registry key
        // never contained.
        EXPECT_NE(xml.find("Type=\"TGlobalOptions\""), std::string::npos);
        EXPECT_NE(xml.find("<SearchDrives"), std::string::npos);
        EXPECT_NE(xml.find("<ExcludePatterns"), std::string::npos);
        EXPECT_NE(xml.find("<DoNotAskAgainList"), std::string::npos);
        EXPECT_NE(xml.find("<CheckForUpdateOptions"), std::string::npos);
        auto again = CreateGlobalOptions<TGlobalOptions>(nullptr);
        EXPECT_FALSE(again->FallbackToRegistry());
        EXPECT_EQ(again->AutostartDelay(), 45);
        EXPECT_EQ(again->Decimals(), 3);
        EXPECT_EQ(again->ExcludePatterns().Count(), 2);
        ASSERT_EQ(again->SearchDrives().Count(), 1);
        EXPECT_EQ(again->SearchDrives()[0], L"C:\\");
        // Without this the second round would find the file of the first and never look in the
        // registry.
        DeleteFileW(fUserFolder.File(L"Settings.xml").c_str());
    }
}

TEST_F(ProgramOptionsTest, AFileBesideTheProgramWins)
{
    // The same file name is written to both folders with different delays, so the 77 read at the
    // end tells which file was used. The second round starts from the user's file, whose history
    // already has the pattern; the single entry found later shows that adding it again does not
    // double it.
    for (const auto& [file, delay] :
         {std::pair{fUserFolder.File(L"Settings.xml"), 11}, std::pair{fProgramFolder.File(L"Settings.xml"), 77}}) {
        auto options = CreateGlobalOptions<TGlobalOptions>(nullptr);
        options->SetXMLFileName(file);
        options->SetAutostartDelay(delay);
        options->SearchHistory().Add(L"report*.docx");
        options->WriteOptions();
    }
    auto options = CreateGlobalOptions<TGlobalOptions>(nullptr);
    EXPECT_EQ(options->XMLFileName(), fProgramFolder.File(L"Settings.xml"));
    EXPECT_EQ(options->AutostartDelay(), 77);
    EXPECT_EQ(options->SearchHistory().Entries(), std::vector<std::wstring>{L"report*.docx"});
    // The hand-over file follows the settings: with a Settings.xml beside the program, its path
    // lies in the program folder and no longer in the user's.
    EXPECT_EQ(TGlobalOptions::GetParameterFilePath(L"parameters"), fProgramFolder.File(L"parameters"));
}

TEST_F(ProgramOptionsTest, StoredValuesOutsideTheirTypeKeepTheCurrentValueAndReachTheHandler)
{
    const struct {
        const wchar_t* name;
        int32_t value;
    } cases[] = {
        {L"SizeUnit", 6}, // suDefault is no unit to show sizes in
        {L"SizeUnit", 99}, {L"Decimals", 19}, {L"Decimals", -1}, {L"DateTimeFormat", 5},
    };
    // Each case gets new options, so the values compared below are the defaults and not leftovers
    // of an earlier case.
    for (const auto& [name, value] : cases) {
        auto options = CreateGlobalOptions<TGlobalOptions>(nullptr);
        TMemoryOptionsStore store;
        std::vector<std::wstring> reported;
        // The handler collects the names. Comparing the whole list shows that the bad value was
        // reported exactly once and that nothing else in the store was.
        store.SetOnConvertException([&](IOptionsReaderWriter&, std::wstring_view pName, const std::exception&) {
            reported.emplace_back(pName);
        });
        store.WriteInteger(name, value);
        // A value that does not fit must not end the reading with an exception; the property
        // simply keeps what it had.
        options->ReadProperties(store, {});
        EXPECT_EQ(reported, std::vector<std::wstring>{name}) << name << " " << value;
        EXPECT_EQ(options->SizeUnit(), TSizeUnit::suAuto);
        EXPECT_EQ(options->Decimals(), 2);
        EXPECT_EQ(options->DateTimeFormat(), TDateFormat::dfDate);
    }
}

TEST_F(ProgramOptionsTest, TheStoredDateFormatReachesTheDateTextsOfTheResults)
{
    // ResultDateFormat is shared state outside the options object. Ending with dfDate leaves it at
    // the default.
    for (const TDateFormat format : {TDateFormat::dfDateTimeISO, TDateFormat::dfTimeShort, TDateFormat::dfDate}) {
        auto options = CreateGlobalOptions<TGlobalOptions>(nullptr);
        TMemoryOptionsStore store;
        store.WriteInteger(L"DateTimeFormat", static_cast<int32_t>(format));
        options->ReadProperties(store, {});
        EXPECT_EQ(ResultDateFormat(), format) << static_cast<int>(format);
    }
}

TEST_F(ProgramOptionsTest, AResetShowsTheResultsInTheDefaultDateFormatByTheTimeItIsTold)
{
    auto options = CreateGlobalOptions<TGlobalOptions>(nullptr);
    options->SetDateTimeFormat(TDateFormat::dfDateTimeISO);
    // Makes sure the format really differs from the default first, as the reset would otherwise
    // prove nothing.
    ASSERT_EQ(ResultDateFormat(), TDateFormat::dfDateTimeISO);
    std::vector<TDateFormat> told;
    // Installed after the format was set, so only the reset is recorded. The handler notes the
    // shared format at the moment of the call: a reset that notified first and updated the format
    // afterwards would record dfDateTimeISO.
    options->SetOnChange([&told](TZubGlobalOptions&) { told.push_back(ResultDateFormat()); });
    options->ResetToFactorySettings();
    EXPECT_EQ(options->DateTimeFormat(), TDateFormat::dfDate);
    EXPECT_EQ(ResultDateFormat(), TDateFormat::dfDate);
    EXPECT_EQ(told, std::vector<TDateFormat>{TDateFormat::dfDate}) << "told once, with the format in place";
}

TEST_F(ProgramOptionsTest, EveryMediumStartsFromTheDisplaysSizeFormat)
{
    TGlobalOptions& options = TGlobalOptions::GetInstance();
    options.SetDecimals(0);
    // Created once and kept through the changes below. Its decimals go from 0 to 7 without being
    // touched, so the size format is looked up in the program's options at each call and not
    // copied at construction.
    const TMediaSettings excel(TMediaType::cmExcel);
    EXPECT_EQ(excel.SizeFormat().Decimals, 0);
    options.SetDecimals(7);
    EXPECT_EQ(excel.SizeFormat().Decimals, 7);
    // The reference taken above is dead from here on. Without an instance the media settings fall
    // back to a default TSizeFormat.
    TGlobalOptions::FreeInstance();
    EXPECT_EQ(excel.SizeFormat().Decimals, TSizeFormat().Decimals);
}

TEST_F(ProgramOptionsTest, AssignCopiesTheUpdateCheckStateAndReachesTheCountsByName)
{
    auto source = CreateGlobalOptions<TGlobalOptions>(nullptr);
    auto target = CreateGlobalOptions<TGlobalOptions>(nullptr);
    source->CheckForUpdateOptions()->SetLatestOnlineVersion(2.5);
    source->CheckForUpdateOptions()->SetCheckForUpdatesAutomatically(false);
    // The update check state belongs to a nested object, so this checks that Assign carries over
    // its contents too.
    target->Assign(*source);
    EXPECT_EQ(target->CheckForUpdateOptions()->LatestOnlineVersion(), 2.5);
    EXPECT_FALSE(target->CheckForUpdateOptions()->CheckForUpdatesAutomatically());
    // By name, an enumeration comes as its text.
    target->SetMessageLevel(TMessageLevel::mlWarning);
    EXPECT_EQ(target->GetProperty(L"MessageLevel").Kind(), TTypeKind::tkString);
    EXPECT_EQ(target->GetProperty(L"MessageLevel").AsString(), L"mlWarning");
    EXPECT_EQ(target->GetProperty(L"Decimals").AsInt64(), target->Decimals());
    const TPropertyInfo* counts = FindProperty(target->ClassType(), L"ItemAmount");
    ASSERT_NE(counts, nullptr);
    // Addresses are compared: the property table must lead to the counts object of this very
    // target, not to a copy.
    EXPECT_EQ(counts->GetObject(*target), &target->ItemAmount());
}

TEST_F(ProgramOptionsTest, TheHandOverFileIsReadOnce)
{
    const std::wstring file = TGlobalOptions::GetParameterFilePath(L"parameters");
    EXPECT_EQ(file, fUserFolder.File(L"parameters"));
    {
        std::ofstream out(std::filesystem::path(file), std::ios::binary);
        out << "/LIMITTODIR \"C:\\\"\r\n/TRAY\r\n";
    }
    // The line break inside the text stays while the one at its end is cut off. Passing true
    // removes the file after reading, so a later start cannot pick up the same parameters again.
    EXPECT_EQ(TGlobalOptions::GetCommandLine(L"parameters", true), L"/LIMITTODIR \"C:\\\"\r\n/TRAY");
    EXPECT_FALSE(FileExistsLong(file));
    // With the file gone, the same call falls back to the command line of the running process.
    EXPECT_EQ(TGlobalOptions::GetCommandLine(L"parameters", true), std::wstring(GetCommandLineW()));
}

TEST_F(ProgramOptionsTest, NestedNoAsyncRestoresTheBackgroundColumnsOnlyAtTheLastEnd)
{
    auto options = CreateGlobalOptions<TGlobalOptions>(nullptr);
    const TViewTypes background{TViewType::vt_Size, TViewType::vt_Files};
    // The background columns are set outside the options object, which has to remember them while
    // they are switched off.
    SetAsynchronCalculatedViewTypes(background);
    // An end without a begin throws and leaves the state alone: background work is still allowed
    // afterwards, and the pairs below count correctly.
    EXPECT_THROW(options->EndNoAsync(), ERangeError);
    EXPECT_TRUE(options->AsyncAllowed());
    // Two begins need two ends. The columns are emptied while any begin is open, so after the
    // first end one is left and the set stays empty; the second end brings back both columns.
    options->BeginNoAsync();
    options->BeginNoAsync();
    EXPECT_FALSE(options->AsyncAllowed());
    EXPECT_TRUE(AsynchronCalculatedViewTypes().IsEmpty());
    options->EndNoAsync();
    EXPECT_TRUE(AsynchronCalculatedViewTypes().IsEmpty());
    options->EndNoAsync();
    EXPECT_TRUE(options->AsyncAllowed());
    EXPECT_EQ(AsynchronCalculatedViewTypes(), background);
    // The set outlives the options, so it is cleared for the tests that follow.
    SetAsynchronCalculatedViewTypes({});
}

TEST_F(ProgramOptionsTest, ThePercentageBaseAndTheChartPageFollowTheirRules)
{
    auto options = CreateGlobalOptions<TGlobalOptions>(nullptr);
    options->SetViewType(TViewType::vt_Files);
    EXPECT_EQ(options->DefaultViewTypeForPercent(), TViewType::vt_Files);
    // A name is no amount to take a percentage of, so the size steps in, whereas the file count
    // before it was kept as its own base.
    options->SetViewType(TViewType::vt_Name);
    EXPECT_EQ(options->DefaultViewTypeForPercent(), TViewType::vt_Size);
    options->SetChartType(TChartType::ctTreemap);
    // The history chart does not replace the type remembered for the chart page, which stays at
    // the treemap chosen before it.
    options->SetChartType(TChartType::ctHistory);
    EXPECT_EQ(options->ChartTypeOnChartPage(), TChartType::ctTreemap);
    // Values outside 1 to 32 are moved to the nearest limit and not refused: 0 becomes 1 and 100
    // becomes 32.
    options->SetMaximumThreads(0);
    EXPECT_EQ(options->MaximumThreads(), 1);
    options->SetMaximumThreads(100);
    EXPECT_EQ(options->MaximumThreads(), 32);
}

} // namespace zub
