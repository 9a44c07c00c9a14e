// Lists the previous versions of one path, local or on the network, from the shell's previous-versions folder.
#pragma once

#include "fileops/ShadowCopy.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace zub {

/// The shell's previous-versions folder of one path, walked item by item. Used by one thread.
class IPreviousVersionsFolder {
public:
    virtual ~IPreviousVersionsFolder() = default;
    /// Parses and binds the folder; false when it cannot be bound (then nothing else is asked).
    virtual bool Open(const std::wstring& pParsingName) = 0;
    /// Starts the walk again before the first item.
    virtual void Restart() = 0;
    /// Makes the next item current; false at the end.
    virtual bool Next() = 0;
    /// The current item's last write, local time.
    virtual TDateTime WriteTime() = 0;
    /// The file-system path of the current item.
    virtual std::wstring ItemPath() = 0;
};
using TPreviousVersionsFolderFactory = std::function<std::unique_ptr<IPreviousVersionsFolder>()>;
/// Replaces the shell's folder (tests); an empty factory restores it.
void SetPreviousVersionsFolderFactory(TPreviousVersionsFolderFactory pFactory);

/// Serves local and network paths, from a 32-bit process too. Its folder keeps its position between calls.
class TShellPreviousVersionsProvider final : public TCustomShadowCopyProvider, public IRemoteShadowCopyProvider {
public:
    static constexpr std::wstring_view cClassName = L"TShellPreviousVersionsProvider";

    /// Binds the previous-versions folder of pPath.
    explicit TShellPreviousVersionsProvider(const std::wstring& pPath);

    static TShadowCopyProviderClass ProviderClass();
    /// False with an empty reason when the folder cannot be bound; else whether it has at least one item.
    static bool TryCreateInstance(const std::wstring& pPath, IShadowCopyProviderRef& pInstance,
                                  std::wstring& pFailureReason);
    /// The shell's parsing name of the previous-versions folder of pPath.
    static std::wstring PreviousVersionsParsingName(std::wstring_view pPath);

    /// A provider of one path lists no volume: empty.
    TShadowCopies GetShadowCopies() override { return {}; }
    /// The previous versions of pPath, each with pPath, its last write and its path.
    TShadowCopies GetShadowCopies(const std::wstring& pPath) override;
    void Authenticate(const std::wstring&) override {}

    bool Valid() const noexcept { return fValid; }

private:
    std::unique_ptr<IPreviousVersionsFolder> fFolder;
    bool fValid = false;
};

} // namespace zub
