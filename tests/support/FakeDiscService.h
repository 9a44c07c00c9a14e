// A working stand-in for the image-mastering service: recorders with a medium, an image that takes real files and
// folders up to the medium's free space, and a write that reports progress and can be cancelled. What was written
// stays in the shared state, disc by disc.
#pragma once

#include "fileops/DiscService.h"
#include "platform/runtime/Exception.h"

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace zub {

// A test fills the first fields and hands this state to the service, whose recorders, formats and
// images keep references to it, so it must outlive them all. An image collects entries in its own
// tree, CreateResultImageStream copies them into PendingImage, and Write appends that copy to
// Discs when it ends without cancellation or error. The stream itself carries nothing, so
// CreateResultImageStream has to come before Write.
struct TFakeDiscState {
    struct TMedium {
        std::wstring Id;
        bool Supported = true;
        int32_t MediaType = 2; // CD-R
        int32_t Status = 2;    // blank
        bool PhysicallyBlank = true;
        bool HeuristicallyBlank = true;
    };
    // Recursive, so a thread that already holds it, such as a test callback, can call service
    // methods that lock it again.
    std::recursive_mutex Lock;
    bool SupportedEnvironment = true;
    std::vector<TMedium> Recorders{TMedium{L"recorder-1"}};
    // Counted in blocks of cBlock bytes: the default 1000 gives an image room for 1000 * 2048 =
    // 2,048,000 bytes.
    int32_t FreeBlocks = 1000;
    int32_t SessionStartBlock = 0;
    std::wstring ImportedVolumeName = L"  Old disc ";
    /// The write fails with this code when it is not 0.
    HRESULT WriteError = 0;
    /// Runs on the writing thread after each update event of the write.
    std::function<void(int pStep)> AfterWriteUpdate;
    // Runs after each file added to an image, not after folders. An image copies it when
    // constructed, so it has to be set before CreateImage.
    std::function<void()> AfterImageUpdate;

    // What happened.
    std::vector<std::map<std::wstring, uint64_t>> Discs;
    std::vector<std::wstring> VolumeNames;
    int CancelWrites = 0;
    int Ejects = 0;
    std::vector<DWORD> WriteThreads;
    bool ForcedClose = false;
    std::wstring ClientName;
    int32_t FileSystems = 0;

    // The image handed from CreateResultImageStream to Write.
    std::map<std::wstring, uint64_t> PendingImage;
};

namespace fake_disc {

constexpr HRESULT cDuplicateName = static_cast<HRESULT>(0xC0AAB11C);
constexpr HRESULT cWriteCancelled = static_cast<HRESULT>(0xC0AA0002);
constexpr uint64_t cBlock = 2048;

// Holds just an id and looks its medium up on each question. An unknown id is therefore accepted
// at construction and fails at the first call of Medium.
class TRecorder final : public IDiscRecorder {
public:
    TRecorder(TFakeDiscState& pState, std::wstring pId) : fState(pState), fId(std::move(pId)) {}
    std::wstring ActiveDiscRecorder() override { return fId; }
    void EjectMedia() override
    {
        std::lock_guard lock(fState.Lock);
        ++fState.Ejects;
    }
    // Returns a reference into Recorders, so later edits of the medium show through it, but adding
    // or removing recorders can leave it dangling.
    const TFakeDiscState::TMedium& Medium() const
    {
        for (const TFakeDiscState::TMedium& medium : fState.Recorders)
            if (medium.Id == fId)
                return medium;
        throw EComError(E_INVALIDARG, L"no such recorder");
    }

private:
    TFakeDiscState& fState;
    std::wstring fId;
};

class TDataFormat final : public IDiscDataFormat {
public:
    // The recorder must come from this fake, or the cast throws std::bad_cast. It is kept by
    // reference and has to outlive the format.
    TDataFormat(TFakeDiscState& pState, IDiscRecorder& pRecorder)
        : fState(pState), fRecorder(dynamic_cast<TRecorder&>(pRecorder))
    {
    }
    bool IsCurrentMediaSupported(IDiscRecorder&) override { return fRecorder.Medium().Supported; }
    int32_t CurrentPhysicalMediaType() override { return fRecorder.Medium().MediaType; }
    int32_t CurrentMediaStatus() override { return fRecorder.Medium().Status; }
    bool MediaPhysicallyBlank() override { return fRecorder.Medium().PhysicallyBlank; }
    bool MediaHeuristicallyBlank() override { return fRecorder.Medium().HeuristicallyBlank; }
    TDiscSessions MultisessionInterfaces() override
    {
        // An initialised, empty VARIANT: the caller gets a non-null pointer with no sessions
        // behind it.
        auto sessions = std::make_shared<VARIANT>();
        VariantInit(sessions.get());
        return sessions;
    }
    void SetClientName(const std::wstring& pName) override
    {
        std::lock_guard lock(fState.Lock);
        fState.ClientName = pName;
    }
    void SetForceMediaToBeClosed(bool pValue) override
    {
        std::lock_guard lock(fState.Lock);
        fState.ForcedClose = pValue;
    }
    void SetOnUpdate(TDiscWriteUpdate pHandler) override { fOnUpdate = std::move(pHandler); }
    void Write(const TComPtr<IUnknown>&) override
    {
        {
            std::lock_guard lock(fState.Lock);
            // Recorded before the first step, so cancelled and failed writes leave their thread id
            // here too.
            fState.WriteThreads.push_back(GetCurrentThreadId());
        }
        constexpr int cSectors = 100;
        // Six steps: LastWrittenLba goes 1000, 1025, 1050, 1075, 1100, 1100, and the action is 2
        // at step 0, 4 at steps 1 to 4 and 6 at step 5. The min keeps step 5 from running past the
        // 100 sectors.
        for (int step = 0; step <= 5; ++step) {
            TDiscWriteProgress progress;
            progress.CurrentAction = step == 0 ? 2 : step == 5 ? 6 : 4;
            progress.StartLba = 1000;
            progress.SectorCount = cSectors;
            progress.LastWrittenLba = 1000 + std::min(step * 25, cSectors);
            // Both callbacks run without the lock, so another thread can call CancelWrite while
            // one of them waits for it.
            if (fOnUpdate)
                fOnUpdate(progress, true);
            if (fState.AfterWriteUpdate)
                fState.AfterWriteUpdate(step);
            std::lock_guard lock(fState.Lock);
            // Checked after the callbacks, so a cancel made during a step, even the last, ends the
            // write at that same step. The exception leaves Discs untouched.
            if (fCancelled)
                throw EComError(cWriteCancelled, L"the write was cancelled");
        }
        std::lock_guard lock(fState.Lock);
        // Comes after the whole progress run: a failing write still reports all six steps, and a
        // cancellation takes precedence over WriteError.
        if (fState.WriteError != 0)
            throw EComError(fState.WriteError, L"the disc could not be written");
        fState.Discs.push_back(fState.PendingImage);
    }
    void CancelWrite() override
    {
        std::lock_guard lock(fState.Lock);
        ++fState.CancelWrites;
        // Stays set for the life of this format object, so a later Write on it stops at step 0; a
        // new format starts uncancelled.
        fCancelled = true;
    }

private:
    TFakeDiscState& fState;
    TRecorder& fRecorder;
    TDiscWriteUpdate fOnUpdate;
    bool fCancelled = false;
};

/// The image's entries: a folder path ends in "\"; files carry their size.
struct TImageTree {
    std::map<std::wstring, uint64_t> Entries;
    uint64_t Used = 0;
    uint64_t Capacity = 0;
    TDiscImageUpdate OnUpdate;
    std::function<void()> AfterUpdate;

    // Lower-cases the path so that lookups ignore case. The keys reach PendingImage and Discs in
    // this form, so a test has to look for "\photos\a.jpg" even if the file was added as "A.JPG".
    static std::wstring Key(std::wstring pPath)
    {
        std::ranges::transform(pPath, pPath.begin(), towlower);
        return pPath;
    }
    int32_t FileCount() const
    {
        return static_cast<int32_t>(
            std::ranges::count_if(Entries, [](const auto& pEntry) { return !pEntry.first.ends_with(L'\\'); }));
    }
};

// A view of one folder in the image's tree. It refers to the tree inside TImage, so the image must
// outlive its items. fPath ends in a backslash, which lets names be appended directly.
class TDirectoryItem final : public IDiscDirectoryItem {
public:
    TDirectoryItem(TImageTree& pTree, std::wstring pPath) : fTree(pTree), fPath(std::move(pPath)) {}
    std::unique_ptr<IDiscDirectoryItem> Item(const std::wstring& pName) override
    {
        const std::wstring path = fPath + pName + L"\\";
        if (!fTree.Entries.contains(TImageTree::Key(path)))
            throw EComError(disc_service::cItemNotFound, pName);
        return std::make_unique<TDirectoryItem>(fTree, path);
    }
    // A folder takes no space and sends no update; adding it again just sets the same entry.
    void AddDirectory(const std::wstring& pName) override { fTree.Entries[TImageTree::Key(fPath + pName + L"\\")] = 0; }
    void AddFile(const std::wstring& pName, const TComPtr<IStream>& pStream) override
    {
        STATSTG stat{};
        // STATFLAG_NONAME leaves the name out, so there is no string to free afterwards.
        EComError::Check(pStream->Stat(&stat, STATFLAG_NONAME), L"Stat");
        const std::wstring key = TImageTree::Key(fPath + pName);
        if (fTree.Entries.contains(key))
            throw EComError(cDuplicateName, pName);
        Add({{key, stat.cbSize.QuadPart}}, pName);
    }
    void AddTree(const std::wstring& pSourceDirectory, bool pIncludeBaseDirectory) override
    {
        const DWORD attributes = GetFileAttributesW(pSourceDirectory.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY))
            throw EComError(disc_service::cDirectoryNotFound, pSourceDirectory);
        std::wstring base = fPath;
        // With the base directory, "C:\data\Photos" added at the root lands under "\Photos\";
        // without it, the contents go straight into this folder.
        if (pIncludeBaseDirectory)
            base += pSourceDirectory.substr(pSourceDirectory.find_last_of(L'\\') + 1) + L"\\";
        std::vector<std::pair<std::wstring, uint64_t>> entries{{TImageTree::Key(base), 0}};
        // The tree is gathered completely before Add runs, so its size is checked as a whole and a
        // tree that is too big adds nothing.
        Walk(pSourceDirectory, base, entries);
        Add(entries, pSourceDirectory);
    }

private:
    // Collects the entries below pFolder depth first, each folder ahead of its contents. Keys are
    // lower-cased, while the disk paths keep the names as found. A folder that can't be listed
    // contributes no contents.
    static void Walk(const std::wstring& pFolder, const std::wstring& pTarget,
                     std::vector<std::pair<std::wstring, uint64_t>>& pEntries)
    {
        WIN32_FIND_DATAW data{};
        const HANDLE find = FindFirstFileW((pFolder + L"\\*").c_str(), &data);
        if (find == INVALID_HANDLE_VALUE)
            return;
        do {
            const std::wstring name = data.cFileName;
            // These two entries name the folder itself and its parent; following them would
            // recurse without end.
            if (name == L"." || name == L"..")
                continue;
            if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                pEntries.emplace_back(TImageTree::Key(pTarget + name + L"\\"), 0);
                Walk(pFolder + L"\\" + name, pTarget + name + L"\\", pEntries);
            } else {
                pEntries.emplace_back(TImageTree::Key(pTarget + name),
                                      (uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow);
            }
        } while (FindNextFileW(find, &data));
        FindClose(find);
    }
    // Checks the space for all entries before changing anything, then stores them one by one and
    // reports each file.
    void Add(const std::vector<std::pair<std::wstring, uint64_t>>& pEntries, const std::wstring& pName)
    {
        uint64_t needed = 0;
        // Rounds each size up to whole blocks: 1 byte takes 2048, 2049 bytes take 4096, and an
        // empty file or a folder takes 0.
        for (const auto& [path, size] : pEntries)
            needed += (size + cBlock - 1) / cBlock * cBlock;
        if (fTree.Used + needed > fTree.Capacity)
            throw EComError(disc_service::cImageSizeLimit, pName);
        fTree.Used += needed;
        for (const auto& [path, size] : pEntries) {
            fTree.Entries[path] = size;
            if (path.ends_with(L'\\'))
                continue;
            if (fTree.OnUpdate)
                fTree.OnUpdate(path, 10, 10);
            if (fTree.AfterUpdate)
                fTree.AfterUpdate();
        }
    }

    TImageTree& fTree;
    std::wstring fPath;
};

class TImage final : public IDiscImage {
public:
    explicit TImage(TFakeDiscState& pState) : fState(pState)
    {
        std::lock_guard lock(fState.Lock);
        // Fixed when the image is created; a later change of FreeBlocks alters what
        // FreeMediaBlocks answers but not this limit.
        fTree.Capacity = static_cast<uint64_t>(fState.FreeBlocks) * cBlock;
        fTree.AfterUpdate = fState.AfterImageUpdate;
    }
    std::unique_ptr<IDiscDirectoryItem> Root() override { return std::make_unique<TDirectoryItem>(fTree, L"\\"); }
    void ChooseImageDefaults(IDiscRecorder&) override {}
    void ChooseImageDefaultsForMediaType(int32_t) override {}
    void SetMultisessionInterfaces(const TDiscSessions&) override {}
    void ImportFileSystem() override {}
    std::wstring ImportedVolumeName() override { return fState.ImportedVolumeName; }
    int32_t SessionStartBlock() override { return fState.SessionStartBlock; }
    int32_t FreeMediaBlocks() override { return fState.FreeBlocks; }
    void SetFileSystemsToCreate(int32_t pFileSystems) override
    {
        std::lock_guard lock(fState.Lock);
        fState.FileSystems = pFileSystems;
    }
    void SetVolumeName(const std::wstring& pName) override
    {
        std::lock_guard lock(fState.Lock);
        fState.VolumeNames.push_back(pName);
    }
    int32_t FileCount() override { return fTree.FileCount(); }
    void SetOnUpdate(TDiscImageUpdate pHandler) override { fTree.OnUpdate = std::move(pHandler); }
    TComPtr<IUnknown> CreateResultImageStream() override
    {
        std::lock_guard lock(fState.Lock);
        // A copy, so entries added to the image afterwards don't reach the disc unless the stream
        // is created again.
        fState.PendingImage = fTree.Entries;
        return {};
    }

private:
    TFakeDiscState& fState;
    TImageTree fTree;
};

} // namespace fake_disc

