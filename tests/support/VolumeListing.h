// What a volume holds, as path -> size, read by our readers and by the host's ntfs-3g tools, so that the two can be
// compared; and volumes made on the host for the readers' tests.
#pragma once

#include "ntfs/format/MftEnumerator.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zub::test {

/// Path below the root ("\Documents\Notes.txt") to size; folders have size 0, as ntfsls shows them.
using TListing = std::map<std::wstring, int64_t>;

/// One item of a reader as the readers' comparison needs it.
struct TReadItem {
    int64_t Record;
    int64_t Parent;
    std::u16string Name;
    bool Folder;
    int64_t Size;
    int64_t CompressedSize;
    int64_t StreamsSize;
    int Links;

    auto operator<=>(const TReadItem&) const = default;
};

/// Every name of every item that pReader yields.
std::vector<TReadItem> ReadAll(IMftEnumerator& pReader);
/// The paths of the items; an item whose parents do not lead to the root is left out.
TListing ListingOf(const std::vector<TReadItem>& pItems);
/// What `ntfsls -R -l -s -a -F -i` lists of the host image pHostImage; the folder pBesides of the root, if named,
/// is left out with all it holds and never read (other tests change it meanwhile).
TListing NtfsLsListing(const std::wstring& pHostImage, std::wstring_view pBesides = {});
/// The differences of two listings, one line each, at most pMaximum lines.
std::string Differences(const TListing& pOurs, const TListing& pTheirs, size_t pMaximum = 20);

/// The host folder of sample volumes, records and journals written by other programs; empty when there is none.
std::wstring SamplesHostFolder();
/// The same as the Windows side reaches it ("Z:\..."); empty when there is none.
std::wstring SamplesFolder();

/// An image made on the host, removed with the object.
class THostVolume {
public:
    /// Unpacks a sample volume of the shared samples (xz); empty Path() when the samples are not here.
    static std::unique_ptr<THostVolume> Sample(const std::wstring& pName);
    /// Makes a volume with mkntfs and fills it from the description pDescription (the format of tools/ntfs-fill.c).
    static std::unique_ptr<THostVolume> Generate(const std::wstring& pName, const std::wstring& pMkntfsOptions,
                                                 const std::string& pDescription, const std::wstring& pSize = L"64M");
    ~THostVolume();
    const std::wstring& HostPath() const noexcept { return fHostPath; }
    /// The image as the Windows side reaches it.
    std::wstring WindowsPath() const;

private:
    std::wstring fHostPath;
};

} // namespace zub::test
