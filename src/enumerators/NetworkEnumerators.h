// Enumerators over the network: the computers of the own domain, the computers the network browser knows, a range
// of IPv4 addresses given as a pattern, and the shares of one server, whose children are ordinary folders.
#pragma once

#include "enumerators/HierarchicalEnumerator.h"
#include "enumerators/NetworkBrowser.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zub {

/// The defaults of every computer enumerator: a computer is a folder named "\\" + its name whose children are its
/// shares, shown with the computer images.
class TBaseNetworkComputerEnumerator : public TBaseVisualHierarchicalEnumerator {
public:
    using TBaseVisualHierarchicalEnumerator::TBaseVisualHierarchicalEnumerator;
    TAttributes GetAttributes() override { return FILE_ATTRIBUTE_DIRECTORY; }
    std::wstring GetFullPath() override;
    std::wstring GetEnumeratedPath() override { return {}; }
    IHierarchicalEnumeratorRef GetChildHierachicalEnumerator() override;
    int GetImageIndex() override;
    HIMAGELIST GetImageList() override;
};

/// The servers of the machine's own domain; outside a domain, or when the listing fails, the one computer
/// "localhost".
class TDomainComputerEnumerator final : public TBaseNetworkComputerEnumerator {
public:
    static constexpr std::wstring_view cClassName = L"TDomainComputerEnumerator";

    explicit TDomainComputerEnumerator(
        DWORD pTypesToList, THierarchicalEnumeratorOptions pOptions = THierarchicalEnumeratorOptions::Empty());
    /// For "\\" + the machine's domain: all types.
    static IHierarchicalEnumeratorRef CreateForPath(std::wstring_view pPath, THierarchicalEnumeratorOptions pOptions);

    bool Next() override;
    /// Before the first record again; the listing is kept.
    void Reset() override { fCurrentObjectNumber = 0; }
    std::wstring GetObjectName() override;
    int GetImageIndex() override;
    IHierarchicalEnumeratorRef GetChildHierachicalEnumerator() override;

    bool FallBackUsed() const noexcept { return fFallBackUsed; }

private:
    bool DoApiCall();
    void UseLocalHostFallback();

    DWORD fTypeToList;
    std::optional<std::vector<TServerFacts>> fBuffer;
    bool fFallBackUsed = false;
    uint32_t fObjectsRead = 0;
    /// 1 = the first record; 0 = before it.
    uint32_t fCurrentObjectNumber = 0;
};

/// The computers of the network browse tree (all domains, or one), found by walking its providers and domains.
class TNetworkComputerEnumerator final : public TBaseNetworkComputerEnumerator {
public:
    static constexpr std::wstring_view cClassName = L"TNetworkComputerEnumerator";

    /// pDomain gets "\\" in front; '' = all domains.
    explicit TNetworkComputerEnumerator(
        std::wstring_view pDomain, THierarchicalEnumeratorOptions pOptions = THierarchicalEnumeratorOptions::Empty());
    /// For "\\" and "\\*".
    static IHierarchicalEnumeratorRef CreateForPath(std::wstring_view pPath, THierarchicalEnumeratorOptions pOptions);

    bool Next() override;
    void Reset() override { fChildEnumerator.reset(); }
    std::wstring GetObjectName() override;
    std::wstring GetFullPath() override;
    TAttributes GetAttributes() override;
    IHierarchicalEnumeratorRef GetChildHierachicalEnumerator() override;
    int GetImageIndex() override;

    /// One level of the browse tree; containers become child levels, so only servers come out.
    class TNetworkResourceEnumerator final : public TBaseNetworkComputerEnumerator {
    public:
        /// pNetNode: the container to open; none = the network root.
        TNetworkResourceEnumerator(std::optional<TNetResourceRecord> pNetNode, std::wstring pDomain,
                                   THierarchicalEnumeratorOptions pOptions = THierarchicalEnumeratorOptions::Empty());
        ~TNetworkResourceEnumerator() override;

        bool Next() override;
        /// Closes the listing and forgets its records and the active child.
        void Reset() override;
        std::wstring GetObjectName() override;
        std::wstring GetFullPath() override;
        TAttributes GetAttributes() override;
        IHierarchicalEnumeratorRef GetChildHierachicalEnumerator() override;
        int GetImageIndex() override;

    private:
        bool ReadBatch();
        const TNetResourceRecord* Current() const noexcept;

        std::optional<TNetResourceRecord> fParentNetNode;
        std::wstring fDomain;
        std::vector<TNetResourceRecord> fBuffer;
        size_t fCurrentNetNode = 0;
        /// Records of the batch not yet passed.
        uint32_t fCurrentCount = 0;
        HANDLE fEnumHandle = nullptr;
        bool fOpened = false;
        bool fMoveToNextNetNode = false;
        std::shared_ptr<TNetworkResourceEnumerator> fChildEnumerator;
    };

private:
    std::wstring fDomain;
    std::shared_ptr<TNetworkResourceEnumerator> fChildEnumerator;
};

/// The addresses of one IPv4 network whose last part is a wildcard pattern ("192.168.1.2?"); host numbers 2 to 254.
/// Nothing is contacted while enumerating.
class TIpV4ClassCNetEnumerator final : public TBaseNetworkComputerEnumerator {
public:
    static constexpr std::wstring_view cClassName = L"TIpV4ClassCNetEnumerator";

    explicit TIpV4ClassCNetEnumerator(
        std::wstring_view pNetwork, THierarchicalEnumeratorOptions pOptions = THierarchicalEnumeratorOptions::Empty());
    /// For "\\" + an IPv4 address whose last part has wildcards.
    static IHierarchicalEnumeratorRef CreateForPath(std::wstring_view pPath, THierarchicalEnumeratorOptions pOptions);

    bool Next() override;
    void Reset() override { fCounter = 1; }
    std::wstring GetObjectName() override;

private:
    int fCounter = 1;
    std::wstring fNetworkPrefix;
    std::wstring fLastPart;
};

/// The shares of one server, administrative ones included, without IPC$; children are the shares' folders.
class TShareEnumerator final : public TBaseVisualHierarchicalEnumerator {
public:
    static constexpr std::wstring_view cClassName = L"TShareEnumerator";

    /// pServerName gets "\\" in front unless it starts with "\"; '' raises EArgumentNilException.
    explicit TShareEnumerator(std::wstring_view pServerName,
                              THierarchicalEnumeratorOptions pOptions = THierarchicalEnumeratorOptions::Empty());
    /// For a bare server path other than "\\*".
    static IHierarchicalEnumeratorRef CreateForPath(std::wstring_view pPath, THierarchicalEnumeratorOptions pOptions);

    /// A listing failure raises EOSError with its code; a server without shares is asked again at each call.
    bool Next() override;
    /// Before the first share; the records are kept.
    void Reset() override { fIterator = -1; }
    std::wstring GetObjectName() override;
    /// The shared folder on the server.
    std::wstring GetLocalPath();
    std::wstring GetFullPath() override;
    /// A folder; hidden when the name ends with "$".
    TAttributes GetAttributes() override;
    IHierarchicalEnumeratorRef GetChildHierachicalEnumerator() override;
    int GetImageIndex() override;
    HIMAGELIST GetImageList() override;

private:
    const TShareRecord* Current() const noexcept;

    std::vector<TShareRecord> fShareNT;
    std::wstring fServerName;
    uint32_t fEntriesRead = 0;
    int fIterator = -1;
};

/// Start-up, after the file-system enumerator: the computer enumerators first, the share enumerator last.
void RegisterNetworkEnumerators();

} // namespace zub
