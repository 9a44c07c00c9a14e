// The system's image-mastering service as the disc burner uses it: recorders, the medium of a recorder, a
// file-system image with its folders and files, and the writing of the image. Cut close to the system's objects, so
// that everything the burner decides runs against a fake as well.
#pragma once

#include "platform/runtime/ComPtr.h"
#include "platform/runtime/WinApi.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zub {

/// Results of the service that the burner tells apart (raised as EComError with that HRESULT).
namespace disc_service {
inline constexpr HRESULT cItemNotFound = static_cast<HRESULT>(0xC0AAB118);
inline constexpr HRESULT cDirectoryNotFound = static_cast<HRESULT>(0xC0AAB11A);
inline constexpr HRESULT cImageSizeLimit = static_cast<HRESULT>(0xC0AAB120);
inline constexpr HRESULT cFirstReadError = static_cast<HRESULT>(0xC0AAB129);
inline constexpr HRESULT cLastReadError = static_cast<HRESULT>(0xC0AAB12B);
/// The file systems of a new image: UDF.
inline constexpr int32_t cFileSystemUdf = 4;
} // namespace disc_service

/// The sessions already on a medium, as the service hands them from the format to an image; null for none.
using TDiscSessions = std::shared_ptr<VARIANT>;

/// One recorder, initialised with its unique identifier.
class IDiscRecorder {
public:
    virtual ~IDiscRecorder() = default;
    virtual std::wstring ActiveDiscRecorder() = 0;
    virtual void EjectMedia() = 0;
};

/// The state of a write, as the service's update event reports it.
struct TDiscWriteProgress {
    int32_t ElapsedTime = 0;
    int32_t RemainingTime = 0;
    int32_t TotalTime = 0;
    int32_t CurrentAction = 0;
    int32_t StartLba = 0;
    int32_t SectorCount = 0;
    int32_t LastReadLba = 0;
    int32_t LastWrittenLba = 0;
};
/// Called on the writing thread; pHasArguments is false when the event came without write arguments.
using TDiscWriteUpdate = std::function<void(const TDiscWriteProgress& pProgress, bool pHasArguments)>;
/// Called on the thread that fills the image, per file: copied and total sectors.
using TDiscImageUpdate =
    std::function<void(const std::wstring& pCurrentFile, int32_t pCopiedSectors, int32_t pTotalSectors)>;

/// The data-writing format on one recorder and its medium.
class IDiscDataFormat {
public:
    virtual ~IDiscDataFormat() = default;
    virtual bool IsCurrentMediaSupported(IDiscRecorder& pRecorder) = 0;
    virtual int32_t CurrentPhysicalMediaType() = 0;
    virtual int32_t CurrentMediaStatus() = 0;
    virtual bool MediaPhysicallyBlank() = 0;
    virtual bool MediaHeuristicallyBlank() = 0;
    /// The medium's sessions, for an image that appends to them; null for a blank medium.
    virtual TDiscSessions MultisessionInterfaces() = 0;
    virtual void SetClientName(const std::wstring& pName) = 0;
    virtual void SetForceMediaToBeClosed(bool pValue) = 0;
    virtual void SetOnUpdate(TDiscWriteUpdate pHandler) = 0;
    /// Writes the image stream; the update event fires meanwhile.
    virtual void Write(const TComPtr<IUnknown>& pImageStream) = 0;
    virtual void CancelWrite() = 0;
};

/// A folder of the image.
class IDiscDirectoryItem {
public:
    virtual ~IDiscDirectoryItem() = default;
    /// The folder of that name; raises EComError with cItemNotFound when there is none.
    virtual std::unique_ptr<IDiscDirectoryItem> Item(const std::wstring& pName) = 0;
    virtual void AddDirectory(const std::wstring& pName) = 0;
    virtual void AddFile(const std::wstring& pName, const TComPtr<IStream>& pStream) = 0;
    /// Adds the folder pSourceDirectory of the disk, with or without the folder itself.
    virtual void AddTree(const std::wstring& pSourceDirectory, bool pIncludeBaseDirectory) = 0;
};

/// A file-system image to be written.
class IDiscImage {
public:
    virtual ~IDiscImage() = default;
    virtual std::unique_ptr<IDiscDirectoryItem> Root() = 0;
    virtual void ChooseImageDefaults(IDiscRecorder& pRecorder) = 0;
    virtual void ChooseImageDefaultsForMediaType(int32_t pMediaType) = 0;
    virtual void SetMultisessionInterfaces(const TDiscSessions& pInterfaces) = 0;
    virtual void ImportFileSystem() = 0;
    virtual std::wstring ImportedVolumeName() = 0;
    virtual int32_t SessionStartBlock() = 0;
    virtual int32_t FreeMediaBlocks() = 0;
    virtual void SetFileSystemsToCreate(int32_t pFileSystems) = 0;
    virtual void SetVolumeName(const std::wstring& pName) = 0;
    virtual int32_t FileCount() = 0;
    virtual void SetOnUpdate(TDiscImageUpdate pHandler) = 0;
    /// The stream of the finished image, for IDiscDataFormat::Write.
    virtual TComPtr<IUnknown> CreateResultImageStream() = 0;
};

/// The service of one thread: its objects are used on the thread that made them. Every call may raise EComError.
class IDiscService {
public:
    virtual ~IDiscService() = default;
    virtual bool IsSupportedEnvironment() = 0;
    /// The unique identifiers of the machine's recorders.
    virtual std::vector<std::wstring> RecorderIds() = 0;
    virtual std::unique_ptr<IDiscRecorder> CreateRecorder(const std::wstring& pUniqueId) = 0;
    virtual std::unique_ptr<IDiscDataFormat> CreateDataFormat(IDiscRecorder& pRecorder) = 0;
    virtual std::unique_ptr<IDiscImage> CreateImage() = 0;
};

/// Makes a service for the calling thread, whose COM the caller has initialised; raises EComError when the system
/// has none (REGDB_E_CLASSNOTREG).
using TDiscServiceFactory = std::function<std::unique_ptr<IDiscService>()>;
/// The system's service, through its automation classes.
std::unique_ptr<IDiscService> CreateSystemDiscService();

} // namespace zub
