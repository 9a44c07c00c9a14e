// The cursor over the objects of one level of a tree, which hands out a cursor for the children of its current
// object: every walk of the system (a folder, a volume index, a network) goes through it.
#pragma once

#include "foundation/columns/SizeData.h"
#include "foundation/text/Attributes.h"
#include "foundation/text/FileTime.h"
#include "platform/runtime/EnumSet.h"
#include "platform/runtime/WinApi.h"

#include <cstdint>
#include <iterator>
#include <memory>
#include <string>

namespace zub {

/// Stored as a one-byte set: the bit of each member is 1 << its ordinal.
enum class THierarchicalEnumeratorFlag : uint8_t {
    /// Descend into every link without the loop tests.
    heoFollowLinks,
    /// Count hard links and alternate streams; sizes include the streams and are shared among the links.
    heoTrackHardLinksAndADS,
    /// The size of an object is its space on storage, not its length.
    heoSizeOnStorage,
    /// Carried and passed on to child enumerators; no enumerator of this layer reads it.
    heoNoCaching,
    /// Carried and passed on to child enumerators; no enumerator of this layer reads it.
    heoIgnoreItemAttributes,
    /// On access denied, enable the backup privilege and try again.
    heoUseBackupPrivilege,
    /// Keeps the factory from choosing the volume-index enumerator.
    heoLegacy,
    /// Keeps the factory from choosing the volume-index enumerator.
    heoNoRecursive,
};
ZUB_ENUM_INFO(THierarchicalEnumeratorFlag, heoFollowLinks, heoTrackHardLinksAndADS, heoSizeOnStorage, heoNoCaching,
              heoIgnoreItemAttributes, heoUseBackupPrivilege, heoLegacy, heoNoRecursive)
using THierarchicalEnumeratorFlags = TEnumSet<THierarchicalEnumeratorFlag>;

/// Passed by value to every enumerator.
struct THierarchicalEnumeratorOptions {
    THierarchicalEnumeratorFlags Flags;
    /// Bytes per cluster of the enumerated volume; 0 while not known.
    uint64_t ClusterSize = 0;

    static THierarchicalEnumeratorOptions Create(THierarchicalEnumeratorFlags pFlags, uint64_t pClusterSize) noexcept
    {
        return {pFlags, pClusterSize};
    }
    static THierarchicalEnumeratorOptions Empty() noexcept { return {}; }
};

class IHierarchicalEnumerator;
using IHierarchicalEnumeratorRef = std::shared_ptr<IHierarchicalEnumerator>;

/// Created before its first object: Next must be called before any question about the current object, and Reset
/// goes back there. Nothing touches the disk or the network before the first Next. One thread at a time.
class IHierarchicalEnumerator {
public:
    virtual ~IHierarchicalEnumerator() = default;

    virtual void CalculateObjectSize(ISizeData& pSizeData) = 0;
    /// False at the end.
    virtual bool Next() = 0;
    virtual void Reset() = 0;
    virtual std::wstring GetOwner() = 0;
    virtual TAttributes GetAttributes() = 0;
    /// The enumerator of the current object's children, or none.
    virtual IHierarchicalEnumeratorRef GetChildHierachicalEnumerator() = 0;
    /// The path whose objects are enumerated.
    virtual std::wstring GetEnumeratedPath() = 0;
    /// The size as the options define it.
    virtual int64_t GetSize() = 0;
    /// The length in bytes.
    virtual int64_t GetPlainSize() = 0;
    virtual std::wstring GetObjectName() = 0;
    virtual std::wstring GetFullPath() = 0;
    virtual std::wstring GetDisplayName() = 0;
    virtual bool IsCompressed() = 0;
    virtual bool IsFolder() = 0;
    virtual bool IsLink() = 0;
    virtual bool IsHidden() = 0;
    virtual bool IsReadOnly() = 0;
    virtual TZubFileTime LastAccessDate() = 0;
    virtual TZubFileTime LastChangeDate() = 0;
    virtual TZubFileTime CreationDate() = 0;
};

/// An enumerator whose objects have icons.
class IHierarchicalEnumeratorVisual : public virtual IHierarchicalEnumerator {
public:
    /// -1 for none.
    virtual int GetImageIndex() = 0;
    /// The image list the index refers to, or none.
    virtual HIMAGELIST GetImageList() = 0;
};

/// An enumerator whose current object can be compressed or decompressed.
class ICompressable {
public:
    virtual ~ICompressable() = default;
    virtual bool ChangeCompression(bool pDecompress) = 0;
    virtual bool IsCompressable(bool pDecompress) = 0;
};

/// The full paths of an enumerator's objects, one level, as a range: `for (const auto& path : enumerator.Paths())`.
/// Stepping it steps the enumerator.
class TStringsHierarchicalObjectEnumerator {
public:
    explicit TStringsHierarchicalObjectEnumerator(IHierarchicalEnumerator& pHierarchicalEnumerator) noexcept
        : fHierarchicalEnumerator(&pHierarchicalEnumerator)
    {
    }
    bool MoveNext() { return fHierarchicalEnumerator->Next(); }
    std::wstring Current() const { return fHierarchicalEnumerator->GetFullPath(); }
    void Reset() { fHierarchicalEnumerator->Reset(); }

