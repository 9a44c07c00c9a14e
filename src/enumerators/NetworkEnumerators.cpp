#include "enumerators/NetworkEnumerators.h"

#include "enumerators/FileSystemEnumerator.h"
#include "enumerators/FileSystemShell.h"
#include "enumerators/HierarchicalEnumeratorFactory.h"
#include "enumerators/NetworkComputerImageList.h"
#include "foundation/core/Exceptions.h"
#include "foundation/files/Patterns.h"
#include "foundation/messages/CommonMessageManager.h"
#include "foundation/messages/Debug.h"
#include "foundation/network/Network.h"
#include "foundation/text/Mask.h"
#include "foundation/text/PathTests.h"
#include "foundation/threads/ThreadUtils.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/TextCase.h"

#include <winnetwk.h>

namespace zub {

namespace {

constexpr std::wstring_view cCategory = L"Network";
constexpr std::wstring_view cServerEnumFailed =
    L"TDomainComputerEnumerator.DoApiCall: ApiCall \"NetServerEnum\" failed. NET_API_STATUS "
    L"(ERROR_NO_BROWSER_SERVERS_FOUND=6118):";
constexpr std::wstring_view cServerEnumStatus =
    L"TDomainComputerEnumerator.DoApiCall: NET_API_STATUS: [0=Success,234=more data]";
constexpr std::wstring_view cServerEnumTotal = L"TDomainComputerEnumerator.DoApiCall: total:";
constexpr std::wstring_view cLocalHostFallback = L"localhost Fallback is used";
constexpr std::wstring_view cExtendedError =
    L"TNetworkResourceEnumerator: ERROR_EXTENDED_ERROR when calling WNetOpenEnumW: %s (Error code %d)";
constexpr std::wstring_view cEmptyServerName = L"TShareEnumerator.Create: Parameter \"aServerName\" must not be empty";

constexpr DWORD cAllServerTypes = 0xFFFFFFFF;
constexpr DWORD cServerTypeDomainController = 0x8;
constexpr DWORD cServerTypeBackupController = 0x10;
constexpr DWORD cServerTypeNtServer = 0x8000;
constexpr DWORD cDisplayTypeDomain = 1;
constexpr DWORD cDisplayTypeServer = 2;

void WriteDebug(const std::wstring& pText)
{
    TCommonMessageManager::WriteDebug(pText, std::wstring(cCategory));
}

std::wstring WithLeadingBackslashes(std::wstring_view pName)
{
    return pName.starts_with(L"\\\\") ? std::wstring(pName) : L"\\\\" + std::wstring(pName);
}

IHierarchicalEnumeratorRef SharesOf(std::wstring_view pServer, const THierarchicalEnumeratorOptions& pOptions)
{
    return std::make_shared<TShareEnumerator>(pServer, pOptions);
}

} // namespace

// ---- TBaseNetworkComputerEnumerator ----

std::wstring TBaseNetworkComputerEnumerator::GetFullPath()
{
    return L"\\\\" + GetObjectName();
}

IHierarchicalEnumeratorRef TBaseNetworkComputerEnumerator::GetChildHierachicalEnumerator()
{
    return SharesOf(GetFullPath(), fOptions);
}

int TBaseNetworkComputerEnumerator::GetImageIndex()
{
    return static_cast<int>(TNetworkComputerImages::imgComputer);
}

HIMAGELIST TBaseNetworkComputerEnumerator::GetImageList()
{
    return NetworkComputerImages().Handle();
}

// ---- TDomainComputerEnumerator ----

TDomainComputerEnumerator::TDomainComputerEnumerator(DWORD pTypesToList, THierarchicalEnumeratorOptions pOptions)
    : TBaseNetworkComputerEnumerator(pOptions), fTypeToList(pTypesToList)
{
}

IHierarchicalEnumeratorRef TDomainComputerEnumerator::CreateForPath(std::wstring_view pPath,
                                                                    THierarchicalEnumeratorOptions pOptions)
{
    if (!IsUncServer(pPath))
        return {};
    const std::wstring domain = TNetwork::GetMachineDomainName(L"");
    if (domain.empty() || !SamePath(pPath, L"\\\\" + domain))
        return {};
    return std::make_shared<TDomainComputerEnumerator>(cAllServerTypes, pOptions);
}

void TDomainComputerEnumerator::UseLocalHostFallback()
{
    if (fBuffer || fCurrentObjectNumber != 0)
        return;
    WriteDebug(std::wstring(cLocalHostFallback));
    fBuffer = std::vector<TServerFacts>{{0, L"localhost", 0, 0, cServerTypeNtServer, {}}};
    fFallBackUsed = true;
    fObjectsRead = 1;
}

bool TDomainComputerEnumerator::DoApiCall()
{
    std::vector<TServerFacts> servers;
    DWORD total = 0;
    const DWORD status = NetworkBrowser().EnumerateServers(fTypeToList, servers, total);
    if ((status != 0 && status != ERROR_MORE_DATA) || total == 0) {
        WriteDebug(std::wstring(cServerEnumFailed) + std::to_wstring(status));
        fBuffer.reset();
        fCurrentObjectNumber = 0;
        UseLocalHostFallback();
        return true;
    }
    WriteDebug(std::wstring(cServerEnumStatus) + std::to_wstring(status));
    WriteDebug(std::wstring(cServerEnumTotal) + std::to_wstring(total));
    fObjectsRead = static_cast<uint32_t>(servers.size());
    fBuffer = std::move(servers);
    return true;
}

bool TDomainComputerEnumerator::Next()
{
    if (!TNetwork::IsPartOfDomain(L""))
        UseLocalHostFallback();
    else if (!fBuffer && !DoApiCall())
        return false;
    if (fCurrentObjectNumber >= fObjectsRead)
        return false;
    ++fCurrentObjectNumber;
    return true;
}

std::wstring TDomainComputerEnumerator::GetObjectName()
{
    if (!fBuffer || fCurrentObjectNumber == 0 || fCurrentObjectNumber > fBuffer->size())
        return {};
    return (*fBuffer)[fCurrentObjectNumber - 1].fName;
}

int TDomainComputerEnumerator::GetImageIndex()
{
    if (!fBuffer || fCurrentObjectNumber == 0 || fCurrentObjectNumber > fBuffer->size())
        return static_cast<int>(TNetworkComputerImages::imgComputer);
    const DWORD type = (*fBuffer)[fCurrentObjectNumber - 1].fType;
    constexpr DWORD serverTypes = cServerTypeDomainController | cServerTypeBackupController | cServerTypeNtServer;
    return static_cast<int>((type & serverTypes) != 0 ? TNetworkComputerImages::imgServer
                                                      : TNetworkComputerImages::imgComputer);
}

IHierarchicalEnumeratorRef TDomainComputerEnumerator::GetChildHierachicalEnumerator()
{
    return SharesOf(GetObjectName(), fOptions);
}

// ---- TNetworkComputerEnumerator ----

TNetworkComputerEnumerator::TNetworkComputerEnumerator(std::wstring_view pDomain,
                                                       THierarchicalEnumeratorOptions pOptions)
    : TBaseNetworkComputerEnumerator(pOptions),
      fDomain(pDomain.empty() ? std::wstring() : WithLeadingBackslashes(pDomain))
{
}

IHierarchicalEnumeratorRef TNetworkComputerEnumerator::CreateForPath(std::wstring_view pPath,
                                                                     THierarchicalEnumeratorOptions pOptions)
{
    if (pPath != L"\\\\*" && pPath != L"\\\\")
        return {};
    return std::make_shared<TNetworkComputerEnumerator>(L"", pOptions);
}

bool TNetworkComputerEnumerator::Next()
{
    if (!fChildEnumerator)
        fChildEnumerator = std::make_shared<TNetworkResourceEnumerator>(std::nullopt, fDomain, fOptions);
    return fChildEnumerator->Next();
}

std::wstring TNetworkComputerEnumerator::GetObjectName()
{
    return fChildEnumerator ? fChildEnumerator->GetObjectName() : std::wstring();
}

std::wstring TNetworkComputerEnumerator::GetFullPath()
{
    return fChildEnumerator ? fChildEnumerator->GetFullPath() : TBaseNetworkComputerEnumerator::GetFullPath();
}

TAttributes TNetworkComputerEnumerator::GetAttributes()
{
    return fChildEnumerator ? fChildEnumerator->GetAttributes() : FILE_ATTRIBUTE_DIRECTORY;
}

IHierarchicalEnumeratorRef TNetworkComputerEnumerator::GetChildHierachicalEnumerator()
{
    return fChildEnumerator ? fChildEnumerator->GetChildHierachicalEnumerator() : nullptr;
}

int TNetworkComputerEnumerator::GetImageIndex()
{
    return fChildEnumerator ? fChildEnumerator->GetImageIndex() : static_cast<int>(TNetworkComputerImages::imgServer);
}

// ---- TNetworkComputerEnumerator::TNetworkResourceEnumerator ----

TNetworkComputerEnumerator::TNetworkResourceEnumerator::TNetworkResourceEnumerator(
    std::optional<TNetResourceRecord> pNetNode, std::wstring pDomain, THierarchicalEnumeratorOptions pOptions)
    : TBaseNetworkComputerEnumerator(pOptions), fParentNetNode(std::move(pNetNode)), fDomain(std::move(pDomain))
{
}

TNetworkComputerEnumerator::TNetworkResourceEnumerator::~TNetworkResourceEnumerator()
{
    Reset();
}

void TNetworkComputerEnumerator::TNetworkResourceEnumerator::Reset()
{
    if (fEnumHandle)
        NetworkBrowser().CloseEnum(fEnumHandle);
    fEnumHandle = nullptr;
    fOpened = false;
    fBuffer.clear();
    fCurrentNetNode = 0;
    fCurrentCount = 0;
    fMoveToNextNetNode = false;
    // The child was made from a record of this level, which is gone now.
    fChildEnumerator.reset();
}

bool TNetworkComputerEnumerator::TNetworkResourceEnumerator::ReadBatch()
{
    const DWORD status = NetworkBrowser().EnumResource(fEnumHandle, fBuffer);
    fCurrentNetNode = 0;
    fMoveToNextNetNode = false;
    if (status == ERROR_NO_MORE_ITEMS) {
        fBuffer.clear();
        fCurrentCount = 0;
        return false;
    }
    if (status != NO_ERROR)
        throw EOSError(status, L"WNetEnumResourceW");
    fCurrentCount = static_cast<uint32_t>(fBuffer.size());
    return fCurrentCount > 0;
}

bool TNetworkComputerEnumerator::TNetworkResourceEnumerator::Next()
{
    if (IsCurrentThreadTerminating())
        return false;
    if (!fOpened) {
        const TNetResourceRecord* container = fParentNetNode ? &*fParentNetNode : nullptr;
        const DWORD status = NetworkBrowser().OpenEnum(container, fEnumHandle);
        if (status != NO_ERROR) {
            fEnumHandle = nullptr;
            if (status == ERROR_EXTENDED_ERROR) {
                DWORD code = 0;
                const std::wstring text = NetworkBrowser().LastExtendedError(code);
                TDebug::Write(Format(cExtendedError, text, static_cast<int>(code)));
            }
            return false;
        }
        fOpened = true;
        if (!ReadBatch())
            return false;
    }
    for (;;) {
        if (IsCurrentThreadTerminating())
            return false;
        if (fChildEnumerator) {
            if (fChildEnumerator->Next())
                return true;
            fChildEnumerator.reset();
        }
        if (fMoveToNextNetNode) {
            ++fCurrentNetNode;
            --fCurrentCount;
            fMoveToNextNetNode = false;
        }
        if (fCurrentCount == 0) {
            if (!ReadBatch())
                return false;
            continue;
        }
        fMoveToNextNetNode = true;
        const TNetResourceRecord& record = fBuffer[fCurrentNetNode];
        if (record.DisplayType == cDisplayTypeServer)
            return true;
        if (record.DisplayType == cDisplayTypeDomain && !fDomain.empty() &&
            !SamePath(L"\\\\" + record.RemoteName, fDomain))
            continue;
        fChildEnumerator = std::make_shared<TNetworkResourceEnumerator>(record, fDomain, fOptions);
    }
}

const TNetResourceRecord* TNetworkComputerEnumerator::TNetworkResourceEnumerator::Current() const noexcept
{
    return fMoveToNextNetNode && fCurrentNetNode < fBuffer.size() ? &fBuffer[fCurrentNetNode] : nullptr;
}

std::wstring TNetworkComputerEnumerator::TNetworkResourceEnumerator::GetObjectName()
{
    if (fChildEnumerator)
        return fChildEnumerator->GetObjectName();
    const TNetResourceRecord* record = Current();
    if (!record)
        return {};
    std::wstring_view name = record->RemoteName;
    if (name.starts_with(L"\\\\"))
        name.remove_prefix(2);
    return std::wstring(name);
}

std::wstring TNetworkComputerEnumerator::TNetworkResourceEnumerator::GetFullPath()
{
    return WithLeadingBackslashes(GetObjectName());
}

TAttributes TNetworkComputerEnumerator::TNetworkResourceEnumerator::GetAttributes()
{
    return fChildEnumerator ? fChildEnumerator->GetAttributes() : FILE_ATTRIBUTE_DIRECTORY;
}

IHierarchicalEnumeratorRef TNetworkComputerEnumerator::TNetworkResourceEnumerator::GetChildHierachicalEnumerator()
{
    if (fChildEnumerator)
        return fChildEnumerator->GetChildHierachicalEnumerator();
    return SharesOf(GetObjectName(), fOptions);
}

int TNetworkComputerEnumerator::TNetworkResourceEnumerator::GetImageIndex()
{
    if (fChildEnumerator)
        return fChildEnumerator->GetImageIndex();
    const TNetResourceRecord* record = Current();
    return static_cast<int>(record && record->DisplayType == cDisplayTypeServer ? TNetworkComputerImages::imgServer
                                                                                : TNetworkComputerImages::imgComputer);
}

// ---- TIpV4ClassCNetEnumerator ----

TIpV4ClassCNetEnumerator::TIpV4ClassCNetEnumerator(std::wstring_view pNetwork, THierarchicalEnumeratorOptions pOptions)
    : TBaseNetworkComputerEnumerator(pOptions)
{
    const size_t dot = pNetwork.rfind(L'.');
    fLastPart = std::wstring(dot == std::wstring_view::npos ? pNetwork : pNetwork.substr(dot + 1));
    fNetworkPrefix = std::wstring(dot == std::wstring_view::npos ? std::wstring_view() : pNetwork.substr(0, dot + 1));
    Reset();
}

IHierarchicalEnumeratorRef TIpV4ClassCNetEnumerator::CreateForPath(std::wstring_view pPath,
                                                                   THierarchicalEnumeratorOptions pOptions)
{
    std::wstring_view rest = pPath;
    while (rest.starts_with(L'\\'))
        rest.remove_prefix(1);
    while (rest.ends_with(L'\\'))
        rest.remove_suffix(1);
    if (!HasMaskWildcards(rest) || !THierarchicalEnumeratorFactory::IsIpV4Pattern(rest))
        return {};
    return std::make_shared<TIpV4ClassCNetEnumerator>(rest, pOptions);
}

bool TIpV4ClassCNetEnumerator::Next()
{
    // Host numbers 2 to 254: 1, 0 and 255 are never candidates.
    do
        ++fCounter;
    while (fCounter < 255 && !MatchesPatternText(std::to_wstring(fCounter), fLastPart));
    return fCounter < 255;
}

std::wstring TIpV4ClassCNetEnumerator::GetObjectName()
{
    return fNetworkPrefix + std::to_wstring(fCounter);
}

// ---- TShareEnumerator ----

TShareEnumerator::TShareEnumerator(std::wstring_view pServerName, THierarchicalEnumeratorOptions pOptions)
    : TBaseVisualHierarchicalEnumerator(pOptions)
{
    if (pServerName.empty())
        throw EArgumentNilException(L"aServerName", std::wstring(cEmptyServerName));
    fServerName = pServerName.starts_with(L'\\') ? std::wstring(pServerName) : L"\\\\" + std::wstring(pServerName);
}

IHierarchicalEnumeratorRef TShareEnumerator::CreateForPath(std::wstring_view pPath,
                                                           THierarchicalEnumeratorOptions pOptions)
{
    if (!IsUncServer(pPath) || SameText(pPath, L"\\\\*"))
        return {};
    return std::make_shared<TShareEnumerator>(pPath, pOptions);
}

bool TShareEnumerator::Next()
{
    if (fEntriesRead == 0) {
        if (const DWORD status = NetworkBrowser().EnumerateShares(fServerName, fShareNT); status != 0)
            throw EOSError(status, fServerName);
        fEntriesRead = static_cast<uint32_t>(fShareNT.size());
        fIterator = -1;
    }
    for (;;) {
        ++fIterator;
        if (fIterator < 0 || static_cast<uint32_t>(fIterator) >= fEntriesRead)
            return false;
        std::wstring_view name = fShareNT[static_cast<size_t>(fIterator)].NetName;
        if (name.ends_with(L'\\'))
            name.remove_suffix(1);
        // The inter-process share alone: names such as "BACKUPIPC$" are shares like any other.
        if (!SameText(name, L"IPC$"))
            return true;
    }
}

const TShareRecord* TShareEnumerator::Current() const noexcept
{
    if (fIterator < 0 || static_cast<size_t>(fIterator) >= fShareNT.size())
        return nullptr;
    return &fShareNT[static_cast<size_t>(fIterator)];
}

std::wstring TShareEnumerator::GetObjectName()
{
    const TShareRecord* share = Current();
    return share ? share->NetName : std::wstring();
}

std::wstring TShareEnumerator::GetLocalPath()
{
    const TShareRecord* share = Current();
    return share ? share->Path : std::wstring();
}

std::wstring TShareEnumerator::GetFullPath()
{
    return (fServerName.ends_with(L'\\') ? fServerName : fServerName + L"\\") + GetObjectName();
}

TAttributes TShareEnumerator::GetAttributes()
{
    TAttributes attributes = FILE_ATTRIBUTE_DIRECTORY;
    if (GetObjectName().ends_with(L'$'))
        attributes |= FILE_ATTRIBUTE_HIDDEN;
    return attributes;
}

IHierarchicalEnumeratorRef TShareEnumerator::GetChildHierachicalEnumerator()
{
    return std::make_shared<TFileSystemEnumerator>(GetFullPath(), fOptions);
}

int TShareEnumerator::GetImageIndex()
{
    return FileSystemShell().GetIndexFromPath(GetFullPath());
}

HIMAGELIST TShareEnumerator::GetImageList()
{
    return FileSystemShell().GetImageList();
}

// ---- start-up ----

void RegisterNetworkEnumerators()
{
    THierarchicalEnumeratorFactory::RegisterEnumerator(
        {std::wstring(TIpV4ClassCNetEnumerator::cClassName), nullptr, TIpV4ClassCNetEnumerator::CreateForPath}, true);
    THierarchicalEnumeratorFactory::RegisterEnumerator(
        {std::wstring(TNetworkComputerEnumerator::cClassName), nullptr, TNetworkComputerEnumerator::CreateForPath},
        true);
    THierarchicalEnumeratorFactory::RegisterEnumerator(
        {std::wstring(TDomainComputerEnumerator::cClassName), nullptr, TDomainComputerEnumerator::CreateForPath}, true);
    THierarchicalEnumeratorFactory::RegisterEnumerator(
        {std::wstring(TShareEnumerator::cClassName), nullptr, TShareEnumerator::CreateForPath}, false);
}

} // namespace zub
