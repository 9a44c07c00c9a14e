// The shadow copies (volume snapshots) of a volume or of one path, listed by interchangeable providers that a
// factory picks by priority, and the test whether a shadow-copy root belongs to the volume of a path.
#pragma once

#include "foundation/core/Exceptions.h"
#include "platform/runtime/DateTime.h"
#include "platform/runtime/EnumInfo.h"
#include "platform/runtime/EnumSet.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zub {

/// One shadow copy, or one previous version of a path.
class TShadowCopy {
public:
    TShadowCopy(std::wstring pDriveLetter, TDateTime pDateTime, std::wstring pPath)
        : fDriveLetter(std::move(pDriveLetter)), fDate(pDateTime), fPath(std::move(pPath))
    {
    }
    /// The volume's drive ("C:") for a snapshot; the queried path for a previous version.
    const std::wstring& DriveLetter() const noexcept { return fDriveLetter; }
    /// Creation time of the snapshot set, or the previous version's last write; local time.
    TDateTime DateTime() const noexcept { return fDate; }
    /// The device root (\\?\GLOBALROOT\Device\HarddiskVolumeShadowCopy3), the previous version's path, or the
    /// queried path mapped into the snapshot.
    const std::wstring& Path() const noexcept { return fPath; }

private:
    std::wstring fDriveLetter;
    TDateTime fDate;
    std::wstring fPath;
};
using TShadowCopies = std::vector<TShadowCopy>;

/// What a provider class offers beyond the listing: network paths, and use from a 32-bit process on 64-bit Windows.
enum class TShadowCopyInterface : uint8_t { sciShadowCopyProvider, sciRemoteShadowCopyProvider, sciBitnessIndependent };
ZUB_ENUM_INFO(TShadowCopyInterface, sciShadowCopyProvider, sciRemoteShadowCopyProvider, sciBitnessIndependent)
using TShadowCopyInterfaces = TEnumSet<TShadowCopyInterface>;

class IShadowCopyProvider {
public:
    virtual ~IShadowCopyProvider() = default;
    /// The shadow copies that hold pPath; may be empty.
    virtual TShadowCopies GetShadowCopies(const std::wstring& pPath) = 0;
};
using IShadowCopyProviderRef = std::shared_ptr<IShadowCopyProvider>;

/// A provider that accepts paths on network drives and UNC paths.
class IRemoteShadowCopyProvider : public virtual IShadowCopyProvider {
public:
    virtual void Authenticate(const std::wstring& pHostname) = 0;
};

/// No provider could be made for a path.
class EShadowCopyException : public EZubException {
public:
    ZUB_EXCEPTION_CLASS(EShadowCopyException)
    using EZubException::EZubException;
};

/// The base of the providers: the path's shadow copies picked from all the provider knows.
class TCustomShadowCopyProvider : public virtual IShadowCopyProvider {
public:
    /// Every shadow copy the provider knows.
    virtual TShadowCopies GetShadowCopies() = 0;
    /// Those of pPath's drive (ignoring case), each with pPath's part below the drive joined to its root.
    TShadowCopies GetShadowCopies(const std::wstring& pPath) override;

    /// Whether pShadowCopyPath is the device root of one of the shadow copies of pPath's volume (ignoring case and
    /// one trailing backslash). False when no provider serves pPath.
    static bool ContainsShadowCopy(const std::wstring& pShadowCopyPath, const std::wstring& pPath);
};

/// A provider class as the factory sees it: its name, what it offers, and its creation, which may refuse.
struct TShadowCopyProviderClass {
    std::wstring Name;
    TShadowCopyInterfaces Interfaces;
    /// True with pInstance set, or False with the reason (which may be empty).
    std::function<bool(const std::wstring& pPath, IShadowCopyProviderRef& pInstance, std::wstring& pFailureReason)>
        TryCreateInstance;
};

/// The registered provider classes, highest priority first; equal priorities keep their order of registration.
/// Registration happens at start-up on the main thread; afterwards the list is only read.
class TShadowCopyProviderFactory {
public:
    static void RegisterClass(TShadowCopyProviderClass pShadowCopyProvider, int pPriority);
    /// Forgets every class (shutdown, tests).
    static void Clear();
    /// The class names in the order they are tried.
    static std::vector<std::wstring> ClassNames();
    /// The first class that offers pInterface, suits this process and the kind of path, and agrees to be created.
    /// Raises EShadowCopyException with the collected reasons when none does.
    static IShadowCopyProviderRef CreateShadowCopyProvider(const std::wstring& pPath, TShadowCopyInterface pInterface);
    static IShadowCopyProviderRef CreateShadowCopyProvider(const std::wstring& pPath)
    {
        return CreateShadowCopyProvider(pPath, TShadowCopyInterface::sciShadowCopyProvider);
    }
};

} // namespace zub
