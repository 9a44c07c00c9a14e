// The program's own options and the singleton through which every part of the program reads its settings: the
// search drives and exclude patterns, what a search includes, the history, tray, auto-start and hot-key choices,
// the panel height, and the last item count per drive. They live in "Settings.xml".
#pragma once

#include "foundation/files/PathList.h"
#include "ntfs/index/FileCountDictionary.h"
#include "ntfs/patterns/PatternList.h"
#include "settings/DiskSpaceGlobalOptions.h"

#include <functional>
#include <memory>

namespace zub {

/// Main thread only. Never written implicitly: the main window writes them through WriteOptionsIfIntended.
class TGlobalOptions : public TZUBDiskSpaceGlobalOptions {
    ZUB_PERSISTENT(TGlobalOptions, TZUBDiskSpaceGlobalOptions)
public:
    static constexpr std::wstring_view cSettingsFileName = L"Settings.xml";
    static constexpr std::wstring_view cRunKey = L"\\Software\\Microsoft\\Windows\\CurrentVersion\\Run\\";
    static constexpr std::wstring_view cStartEntry = L"Brisklocate1";
    static constexpr std::wstring_view cSearchFolderEntry = L"Brisklocate2";
    static constexpr int cSearchHistoryEntries = 15;

    /// (pOwner, sbdNever, XML, "Settings.xml", 0 backups, read after creation).
    explicit TGlobalOptions(void* pOwner = nullptr);
    static const TPropertyTable& Properties();

    /// The singleton, made on the first call; it is also the options base's Instance.
    static TGlobalOptions& GetInstance();
    /// Frees the singleton (program end); pending single values are flushed, the whole is not written.
    static void FreeInstance() noexcept;

    /// Beside the executable when "Settings.xml" is there, else in the user's folder for the program.
    static std::wstring GetParameterFilePath(std::wstring_view pFileName);
    /// The hand-over file's text (deleted after reading with pDeleteAfterRead), else the process's command line.
    static std::wstring GetCommandLine(std::wstring_view pFileName, bool pDeleteAfterRead);
    /// The current user's Run value, named after the application: the quoted executable and " /tray".
    static void CreateAutoStartRegKey();
    static void DeleteAutoStartRegKey();
    /// Removes the auto-start value, both Explorer entries and the elevation task.
    static void ProcessUninstall();
    /// Deletes the elevation task of the program; installed at start-up by the task helper (until then nothing).
    static void SetElevationTaskRemoval(std::function<void()> pRemove);

    /// The defaults, refilled at every call.
    TExcludePatternList& DefaultExcludePatterns();
    TExcludePatternList& ExcludePatterns() const noexcept { return *fExcludePatterns; }
    TZubPathList& SearchDrives() const noexcept { return *fSearchDrives; }
    TRecentlyUsedStrings& SearchHistory() const noexcept { return *fSearchHistory; }
    /// The item count of each drive's last fill, for progress estimates; the collection of images writes it.
    TFileCountDictionary& ItemAmount() const noexcept { return *fItemAmount; }

