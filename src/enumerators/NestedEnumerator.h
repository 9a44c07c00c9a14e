// An enumerator that reads nothing itself: it wraps another and passes every question on, so that a class derived
// from it changes one part of the behaviour only.
#pragma once

#include "enumerators/HierarchicalEnumerator.h"

namespace zub {

/// Keeps the wrapped enumerator alive for its own lifetime. One thread at a time, like the wrapped one.
class TBaseNestedHierarchicalEnumerator : public IHierarchicalEnumeratorVisual {
public:
    /// EArgumentNilException without an enumerator to wrap.
    explicit TBaseNestedHierarchicalEnumerator(IHierarchicalEnumeratorRef pNestedEnumerator);

    void CalculateObjectSize(ISizeData& pSizeData) override { fNestedEnumerator->CalculateObjectSize(pSizeData); }
    bool Next() override { return fNestedEnumerator->Next(); }
    void Reset() override { fNestedEnumerator->Reset(); }
    std::wstring GetOwner() override { return fNestedEnumerator->GetOwner(); }
    TAttributes GetAttributes() override { return fNestedEnumerator->GetAttributes(); }
    /// The wrapped enumerator's child, wrapped in turn by CreateNested; none when it has none.
    IHierarchicalEnumeratorRef GetChildHierachicalEnumerator() override;
    std::wstring GetEnumeratedPath() override { return fNestedEnumerator->GetEnumeratedPath(); }
    int64_t GetSize() override { return fNestedEnumerator->GetSize(); }
    int64_t GetPlainSize() override { return fNestedEnumerator->GetPlainSize(); }
    std::wstring GetObjectName() override { return fNestedEnumerator->GetObjectName(); }
    std::wstring GetFullPath() override { return fNestedEnumerator->GetFullPath(); }
    std::wstring GetDisplayName() override { return fNestedEnumerator->GetDisplayName(); }
    bool IsCompressed() override { return fNestedEnumerator->IsCompressed(); }
    bool IsFolder() override { return fNestedEnumerator->IsFolder(); }
    bool IsLink() override { return fNestedEnumerator->IsLink(); }
    bool IsHidden() override { return fNestedEnumerator->IsHidden(); }
    bool IsReadOnly() override { return fNestedEnumerator->IsReadOnly(); }
    TZubFileTime LastAccessDate() override { return fNestedEnumerator->LastAccessDate(); }
    TZubFileTime LastChangeDate() override { return fNestedEnumerator->LastChangeDate(); }
    TZubFileTime CreationDate() override { return fNestedEnumerator->CreationDate(); }
    /// The wrapped enumerator's icon when it has icons, else -1 and none.
    int GetImageIndex() override;
    HIMAGELIST GetImageList() override;

    /// The full paths of this level's objects; stepping it steps the wrapper.
    TStringsHierarchicalObjectEnumerator GetEnumerator() noexcept
    {
        return TStringsHierarchicalObjectEnumerator(*this);
    }
    const IHierarchicalEnumeratorRef& NestedEnumerator() const noexcept { return fNestedEnumerator; }

protected:
    /// A wrapper of this object's own class around pNestedEnumerator; each derived class makes its own kind.
    virtual IHierarchicalEnumeratorRef CreateNested(IHierarchicalEnumeratorRef pNestedEnumerator);

    IHierarchicalEnumeratorRef fNestedEnumerator;
};

} // namespace zub
