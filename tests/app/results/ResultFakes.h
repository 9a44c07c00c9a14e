// What the result list's tests share: a volume image that knows only its folder paths, a finished search item with
// given matches, and a shell whose files are a set of paths.
#pragma once

#include "app/results/ResultOptions.h"
#include "app/results/ResultShell.h"
#include "ntfs/index/MftImage.h"
#include "ntfs/search/SearchWorkItem.h"

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace zub::test {

/// Folder paths by record number; every other question gets a neutral answer.
class TPathImage final : public IMftImage {
public:
    std::map<int64_t, std::wstring> Folders;
    std::wstring Drive = L"N:\\";
    mutable int PathRequests = 0;

    bool AddFolder(int64_t) override { return false; }
    bool AddFile(int64_t) override { return false; }
    int GetTotalItemCount() const override { return 0; }
    TFolderDictionary* GetFolders() const override { return nullptr; }
    TFileDictionary* GetFiles() const override { return nullptr; }
    uint32_t GetLastErrorCode() const override { return 0; }
    const std::wstring& GetDriveName() const override { return Drive; }
    void SetOnAfterFill(TAfterMftImageFillEvent) override {}
    void SetTotalItemCount(int) override {}
    void SetState(TStorageState) override {}
    TStorageState GetState() const override { return TStorageState::ssFilled; }
    void SetProcessFileChangeMonitorEvents(bool) override {}
    bool GetProcessFileChangeMonitorEvents() const override { return true; }
    TFileChangeMonitorList& GetFileChangeMonitorList() override { return fChanges; }
    void Fill(const ITerminate*) override {}
    bool GetFileInformation(std::wstring_view, TZUBByHandleFileInformation&) override { return false; }
    std::wstring GetFullPath(int64_t pParent, std::wstring_view pName) const override
    {
        const std::wstring path = GetPath(pParent);
        return path.empty() ? path : path + std::wstring(pName);
    }
    std::wstring GetPath(int64_t pParent) const override
    {
        ++PathRequests;
        const auto found = Folders.find(pParent);
        return found == Folders.end() ? std::wstring() : found->second;
    }
    bool RenameFileEntry(int64_t, std::u16string_view, std::u16string_view) override { return false; }
    bool RenameFolderEntry(int64_t, std::u16string_view, std::u16string_view) override { return false; }
    bool RemoveFileEntry(int64_t, std::u16string_view) override { return false; }
    bool RemoveFolderEntry(int64_t) override { return false; }
    int GetFillProgressPercentage() override { return 100; }
    TImageReadLock LockForReading() const override { return TImageReadLock(fLock); }
    TFolderRenameHistory& FolderRenames() override { return fRenames; }

private:
    TFileChangeMonitorList fChanges;
    mutable TImageLock fLock;
    TFolderRenameHistory fRenames;
};

/// An item of a finished search with the given matches.
class TFinishedSearch final : public ISearchMftImageWorkItem {
public:
    TFinishedSearch(IMftImageRef pImage, std::vector<TMftItemData> pResults, int pExcluded = 0)
        : fImage(std::move(pImage)), fResults(std::move(pResults)), fExcluded(pExcluded)
    {
    }
    void SetState(TSearchState) override {}
    TSearchState GetState() const override { return TSearchState::ssSearchFinished; }
    int GetSearchedItemsCount() const override { return static_cast<int>(fResults.size()); }
    int GetSearchProgress() const override { return 100; }
    std::vector<TMftItemData>& GetSearchResultList() override { return fResults; }
    const std::wstring& GetDriveName() const override { return fImage->GetDriveName(); }
    int GetExcludedItems() const override { return fExcluded; }
    const IMftImageRef& GetImage() const override { return fImage; }

private:
    IMftImageRef fImage;
    std::vector<TMftItemData> fResults;
    int fExcluded;
};

/// Plain option values.
class TFakeResultOptions final : public IResultOptions {
public:
    bool Files = true;
    bool Folders = true;
    bool Sort = false;
    TSizeFormat Size = TSizeFormat::Default();
    TDateFormat Dates = TDateFormat::dfDate;

    bool IncludeFiles() const override { return Files; }
    bool IncludeFolders() const override { return Folders; }
    bool AutoSort() const override { return Sort; }
    TSizeFormat SizeFormat() const override { return Size; }
    TDateFormat DateTimeFormat() const override { return Dates; }
    void SetDateTimeFormat(TDateFormat pValue) override { Dates = pValue; }
    void SetSizeUnit(TSizeUnit pValue) override { Size.SizeUnit = pValue; }
};

/// One match: a file (or a folder) of that name, size and date in folder pParent.
TMftItemData Match(std::u16string pName, int64_t pParent, int64_t pSize = 0, bool pFolder = false, uint64_t pDate = 0);

/// The files are the paths in Existing; deleting removes them unless Answer is set to a failure. Each call is
/// recorded, and During runs inside the calls that would pump messages (menu, file operation).
class TFakeResultShell final : public IResultShell {
public:
    std::set<std::wstring> Existing;
    uint32_t Answer = 0;
    std::wstring Verb;
    std::function<void()> During;
    std::vector<std::vector<std::wstring>> Menus, Deletions;
    std::vector<std::wstring> Opened, Messages, Errors, VerbsRun;
    std::wstring VerbFolder;
    bool Permanent = false;
    bool OpenFails = false;

    std::wstring ShowContextMenu(const std::vector<std::wstring>& pPaths, POINT, TPopupMenu*) override;
    TComPtr<IDataObject> CreateDataObject(const std::vector<std::wstring>& pPaths) override;
    void InvokeVerb(const std::wstring& pFolder, const std::vector<std::wstring>& pPaths,
                    std::wstring_view pVerb) override;
    uint32_t DeleteFiles(const std::vector<std::wstring>& pPaths, bool pPermanent) override;
    bool Open(const std::wstring& pPath) override;
    bool Exists(const std::wstring& pPath) override { return Existing.contains(pPath); }
    void ShowMessage(const std::wstring& pText) override { Messages.push_back(pText); }
    void ShowError(const std::wstring& pText) override { Errors.push_back(pText); }
};

} // namespace zub::test
