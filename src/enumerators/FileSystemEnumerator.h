// Walks one folder of a disk, or stands on one single file or folder, with the system's find functions, and answers
// every question about the current entry: names, dates, attributes, sizes with streams, hard links and space on
// storage, owner, icon and compression. The fallback enumerator of the factory.
#pragma once

#include "enumerators/HierarchicalEnumerator.h"
#include "platform/runtime/Handle.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace zub {

/// The system's wide find-data record.
struct TZubWin32FindData : WIN32_FIND_DATAW {
    /// The name up to its terminating zero.
    std::wstring_view GetFileName() const noexcept { return cFileName; }
    int64_t GetFileSize() const noexcept { return static_cast<int64_t>(uint64_t(nFileSizeHigh) << 32 | nFileSizeLow); }
};
static_assert(sizeof(TZubWin32FindData) == sizeof(WIN32_FIND_DATAW));

/// Impersonation of a user whose logon token was cached (a user given on the command line), tried when a folder
/// denies access. LogOn answers 0 once the calling thread impersonates the user; LogOff reverts it.
struct TUserImpersonation {
    std::function<DWORD()> LogOn;
    std::function<void()> LogOff;
};
/// Empty members restore the default, which has no user to impersonate. Set by the start-up list.
void SetUserImpersonation(TUserImpersonation pImpersonation);

/// Reads the target of a link; '' when it cannot be read.
using TLinkTargetReader = std::wstring (*)(std::wstring_view pLinkPath);
/// Null restores the system's reader. Tests install one where the system makes links whose target it cannot read.
void SetLinkTargetReader(TLinkTargetReader pReader) noexcept;
/// The reader SetLinkTargetReader installed, or null for the system's; the other walks of a drive ask it too.
TLinkTargetReader InstalledLinkTargetReader() noexcept;

/// One thread at a time; the thread that read the first entry destroys it (impersonation is per thread).
class TFileSystemEnumerator : public TBaseVisualHierarchicalEnumerator, public ICompressable {
public:
    static constexpr std::wstring_view cClassName = L"TFileSystemEnumerator";

    /// Nothing is read before the first Next. EInvalidArgumentValue for an empty path.
    explicit TFileSystemEnumerator(std::wstring_view pPath,
                                   THierarchicalEnumeratorOptions pOptions = THierarchicalEnumeratorOptions::Empty());
    ~TFileSystemEnumerator() override;
    TFileSystemEnumerator(const TFileSystemEnumerator&) = delete;
    TFileSystemEnumerator& operator=(const TFileSystemEnumerator&) = delete;

    /// The enumerator of the current entry's contents, which inherits options, cluster size and root.
    static std::shared_ptr<TFileSystemEnumerator> CreateChild(TFileSystemEnumerator& pParent);
    /// Stands on the one object, already on it; EOSError when it cannot be found.
    static std::shared_ptr<TFileSystemEnumerator>
    CreateForObject(std::wstring_view pPathToObject,
                    THierarchicalEnumeratorOptions pOptions = THierarchicalEnumeratorOptions::Empty());
    /// For a "file:" URL the factory's enumerator of its path; else none.
    static IHierarchicalEnumeratorRef CreateFor(std::wstring_view pSourceIdentifier,
                                                THierarchicalEnumeratorOptions pOptions);
    /// A new enumerator of the same folder with the same options.
    std::shared_ptr<TFileSystemEnumerator> Clone() const;

    bool Next() override;
    void Reset() override;
    IHierarchicalEnumeratorRef GetChildHierachicalEnumerator() override;
    TAttributes GetAttributes() override { return fWin32FindData.dwFileAttributes; }
    int64_t GetSize() override;
    int64_t GetPlainSize() override { return fWin32FindData.GetFileSize(); }
    void CalculateObjectSize(ISizeData& pSizeData) override;
    int GetImageIndex() override;
    HIMAGELIST GetImageList() override;
    std::wstring GetObjectName() override { return std::wstring(fWin32FindData.GetFileName()); }
    std::wstring GetFullPath() override;
    std::wstring GetDisplayName() override { return GetObjectName(); }
    std::wstring GetOwner() override;
    std::wstring GetEnumeratedPath() override { return fPath; }
    TZubFileTime LastAccessDate() override { return fWin32FindData.ftLastAccessTime; }
    TZubFileTime LastChangeDate() override { return fWin32FindData.ftLastWriteTime; }
    TZubFileTime CreationDate() override { return fWin32FindData.ftCreationTime; }
    /// Compressed or sparse.
    bool IsCompressed() override;
    bool IsCompressable(bool pDecompress) override;
    bool ChangeCompression(bool pDecompress) override;

    /// May the walk descend into the current folder: no link, or a link allowed and leading out of the walk.
    virtual bool CanEnterFolder();

    bool FollowLinks() const noexcept { return fOptions.Flags.Contains(THierarchicalEnumeratorFlag::heoFollowLinks); }
    const std::wstring& EnumeratedPath() const noexcept { return fPath; }
    /// Valid until the next Next, Reset or destruction.
    const TZubWin32FindData* GetWin32FindData() const noexcept { return &fWin32FindData; }
    DWORD GetLastErrorCode() const noexcept { return fLastErrorCode; }
    std::wstring GetFileExtension();
    bool IsSystemObject() { return (GetAttributes() & FILE_ATTRIBUTE_SYSTEM) != 0; }

protected:
    /// Takes over the walk's root and the links it is inside from pParent, which stands on the folder listed here.
    void InheritWalk(TFileSystemEnumerator& pParent);
    /// The root of the whole walk.
    const std::wstring& WalkRootPath() { return GetRootPath(); }

private:
    /// The real folders that the walk is inside through links, innermost first.
    struct TEnteredLink {
        std::wstring Target;
        std::shared_ptr<const TEnteredLink> Outer;
    };

    const std::wstring& BuildSearchSpecification();
    bool FirstRead();
    bool FindNext();
    bool HasAlternateStreams();
    int64_t GetSizeOnStorage();
    const std::wstring& GetRootPath();
    bool ParentWasSymLink();
    bool HasCurrentEntry() const noexcept { return fWin32FindData.cFileName[0] != 0; }
    bool LeadsBackIntoTheWalk(std::wstring_view pTarget);
    std::wstring ReadLinkTarget();

    std::wstring fPath;
    /// What the first read searches for, kept for its retries and a restart.
    std::wstring fSearchSpecification;
    TFindHandle fFindHandle;
    DWORD fLastErrorCode = 0;
    std::wstring fFullPath;
    bool fSingleObjectOnly = false;
    int64_t fADSSize = -1;
    int fNumberOfHardLinks = 1;
    bool fLogOffUser = false;
    std::wstring fRootPath;
    std::optional<bool> fParentWasSymLink;
    std::shared_ptr<const TEnteredLink> fEnteredLinks;
    /// The target that the last CanEnterFolder allowed, handed to the child.
    std::wstring fAllowedLinkTarget;
    TZubWin32FindData fWin32FindData{};
};

/// Makes the file-system enumerator the factory's default and answers "file:" URLs; part of the start-up list.
void RegisterFileSystemEnumerator();

} // namespace zub
