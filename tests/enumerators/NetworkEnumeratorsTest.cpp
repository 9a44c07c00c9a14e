/*
 * Checks the enumerators that list computers and shares: domain servers, the shares of one server,
 * address patterns and the network browse tree. The fixture's fakes answer in place of the system,
 * and the enumerators reach them without being handed them, so a test fills the fakes before it
 * walks. They also count listings and track open handles, which shows when an enumerator asks
 * again or lets go. Later tests check which enumerator the factory picks for a path, the computer
 * images, and the real system's answers.
 */
#include "enumerators/NetworkEnumerators.h"

#include "enumerators/FileSystemEnumerator.h"
#include "enumerators/HierarchicalEnumeratorFactory.h"
#include "enumerators/NetworkComputerImageList.h"
#include "foundation/core/Exceptions.h"
#include "foundation/network/Network.h"
#include "platform/runtime/Utf.h"
#include "support/FakeNetworkBrowser.h"
#include "support/FakeNetworkShares.h"

#include <gtest/gtest.h>

#include <lm.h>

namespace zub {
namespace {

// Walks from the present position to the end, so names already passed are missing. Callers that
// have moved the enumerator call Reset first.
std::vector<std::wstring> Names(IHierarchicalEnumerator& pEnumerator)
{
    std::vector<std::wstring> names;
    while (pEnumerator.Next())
        names.push_back(pEnumerator.GetObjectName());
    return names;
}

TShareRecord Share(std::wstring pName, std::wstring pPath = {})
{
    TShareRecord share;
    share.NetName = std::move(pName);
    share.Path = std::move(pPath);
    return share;
}

class NetworkEnumeratorsTest : public testing::Test {
protected:
    void JoinDomain(std::wstring pDomain)
    {
        // Membership is a name plus a status; 3 is NetSetupDomainName in the Windows join status
        // values. Without this call a test runs outside a domain.
        fShares.fJoinName = std::move(pDomain);
        fShares.fJoinStatus = 3;
    }
    TFakeNetworkShares fShares;
    TFakeNetworkBrowser fNetwork;
};

TEST_F(NetworkEnumeratorsTest, OutsideADomainTheOneComputerIsLocalhost)
{
    // The mask has each type bit set, so no server is left out because of its type.
    TDomainComputerEnumerator enumerator(0xFFFFFFFF);
    ASSERT_TRUE(enumerator.Next());
    EXPECT_EQ(enumerator.GetObjectName(), L"localhost");
    EXPECT_EQ(enumerator.GetFullPath(), L"\\\\localhost");
    EXPECT_EQ(enumerator.GetAttributes(), TAttributes{FILE_ATTRIBUTE_DIRECTORY});
    EXPECT_EQ(enumerator.GetImageIndex(), static_cast<int>(TNetworkComputerImages::imgServer));
    EXPECT_FALSE(enumerator.Next());
    EXPECT_TRUE(enumerator.FallBackUsed());
    // Outside a domain the fallback is used straight away, without asking the network for servers.
    EXPECT_EQ(fNetwork.fServerListings, 0);
    enumerator.Reset();
    EXPECT_EQ(Names(enumerator), std::vector<std::wstring>{L"localhost"});
}

TEST_F(NetworkEnumeratorsTest, ADomainListsItsServersOrLocalhostWhenTheListingFails)
{
    JoinDomain(L"CORP");
    // The type bits choose the image: DC1 carries the server bits and gets imgServer, while DESK7
    // is a workstation only and gets imgComputer.
    fNetwork.fServers = {{500, L"DC1", 10, 0, SV_TYPE_DOMAIN_CTRL | SV_TYPE_SERVER, L"controller"},
                         {500, L"DESK7", 10, 0, SV_TYPE_WORKSTATION, {}}};
    TDomainComputerEnumerator enumerator(0xFFFFFFFF);
    ASSERT_TRUE(enumerator.Next());
    EXPECT_EQ(enumerator.GetObjectName(), L"DC1");
    EXPECT_EQ(enumerator.GetImageIndex(), static_cast<int>(TNetworkComputerImages::imgServer));
    const auto shares = std::dynamic_pointer_cast<TShareEnumerator>(enumerator.GetChildHierachicalEnumerator());
    ASSERT_TRUE(shares);
    // No share is current before the first Next, so the full path is the server followed by a bare
    // backslash.
    EXPECT_EQ(shares->GetFullPath(), L"\\\\DC1\\");
    ASSERT_TRUE(enumerator.Next());
    EXPECT_EQ(enumerator.GetFullPath(), L"\\\\DESK7");
    EXPECT_EQ(enumerator.GetImageIndex(), static_cast<int>(TNetworkComputerImages::imgComputer));
    EXPECT_FALSE(enumerator.Next());
    EXPECT_FALSE(enumerator.FallBackUsed());
    // Only the workstations, from the listing kept.
    TDomainComputerEnumerator workstations(SV_TYPE_WORKSTATION);
    // The type mask picks from the listing: DC1 lacks the workstation bit and drops out.
    EXPECT_EQ(Names(workstations), std::vector<std::wstring>{L"DESK7"});

    // A nonzero status makes the server listing fail. The enumerator does not raise it but gives
    // localhost, and FallBackUsed is the way to tell this from a real answer.
    fNetwork.fServerStatus = 6118;
    TDomainComputerEnumerator failing(0xFFFFFFFF);
    EXPECT_EQ(Names(failing), std::vector<std::wstring>{L"localhost"});
    EXPECT_TRUE(failing.FallBackUsed());

    // The domain name matches without regard to case. Another name or a path with a further part
    // gives an empty reference, which leaves the path to the other kinds.
    EXPECT_TRUE(TDomainComputerEnumerator::CreateForPath(L"\\\\corp", {}));
    EXPECT_FALSE(TDomainComputerEnumerator::CreateForPath(L"\\\\OTHER", {}));
    EXPECT_FALSE(TDomainComputerEnumerator::CreateForPath(L"\\\\CORP\\share", {}));
}

TEST_F(NetworkEnumeratorsTest, SharesAreListedWithoutTheInterProcessShare)
{
    // Only the exact name IPC$ is left out; BACKUPIPC$ merely ends the same way and must stay in
    // the list.
    fNetwork.fShares[L"\\\\SRV"] = {Share(L"C$", L"C:\\"), Share(L"IPC$"), Share(L"data", L"D:\\Data"),
                                    Share(L"BACKUPIPC$", L"E:\\")};
    // The server is given in lower case and without backslashes, yet its listing is found. Full
    // paths add the backslashes and keep the caller's spelling, \\srv\data.
    TShareEnumerator enumerator(L"srv");
    EXPECT_EQ(enumerator.GetObjectName(), L"");
    ASSERT_TRUE(enumerator.Next());
    EXPECT_EQ(enumerator.GetObjectName(), L"C$");
    // The trailing $ of C$ marks an administrative share and adds the hidden attribute; data has
    // none and stays visible.
    EXPECT_EQ(enumerator.GetAttributes(), TAttributes{FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN});
    ASSERT_TRUE(enumerator.Next());
    EXPECT_EQ(enumerator.GetFullPath(), L"\\\\srv\\data");
    EXPECT_EQ(enumerator.GetLocalPath(), L"D:\\Data");
    EXPECT_EQ(enumerator.GetAttributes(), TAttributes{FILE_ATTRIBUTE_DIRECTORY});
    const auto folder = std::dynamic_pointer_cast<TFileSystemEnumerator>(enumerator.GetChildHierachicalEnumerator());
    ASSERT_TRUE(folder);
    // The child opens the share by its network path and not by D:\Data, which is a path on the
    // server.
    EXPECT_EQ(folder->EnumeratedPath(), L"\\\\srv\\data");
    ASSERT_TRUE(enumerator.Next());
    EXPECT_EQ(enumerator.GetObjectName(), L"BACKUPIPC$");
    EXPECT_FALSE(enumerator.Next());
    // The whole walk, including the Next that found the end, took one listing.
    EXPECT_EQ(fNetwork.fShareListings.size(), 1u);
    enumerator.Reset();
    EXPECT_EQ(Names(enumerator), (std::vector<std::wstring>{L"C$", L"data", L"BACKUPIPC$"}));

    // A server without shares is asked again; one that cannot be listed raises its code.
    fNetwork.fShares[L"\\\\EMPTY"] = {};
    TShareEnumerator empty(L"\\\\EMPTY");
    EXPECT_FALSE(empty.Next());
    EXPECT_FALSE(empty.Next());
    // One listing for srv, whose walk after Reset needed no second one, and one for each of the
    // two calls on the empty server: 1 + 2 = 3.
    EXPECT_EQ(fNetwork.fShareListings.size(), 3u);
    TShareEnumerator unknown(L"\\\\NOWHERE");
    // Unlike the domain listing, a failed share listing has no fallback and reaches the caller as
    // an exception with the system's code.
    try {
        unknown.Next();
        ADD_FAILURE();
    } catch (const EOSError& error) {
        EXPECT_EQ(error.Code(), DWORD{ERROR_BAD_NETPATH});
    }
    try {
        // An empty name is refused by the constructor itself, before a listing is tried.
        TShareEnumerator nameless(L"");
        ADD_FAILURE();
    } catch (const EArgumentNilException& error) {
        EXPECT_EQ(error.Message(), L"TShareEnumerator.Create: Parameter \"aServerName\" must not be empty");
    }
    // Shares are listed for a bare server only. The wildcard path belongs to the network root, and
    // a drive path is no server.
    EXPECT_TRUE(TShareEnumerator::CreateForPath(L"\\\\srv", {}));
    EXPECT_FALSE(TShareEnumerator::CreateForPath(L"\\\\*", {}));
    EXPECT_FALSE(TShareEnumerator::CreateForPath(L"C:\\srv", {}));
}

TEST_F(NetworkEnumeratorsTest, AnAddressPatternListsHostNumbersTwoTo254)
{
    const auto addresses = [](std::wstring_view pPattern) {
        TIpV4ClassCNetEnumerator enumerator(pPattern);
        return Names(enumerator);
    };
    // The question mark stands for exactly one digit. It would allow 250 to 259, but host numbers
    // end at 254, so five remain.
    EXPECT_EQ(addresses(L"192.168.0.25?"),
              (std::vector<std::wstring>{L"192.168.0.250", L"192.168.0.251", L"192.168.0.252", L"192.168.0.253",
                                         L"192.168.0.254"}));
    // The star stands for the remaining digits, if there are some: 10 to 19 give ten addresses and
    // 100 to 199 a hundred, 110 together. Host number 1 would match as well but lies below the
    // first number, 2.
    const std::vector<std::wstring> tens = addresses(L"10.0.0.1*");
    ASSERT_EQ(tens.size(), 110u);
    EXPECT_EQ(tens.front(), L"10.0.0.10");
    EXPECT_EQ(tens[9], L"10.0.0.19");
    EXPECT_EQ(tens[10], L"10.0.0.100");
    EXPECT_EQ(tens.back(), L"10.0.0.199");
    const std::vector<std::wstring> all = addresses(L"10.0.0.*");
    // From 2 to 254 there are 253 numbers.
    ASSERT_EQ(all.size(), 253u);
    EXPECT_EQ(all.front(), L"10.0.0.2");
    EXPECT_EQ(all.back(), L"10.0.0.254");

    TIpV4ClassCNetEnumerator enumerator(L"10.1.2.3?");
    ASSERT_TRUE(enumerator.Next());
    EXPECT_EQ(enumerator.GetFullPath(), L"\\\\10.1.2.30");
    EXPECT_TRUE(std::dynamic_pointer_cast<TShareEnumerator>(enumerator.GetChildHierachicalEnumerator()));
    // A trailing backslash is accepted. An address without a wildcard is left to the shares, and a
    // wildcard after a name that is no address is refused.
    EXPECT_TRUE(TIpV4ClassCNetEnumerator::CreateForPath(L"\\\\192.168.1.2?\\", {}));
    EXPECT_FALSE(TIpV4ClassCNetEnumerator::CreateForPath(L"\\\\192.168.1.20", {}));
    EXPECT_FALSE(TIpV4ClassCNetEnumerator::CreateForPath(L"\\\\server?", {}));
}

TEST_F(NetworkEnumeratorsTest, TheBrowseTreeGivesOnlyItsServers)
{
    // Add takes the parent, the kind and the name, with the empty parent as the root. Servers hang
    // below domains and below the generic container Lab, so the walk has to go down through both.
    fNetwork.Add(L"", RESOURCEDISPLAYTYPE_NETWORK, L"Windows Network");
    fNetwork.Add(L"Windows Network", RESOURCEDISPLAYTYPE_DOMAIN, L"WORKGROUP");
    fNetwork.Add(L"Windows Network", RESOURCEDISPLAYTYPE_DOMAIN, L"CORP");
    fNetwork.Add(L"Windows Network", RESOURCEDISPLAYTYPE_GENERIC, L"Lab");
    fNetwork.Add(L"WORKGROUP", RESOURCEDISPLAYTYPE_SERVER, L"\\\\ALPHA");
    fNetwork.Add(L"WORKGROUP", RESOURCEDISPLAYTYPE_SERVER, L"\\\\BETA");
    fNetwork.Add(L"WORKGROUP", RESOURCEDISPLAYTYPE_SERVER, L"\\\\GAMMA");
    fNetwork.Add(L"CORP", RESOURCEDISPLAYTYPE_SERVER, L"\\\\DC1");
    fNetwork.Add(L"Lab", RESOURCEDISPLAYTYPE_SERVER, L"\\\\PROBE");
    fNetwork.Add(L"", RESOURCEDISPLAYTYPE_NETWORK, L"Empty Provider");

    {
        TNetworkComputerEnumerator everything(L"");
        ASSERT_TRUE(everything.Next());
        // Containers are entered but not reported, so the first object is already a server. Its
        // name loses the two leading backslashes, while the full path keeps them.
        EXPECT_EQ(everything.GetObjectName(), L"ALPHA");
        EXPECT_EQ(everything.GetFullPath(), L"\\\\ALPHA");
        EXPECT_EQ(everything.GetImageIndex(), static_cast<int>(TNetworkComputerImages::imgServer));
        const auto shares = std::dynamic_pointer_cast<TShareEnumerator>(everything.GetChildHierachicalEnumerator());
        ASSERT_TRUE(shares);
        EXPECT_EQ(shares->GetFullPath(), L"\\\\ALPHA\\");
        // Reset mid-walk drops the levels below and starts again from the root.
        everything.Reset();
        // The walk goes depth first: the servers of WORKGROUP come before the one of CORP, and
        // Lab's comes last.
        EXPECT_EQ(Names(everything), (std::vector<std::wstring>{L"ALPHA", L"BETA", L"GAMMA", L"DC1", L"PROBE"}));
    }
    // The enumerator went out of scope with the block, and no handle may stay open after it.
    EXPECT_TRUE(fNetwork.fOpen.empty());

    TNetworkComputerEnumerator corp(L"corp");
    // The name limits domains only, without regard to case: WORKGROUP is skipped, but Lab is a
    // generic container and is still entered, so PROBE appears.
    EXPECT_EQ(Names(corp), (std::vector<std::wstring>{L"DC1", L"PROBE"}));

    // The enumerator corp is still alive, so the handles are compared with the count before and
    // not with zero.
    const size_t openBefore = fNetwork.fOpen.size();
    TNetworkComputerEnumerator::TNetworkResourceEnumerator level(std::nullopt, L"");
    ASSERT_TRUE(level.Next());
    EXPECT_GT(fNetwork.fOpen.size(), openBefore);
    // Reset closes the handle that Next opened and leaves no current object, hence the empty name.
    level.Reset();
    EXPECT_EQ(fNetwork.fOpen.size(), openBefore);
    EXPECT_EQ(level.GetObjectName(), L"");

    // A provider that fails with an extended error leaves its level empty.
    fNetwork.fExtendedErrorAt = L"";
    TNetworkComputerEnumerator failing(L"");
    EXPECT_FALSE(failing.Next());
    EXPECT_EQ(failing.GetImageIndex(), static_cast<int>(TNetworkComputerImages::imgComputer));

    EXPECT_TRUE(TNetworkComputerEnumerator::CreateForPath(L"\\\\*", {}));
    EXPECT_TRUE(TNetworkComputerEnumerator::CreateForPath(L"\\\\", {}));
    EXPECT_FALSE(TNetworkComputerEnumerator::CreateForPath(L"\\\\ALPHA", {}));
}

TEST_F(NetworkEnumeratorsTest, TheFactoryAsksTheComputerKindsFirstAndTheSharesLast)
{
    // Needed for the first path below: the domain kind takes \\CORP only when it is the joined
    // domain's name.
    JoinDomain(L"CORP");
    std::vector<std::wstring> filtered;
    THierarchicalEnumeratorFactory::SetFilterEnumerator(
        [&filtered](IHierarchicalEnumeratorRef pEnumerator, std::wstring_view pInclude, std::wstring_view) {
            filtered.emplace_back(pInclude);
            return pEnumerator;
        });
    RegisterFileSystemEnumerator();
    RegisterNetworkEnumerators();
    const auto create = [](std::wstring_view pPath) {
        return THierarchicalEnumeratorFactory::CreateForPath(pPath, THierarchicalEnumeratorOptions::Empty());
    };
    EXPECT_TRUE(std::dynamic_pointer_cast<TDomainComputerEnumerator>(create(L"\\\\CORP")));
    EXPECT_TRUE(std::dynamic_pointer_cast<TNetworkComputerEnumerator>(create(L"\\\\*")));
    // FILES is neither the domain, the root nor an address pattern, so it falls through to the
    // shares. With a further part, as in \\FILES\data below, the file system takes it.
    EXPECT_TRUE(std::dynamic_pointer_cast<TShareEnumerator>(create(L"\\\\FILES")));
    EXPECT_TRUE(std::dynamic_pointer_cast<TIpV4ClassCNetEnumerator>(create(L"\\\\192.168.1.2?")));
    // "\\*" is the network root filtered by "*"; an address pattern stays whole and filters its own names.
    EXPECT_EQ(filtered, (std::vector<std::wstring>{L"*", L"192.168.1.2?"}));
    EXPECT_TRUE(std::dynamic_pointer_cast<TFileSystemEnumerator>(create(L"\\\\FILES\\data")));
    // The filter lambda refers to the local vector and must leave the factory before the vector is
    // destroyed. No ASSERT stands above, so a failed check still gets here.
    THierarchicalEnumeratorFactory::Clear();
}

TEST_F(NetworkEnumeratorsTest, TheComputerImagesComeFromTheProgramsBitmaps)
{
    TNetworkComputerEnumerator enumerator(L"");
    EXPECT_EQ(enumerator.GetImageList(), NetworkComputerImages().Handle());
    EXPECT_EQ(NetworkComputerImages().Count(), 3);
    int width = 0, height = 0;
    // ASSERT is used because width and height mean nothing when the call fails.
    ASSERT_TRUE(ImageList_GetIconSize(NetworkComputerImages().Handle(), &width, &height));
    EXPECT_EQ(width, 16);
    EXPECT_EQ(height, 16);
    FreeNetworkComputerImages();
}

TEST(NetworkEnumeratorsSystemTest, TheSystemsNetworkAnswersWhatItKnows)
{
    // The real listings: outside a domain the one computer is localhost; a browser that finds no network (Wine
    // answers "no network") gives an empty walk.
    INetworkShares* previous = SetNetworkShares(&SystemNetworkShares());
    TDomainComputerEnumerator domain(0xFFFFFFFF);
    // On a computer that belongs to a domain the list depends on the network, so it is not checked
    // there.
    if (!TNetwork::IsPartOfDomain(L"")) {
        EXPECT_EQ(Names(domain), std::vector<std::wstring>{L"localhost"});
    }
    TNetworkComputerEnumerator network(L"");
    // The limit keeps the walk short on a large network. What is found there is unknown, so only
    // the form of the names is checked: no leading backslashes.
    for (int count = 0; network.Next() && count < 1000; ++count)
        EXPECT_FALSE(network.GetObjectName().starts_with(L"\\\\"));
    // The previous object is put back so that tests that run later in this process do not ask the
    // real network.
    SetNetworkShares(previous);
}

} // namespace
} // namespace zub