class TFakeDiscService final : public IDiscService {
public:
    explicit TFakeDiscService(TFakeDiscState& pState) : fState(pState) {}
    bool IsSupportedEnvironment() override { return fState.SupportedEnvironment; }
    std::vector<std::wstring> RecorderIds() override
    {
        std::lock_guard lock(fState.Lock);
        std::vector<std::wstring> ids;
        for (const TFakeDiscState::TMedium& medium : fState.Recorders)
            ids.push_back(medium.Id);
        return ids;
    }
    std::unique_ptr<IDiscRecorder> CreateRecorder(const std::wstring& pUniqueId) override
    {
        return std::make_unique<fake_disc::TRecorder>(fState, pUniqueId);
    }
    std::unique_ptr<IDiscDataFormat> CreateDataFormat(IDiscRecorder& pRecorder) override
    {
        return std::make_unique<fake_disc::TDataFormat>(fState, pRecorder);
    }
    std::unique_ptr<IDiscImage> CreateImage() override { return std::make_unique<fake_disc::TImage>(fState); }

    // The factory captures the state by reference, so the state must outlive it. Each call makes a
    // new service over the same state.
    static TDiscServiceFactory Factory(TFakeDiscState& pState)
    {
        return [&pState] { return std::make_unique<TFakeDiscService>(pState); };
    }

private:
    TFakeDiscState& fState;
};

} // namespace zub