    int32_t DriveListPanelHeight() const noexcept { return fDriveListHeight; }
    void SetDriveListPanelHeight(int32_t pValue) noexcept { fDriveListHeight = pValue; }
    bool IncludeFiles() const noexcept { return fIncludeFiles; }
    void SetIncludeFiles(bool pValue) noexcept { fIncludeFiles = pValue; }
    bool IncludeFolders() const noexcept { return fIncludeFolders; }
    void SetIncludeFolders(bool pValue) noexcept { fIncludeFolders = pValue; }
    bool AutoCompleteEnabled() const noexcept { return fIsAutoCompleteEnabled; }
    void SetAutoCompleteEnabled(bool pValue) noexcept { fIsAutoCompleteEnabled = pValue; }
    bool AutoSuggestEnabled() const noexcept { return fIsAutoSuggestEnabled; }
    void SetAutoSuggestEnabled(bool pValue) noexcept { fIsAutoSuggestEnabled = pValue; }
    bool HistoryEnabled() const noexcept { return fIsHistoryEnabled; }
    void SetHistoryEnabled(bool pValue) noexcept { fIsHistoryEnabled = pValue; }
    bool Autostart() const noexcept { return fAutostart; }
    void SetAutostart(bool pValue) noexcept { fAutostart = pValue; }
    /// Seconds.
    int32_t AutostartDelay() const noexcept { return fAutoStartDelay; }
    void SetAutostartDelay(int32_t pValue) noexcept { fAutoStartDelay = pValue; }
    bool RunAsTrayIcon() const noexcept { return fRunAsTrayIcon; }
    void SetRunAsTrayIcon(bool pValue) noexcept { fRunAsTrayIcon = pValue; }
    bool ShowTrayIconOnMinimizeOnly() const noexcept { return fShowTrayIconOnMinimizeOnly; }
    void SetShowTrayIconOnMinimizeOnly(bool pValue) noexcept { fShowTrayIconOnMinimizeOnly = pValue; }
    bool UseExcludeFilter() const noexcept { return fUseExcludeFilter; }
    void SetUseExcludeFilter(bool pValue) noexcept { fUseExcludeFilter = pValue; }
    bool AutoSort() const noexcept { return fAutoSort; }
    void SetAutoSort(bool pValue) noexcept { fAutoSort = pValue; }
    bool MinimizeOnOpen() const noexcept { return fMinimizeOnOpen; }
    void SetMinimizeOnOpen(bool pValue) noexcept { fMinimizeOnOpen = pValue; }
    bool AutoCheckDrives() const noexcept { return fAutoCheckDrives; }
    void SetAutoCheckDrives(bool pValue) noexcept { fAutoCheckDrives = pValue; }
    /// The index of the main window's hot-key choice.
    int32_t ActivateShortcut() const noexcept { return fKeyboardShortcut; }
    void SetActivateShortcut(int32_t pValue) noexcept { fKeyboardShortcut = pValue; }
    int32_t SearchHistoryPatternsCount() const noexcept { return fSearchHistoryPatternsCount; }
    void SetSearchHistoryPatternsCount(int32_t pValue) noexcept { fSearchHistoryPatternsCount = pValue; }
    bool ShowBalloonTips() const noexcept { return fShowBalloonTips; }
    void SetShowBalloonTips(bool pValue) noexcept { fShowBalloonTips = pValue; }
    bool ShowOptionsToolbar() const noexcept { return fShowOptionsToolbar; }
    void SetShowOptionsToolbar(bool pValue) noexcept { fShowOptionsToolbar = pValue; }

    /// The inherited content, then the sections of the lists.
    void ReadProperties(IOptionsReaderWriter& pReader, std::wstring_view pPrefix) override;
    void WriteProperties(IOptionsReaderWriter& pWriter, std::wstring_view pPrefix) override;

protected:
    void InitializeDefaults() override;
    void FreeOwnedObjects() override;

private:
    int32_t fDriveListHeight = 0;
    std::unique_ptr<TExcludePatternList> fDefaultExcludePatterns;
    std::unique_ptr<TExcludePatternList> fExcludePatterns;
    bool fIncludeFiles = true;
    bool fIncludeFolders = false;
    bool fIsAutoCompleteEnabled = true;
    bool fIsAutoSuggestEnabled = true;
    bool fIsHistoryEnabled = true;
    bool fRunAsTrayIcon = false;
    bool fShowTrayIconOnMinimizeOnly = false;
    bool fShowOptionsToolbar = true;
    std::unique_ptr<TZubPathList> fSearchDrives;
    bool fUseExcludeFilter = false;
    bool fAutoSort = false;
    bool fMinimizeOnOpen = false;
    bool fAutoCheckDrives = false;
    int32_t fKeyboardShortcut = 2;
    std::unique_ptr<TFileCountDictionary> fItemAmount;
    bool fAutostart = false;
    int32_t fAutoStartDelay = 30;
    std::unique_ptr<TRecentlyUsedStrings> fSearchHistory;
    int32_t fSearchHistoryPatternsCount = cSearchHistoryEntries;
    bool fShowBalloonTips = true;
};

} // namespace zub
