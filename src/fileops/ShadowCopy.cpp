#include "fileops/ShadowCopy.h"

#include "foundation/messages/MessageManager.h"
#include "foundation/text/Path.h"
#include "foundation/text/PathTests.h"
#include "platform/runtime/TextCase.h"
#include "shell/ShellPaths.h"

namespace zub {

namespace {

constexpr wchar_t cTrying[] = L"Trying shadow copy provider: ";
constexpr wchar_t cInterfaceMismatch[] = L"Passed interface does not match for: ";
constexpr wchar_t cNeeds64Bit[] = L"A 64Bit version of this product is needed to create a snapshot.";
constexpr wchar_t cCreated[] = L"Successfully created instance of shadow copy provider: ";
constexpr wchar_t cReturning[] = L"Returning shadow copy provider: ";
constexpr wchar_t cCreationFailed[] = L"Creation failed: ";
constexpr wchar_t cUnknownFailure[] = L"Unknown exception while creating provider.";
constexpr wchar_t cPathResult[] = L"GetShadowCopies(\"%s\") finished, %d items are contained in the result set.";

struct TProviderClassPriorityPair {
    TShadowCopyProviderClass ShadowCopyProviderClass;
    int Priority = 0;
};

std::vector<TProviderClassPriorityPair>& Registry()
{
    static std::vector<TProviderClassPriorityPair> registry;
    return registry;
}

void WriteDebug(const std::wstring& pText)
{
    TMessageManager::Write(pText, TMessageLevel::mlDebug, {});
}

} // namespace

void TShadowCopyProviderFactory::RegisterClass(TShadowCopyProviderClass pShadowCopyProvider, int pPriority)
{
    auto& registry = Registry();
    auto position = registry.begin();
    while (position != registry.end() && position->Priority >= pPriority)
        ++position;
    registry.insert(position, {std::move(pShadowCopyProvider), pPriority});
}

void TShadowCopyProviderFactory::Clear()
{
    Registry().clear();
}

std::vector<std::wstring> TShadowCopyProviderFactory::ClassNames()
{
    std::vector<std::wstring> names;
    for (const TProviderClassPriorityPair& pair : Registry())
        names.push_back(pair.ShadowCopyProviderClass.Name);
    return names;
}

IShadowCopyProviderRef TShadowCopyProviderFactory::CreateShadowCopyProvider(const std::wstring& pPath,
                                                                            TShadowCopyInterface pInterface)
{
    using enum TShadowCopyInterface;
    std::wstring failure;
    for (const TProviderClassPriorityPair& pair : Registry()) {
        const TShadowCopyProviderClass& providerClass = pair.ShadowCopyProviderClass;
        WriteDebug(cTrying + providerClass.Name);
        if (pInterface != sciShadowCopyProvider && !providerClass.Interfaces.Contains(pInterface)) {
            WriteDebug(cInterfaceMismatch + providerClass.Name);
            continue;
        }
        if (IsWow64() && !providerClass.Interfaces.Contains(sciBitnessIndependent)) {
            failure += std::wstring(L"\r\n") + cNeeds64Bit;
            continue;
        }
        if (IsNetworkPath(pPath) && !providerClass.Interfaces.Contains(sciRemoteShadowCopyProvider))
            continue;
        failure.clear();
        IShadowCopyProviderRef instance;
        if (providerClass.TryCreateInstance && providerClass.TryCreateInstance(pPath, instance, failure) && instance) {
            WriteDebug(cCreated + providerClass.Name);
            WriteDebug(cReturning + providerClass.Name);
            return instance;
        }
        WriteDebug(cCreationFailed + failure);
    }
    throw EShadowCopyException(failure.empty() ? std::wstring(cUnknownFailure) : failure);
}

TShadowCopies TCustomShadowCopyProvider::GetShadowCopies(const std::wstring& pPath)
{
    const std::wstring drive = TPath::GetDrive(pPath, true);
    std::wstring rest = TPath::ExtractFullPathWithoutDrive(pPath);
    while (!rest.empty() && TPath::IsDelimiter(rest.front()))
        rest.erase(0, 1);
    TShadowCopies result;
    for (const TShadowCopy& copy : GetShadowCopies())
        if (SameText(copy.DriveLetter(), drive))
            result.emplace_back(copy.DriveLetter(), copy.DateTime(),
                                rest.empty() ? copy.Path() : TPath::Combine(copy.Path(), rest));
    WriteDebug(TMessageManager::FormatMessage(cPathResult, {pPath, static_cast<int>(result.size())}));
    return result;
}

bool TCustomShadowCopyProvider::ContainsShadowCopy(const std::wstring& pShadowCopyPath, const std::wstring& pPath)
{
    // The roots of the volume are those listed for its drive root: a deeper path would be joined to each root, and
    // a provider made for a deeper path (the shell's previous versions) lists that path's versions, not the roots.
    const std::wstring drive = TPath::GetDrive(pPath, true);
    if (drive.empty())
        return false;
    const std::wstring root = TPath::IncludeTrailingPathDelimiter(drive);
    IShadowCopyProviderRef provider;
    try {
        provider = TShadowCopyProviderFactory::CreateShadowCopyProvider(root);
    } catch (const EShadowCopyException& error) {
        WriteDebug(error.Message());
        return false;
    }
    const std::wstring wanted = TPath::IncludeTrailingPathDelimiter(pShadowCopyPath);
    for (const TShadowCopy& copy : provider->GetShadowCopies(root))
        if (SameText(TPath::GetDrive(copy.DriveLetter(), true), drive) &&
            SameText(TPath::IncludeTrailingPathDelimiter(copy.Path()), wanted))
            return true;
    return false;
}

} // namespace zub
