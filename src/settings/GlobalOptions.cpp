/*
 * Keeps one options object for the whole program, gives it its defaults, reads and writes it, and
 * manages the auto-start value and the clean-up at uninstall. GetInstance makes the object on
 * first use and then ties the media's size format to it; FreeInstance undoes both in reverse
 * order. Simple values pass through the property table, while the lists and item counts go through
 * ReadProperties and WriteProperties into sections of their own. InitializeDefaults must have run
 * before either of these, since it creates the exclude patterns they use.
 */
#include "settings/GlobalOptions.h"

#include "foundation/core/ApplicationInfo.h"
#include "foundation/core/OsFlags.h"
#include "foundation/drives/RegUtils.h"
#include "foundation/files/Files.h"
#include "options/OptionsEnvironment.h"
#include "options/SectionScope.h"
#include "options/Serializer.h"
#include "platform/runtime/CommandLine.h"
#include "platform/runtime/StringList.h"

namespace zub {

namespace {

// These section names serve both ReadProperties and WriteProperties. After a change of name, a
// list saved under the old one is passed over and keeps its defaults.
constexpr std::wstring_view cExcludePatterns = L"ExcludePatterns";
constexpr std::wstring_view cSearchDrives = L"SearchDrives";
constexpr std::wstring_view cSearchHistory = L"SearchHistory";
constexpr std::wstring_view cItemAmount = L"ItemAmount";
constexpr std::wstring_view cRecycleBin = L"*\\$Recycle.Bin*";
constexpr std::wstring_view cRecycler = L"*\\RECYCL*";
constexpr std::wstring_view cSystemVolumeInformation = L"\"*\\System Volume Information*\"";
constexpr std::wstring_view cDefaultSearchDrive = L"C:\\";

TGlobalOptionsPtr<TGlobalOptions>& Singleton()
{
    static TGlobalOptionsPtr<TGlobalOptions> cInstance;
    return cInstance;
}

std::function<void()>& ElevationTaskRemoval()
{
    static std::function<void()> cRemove;
    return cRemove;
}

// cRunKey ends in "\", so the title becomes the last part of the path and names the value.
// Creation and deletion both build the path here and so reach the same value.
std::wstring RunValuePath()
{
    return std::wstring(TGlobalOptions::cRunKey) + ApplicationTitle();
}

} // namespace

// The exclude patterns are still null after construction; InitializeDefaults makes them, so
// ExcludePatterns must not be called before it.
TGlobalOptions::TGlobalOptions(void* pOwner)
    : TZUBDiskSpaceGlobalOptions(pOwner, TSaveBeforeDestroy::sbdNever, true, cSettingsFileName, 0, true)
{
    SetXMLFileName(cSettingsFileName);
    fSearchDrives = std::make_unique<TZubPathList>();
    if (!fItemAmount)
        fItemAmount = std::make_unique<TFileCountDictionary>();
    fSearchHistoryPatternsCount = cSearchHistoryEntries;
    fSearchHistory = std::make_unique<TRecentlyUsedStrings>(cSearchHistoryEntries);
}

const TPropertyTable& TGlobalOptions::Properties()
{
    using T = TGlobalOptions;
    // A new simple option needs its field, its default in InitializeDefaults and a row here;
    // without the row it is not stored with the others.
    static const TPropertyTable table{
        Property<&T::DriveListPanelHeight, &T::SetDriveListPanelHeight>(L"DriveListPanelHeight"),
        Property<&T::IncludeFiles, &T::SetIncludeFiles>(L"IncludeFiles"),
        Property<&T::IncludeFolders, &T::SetIncludeFolders>(L"IncludeFolders"),
        Property<&T::AutoCompleteEnabled, &T::SetAutoCompleteEnabled>(L"AutoCompleteEnabled"),
        Property<&T::AutoSuggestEnabled, &T::SetAutoSuggestEnabled>(L"AutoSuggestEnabled"),
        Property<&T::HistoryEnabled, &T::SetHistoryEnabled>(L"HistoryEnabled"),
        Property<&T::Autostart, &T::SetAutostart>(L"Autostart"),
        Property<&T::AutostartDelay, &T::SetAutostartDelay>(L"AutostartDelay"),
        Property<&T::RunAsTrayIcon, &T::SetRunAsTrayIcon>(L"RunAsTrayIcon"),
        Property<&T::ShowTrayIconOnMinimizeOnly, &T::SetShowTrayIconOnMinimizeOnly>(L"ShowTrayIconOnMinimizeOnly"),
        Property<&T::UseExcludeFilter, &T::SetUseExcludeFilter>(L"UseExcludeFilter"),
        Property<&T::AutoSort, &T::SetAutoSort>(L"AutoSort"),
        Property<&T::MinimizeOnOpen, &T::SetMinimizeOnOpen>(L"MinimizeOnOpen"),
        Property<&T::AutoCheckDrives, &T::SetAutoCheckDrives>(L"AutoCheckDrives"),
        Property<&T::ActivateShortcut, &T::SetActivateShortcut>(L"ActivateShortcut"),
        Property<&T::SearchHistoryPatternsCount, &T::SetSearchHistoryPatternsCount>(L"SearchHistoryPatternsCount"),
        Property<&T::ShowBalloonTips, &T::SetShowBalloonTips>(L"ShowBalloonTips"),
        Property<&T::ShowOptionsToolbar, &T::SetShowOptionsToolbar>(L"ShowOptionsToolbar"),
        // Copied and reached by name like the others; WriteProperties stores the counts in their own section, as it
        // does the pattern lists, search drives and history, which are no persistent objects.
        Property<&T::ItemAmount>(L"ItemAmount").NotStored(),
    };
    return table;
}

TGlobalOptions& TGlobalOptions::GetInstance()
{
    auto& instance = Singleton();
    if (!instance) {
        instance = CreateGlobalOptions<TGlobalOptions>(nullptr);
        // Every medium's size format starts from the display options of the program's options.
        SetMediaDisplaySizeFormat([] {
            // Looks the options up at each call instead of holding a pointer, and falls back to a
            // plain TSizeFormat when there are none.
            const TZUBDiskSpaceGlobalOptions* options = TZUBDiskSpaceGlobalOptions::Instance();
            return options ? options->SizeFormat() : TSizeFormat();
        });
    }
    return *instance;
}

void TGlobalOptions::FreeInstance() noexcept
{
    // The callback goes first, so that no medium can ask for the options while they are being
    // destroyed.
    SetMediaDisplaySizeFormat(nullptr);
    Singleton().reset();
}

void TGlobalOptions::InitializeDefaults()
{
    TZUBDiskSpaceGlobalOptions::InitializeDefaults();
    fExcludePatterns = std::make_unique<TExcludePatternList>(true, TPatternType::ptyInclude);
    fDefaultExcludePatterns = std::make_unique<TExcludePatternList>(true, TPatternType::ptyInclude);
    fExcludePatterns->Assign(DefaultExcludePatterns(), false);
    if (!fSearchDrives)
        fSearchDrives = std::make_unique<TZubPathList>();
    // Adds to whatever the list holds. It is new at this point, made by the constructor or just
    // above after FreeOwnedObjects dropped it; a list kept through a factory reset would still
    // hold the user's drives.
    fSearchDrives->Add(cDefaultSearchDrive);
    if (!fSearchHistory)
        fSearchHistory = std::make_unique<TRecentlyUsedStrings>(cSearchHistoryEntries);
    if (!fItemAmount)
        fItemAmount = std::make_unique<TFileCountDictionary>();
    fDriveListHeight = 0;
    fIncludeFiles = true;
    fIncludeFolders = false;
    fIsAutoCompleteEnabled = fIsAutoSuggestEnabled = fIsHistoryEnabled = true;
    fAutostart = false;
    fAutoStartDelay = 30;
    fRunAsTrayIcon = fShowTrayIconOnMinimizeOnly = fUseExcludeFilter = false;
    fAutoSort = fMinimizeOnOpen = fAutoCheckDrives = false;
    fKeyboardShortcut = 2;
    fSearchHistoryPatternsCount = cSearchHistoryEntries;
    fShowBalloonTips = fShowOptionsToolbar = true;
    // Comes after the inherited defaults so that 2 has the last word over the base's own number of
    // decimals, whose field starts at 1.
    SetDecimals(2);
}

void TGlobalOptions::FreeOwnedObjects()
{
    // The lists go with the options, but a factory reset refills them at once: they are made afresh there.
    fSearchDrives.reset();
    TZUBDiskSpaceGlobalOptions::FreeOwnedObjects();
}

TExcludePatternList& TGlobalOptions::DefaultExcludePatterns()
{
    if (!fDefaultExcludePatterns)
        fDefaultExcludePatterns = std::make_unique<TExcludePatternList>(true, TPatternType::ptyInclude);
    TStringList lines;
    // The recycle bin's folder has another name since Vista. The older pattern covers both
    // "RECYCLER" and "RECYCLED".
    lines.Add(IsVistaOrHigher() ? cRecycleBin : cRecycler);
    lines.Add(cSystemVolumeInformation);
    fDefaultExcludePatterns->AddStrings(lines, TPatternType::ptyExclude);
    return *fDefaultExcludePatterns;
}

void TGlobalOptions::ReadProperties(IOptionsReaderWriter& pReader, std::wstring_view pPrefix)
{
    TZUBDiskSpaceGlobalOptions::ReadProperties(pReader, pPrefix);
    const TSectionScope section(pReader, pPrefix, false);
    // Without the section the values set earlier stay as they are. The same holds for each list
    // below, which is read only if its own section exists.
    if (!section)
        return;
    if (pReader.SectionExists(cExcludePatterns))
        fExcludePatterns->ReadProperties(pReader, cExcludePatterns);
    if (pReader.SectionExists(cSearchDrives))
        zub::ReadOptions(*fSearchDrives, pReader, cSearchDrives);
    if (pReader.SectionExists(cSearchHistory))
        fSearchHistory->ReadProperties(pReader, cSearchHistory);
    if (pReader.SectionExists(cItemAmount))
        fItemAmount->ReadProperties(pReader, cItemAmount);
}

void TGlobalOptions::WriteProperties(IOptionsReaderWriter& pWriter, std::wstring_view pPrefix)
{
    TZUBDiskSpaceGlobalOptions::WriteProperties(pWriter, pPrefix);
    const TSectionScope section(pWriter, pPrefix, true);
    // The four objects are used without a null check, so writing must not follow FreeOwnedObjects,
    // which leaves the search drives null.
    fExcludePatterns->WriteProperties(pWriter, cExcludePatterns);
    zub::WriteOptions(*fSearchDrives, pWriter, cSearchDrives);
    fSearchHistory->WriteProperties(pWriter, cSearchHistory);
    fItemAmount->WriteProperties(pWriter, cItemAmount);
}

std::wstring TGlobalOptions::GetParameterFilePath(std::wstring_view pFileName)
{
    const std::wstring programFolder = OptionsProgramFolder() + L'\\';
    // The test is for "Settings.xml" whatever pFileName is, which keeps the program's files
    // together: with the settings beside the executable, "a.txt" is placed there too, even if no
    // such file exists yet.
    if (FileExistsLong(programFolder + std::wstring(cSettingsFileName)))
        return programFolder + std::wstring(pFileName);
    return OptionsUserFolder() + std::wstring(pFileName);
}

std::wstring TGlobalOptions::GetCommandLine(std::wstring_view pFileName, bool pDeleteAfterRead)
{
    const std::wstring path = GetParameterFilePath(pFileName);
    if (!FileExistsLong(path))
        return GetCommandLineW();
    TStringList lines;
    lines.SetText(ReadTextFile(path));
    std::wstring text;
    // Line breaks go between lines only: three lines give two breaks and none at the end.
    for (int i = 0; i < lines.Count(); ++i) {
        if (i > 0)
            text += L"\r\n";
        text += lines[i];
    }
    if (pDeleteAfterRead)
        DeleteFileLong(path, false);
    return text;
}

void TGlobalOptions::CreateAutoStartRegKey()
{
    // The quotes keep a path with spaces in one piece, apart from the "/tray" argument.
    // SetAutostart merely stores the flag and leaves this value alone.
    TRegUtils::SetKeyString(RunValuePath(), L"\"" + ParamStr(0) + L"\" /tray", UserRegistryRoot());
}

void TGlobalOptions::DeleteAutoStartRegKey()
{
    TRegUtils::DeleteKey(RunValuePath(), UserRegistryRoot());
}

void TGlobalOptions::SetElevationTaskRemoval(std::function<void()> pRemove)
{
    ElevationTaskRemoval() = std::move(pRemove);
}

void TGlobalOptions::ProcessUninstall()
{
    DeleteAutoStartRegKey();
    SetExplorerContextMenuEntry(false, cStartEntry, {}, {}, {}, false);
    SetExplorerContextMenuEntry(false, cSearchFolderEntry, {}, {}, {}, false);
    // Calling an empty std::function throws, so the removal is tested before it runs.
    if (IsVistaOrHigher() && ElevationTaskRemoval())
        ElevationTaskRemoval()();
}

} // namespace zub