    class iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = std::wstring;
        using difference_type = std::ptrdiff_t;

        iterator() = default;
        explicit iterator(TStringsHierarchicalObjectEnumerator& pOwner) : fOwner(&pOwner) { Step(); }
        const std::wstring& operator*() const noexcept { return fCurrent; }
        iterator& operator++()
        {
            Step();
            return *this;
        }
        void operator++(int) { Step(); }
        bool operator==(const iterator& pOther) const noexcept { return fOwner == pOther.fOwner; }

    private:
        void Step()
        {
            if (fOwner->MoveNext())
                fCurrent = fOwner->Current();
            else
                fOwner = nullptr;
        }
        TStringsHierarchicalObjectEnumerator* fOwner = nullptr;
        std::wstring fCurrent;
    };
    iterator begin() { return iterator(*this); }
    iterator end() noexcept { return {}; }

private:
    IHierarchicalEnumerator* fHierarchicalEnumerator;
};

/// The base of all enumerators: the defaults that derive from the attribute word and the name.
class TBaseHierarchicalEnumerator : public virtual IHierarchicalEnumerator {
public:
    TBaseHierarchicalEnumerator() noexcept = default;
    explicit TBaseHierarchicalEnumerator(THierarchicalEnumeratorOptions pOptions) noexcept : fOptions(pOptions) {}

    /// The folder part of GetFullPath: the text before its last path delimiter.
    std::wstring GetEnumeratedPath() override;
    bool IsFolder() override;
    int64_t GetSize() override { return GetPlainSize(); }
    int64_t GetPlainSize() override { return 0; }
    std::wstring GetDisplayName() override { return GetObjectName(); }
    /// A reparse point whose attribute word was read.
    bool IsLink() override;
    bool IsHidden() override;
    bool IsReadOnly() override;
    TZubFileTime LastAccessDate() override { return 0; }
    TZubFileTime LastChangeDate() override { return 0; }
    TZubFileTime CreationDate() override { return 0; }
    bool IsCompressed() override;
    std::wstring GetOwner() override { return {}; }
    /// Resets the size record to 0.
    void CalculateObjectSize(ISizeData& pSizeData) override { pSizeData.Reset(0); }

    uint64_t GetClusterSize() const noexcept { return fOptions.ClusterSize; }
    const THierarchicalEnumeratorOptions& Options() const noexcept { return fOptions; }
    /// The full paths of this level's objects.
    TStringsHierarchicalObjectEnumerator Paths() noexcept { return TStringsHierarchicalObjectEnumerator(*this); }

    /// Steps pEnumerator to its end or to the first folder that is no link: True when there is none. Consumes it.
    static bool AllSubFoldersAreLinks(IHierarchicalEnumerator& pEnumerator);

protected:
    THierarchicalEnumeratorOptions fOptions;
};

/// The base of the enumerators whose objects have icons.
class TBaseVisualHierarchicalEnumerator : public TBaseHierarchicalEnumerator, public IHierarchicalEnumeratorVisual {
public:
    using TBaseHierarchicalEnumerator::TBaseHierarchicalEnumerator;
    int GetImageIndex() override { return -1; }
};

} // namespace zub
