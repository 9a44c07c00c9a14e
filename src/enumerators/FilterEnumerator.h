// Enumerators that pass on only the objects of one level that a test accepts, above all the filter by name
// patterns that the factory puts around a folder when the last part of a path holds wildcards.
#pragma once

#include "enumerators/NestedEnumerator.h"
#include "foundation/columns/ViewType.h"
#include "foundation/files/Patterns.h"

#include <memory>
#include <string>
#include <string_view>

namespace zub {

/// Filters one level only: the children it hands out are the wrapped enumerator's own, unfiltered.
class TBaseFilterEnumerator : public TBaseNestedHierarchicalEnumerator {
public:
    using TBaseNestedHierarchicalEnumerator::TBaseNestedHierarchicalEnumerator;

    /// Steps the wrapped enumerator to its next accepted object; False at its end. Loops, so that any run of
    /// rejected objects costs no stack.
    bool Next() override;
    IHierarchicalEnumeratorRef GetChildHierachicalEnumerator() override;

protected:
    /// Whether the wrapped enumerator's current object passes.
    virtual bool Accept() = 0;
};

/// Passes the objects whose text of one column matches the include set and not the exclude set.
class TFileFilterEnumerator : public TBaseFilterEnumerator {
public:
    /// Takes both sets; a missing include set rejects everything, a missing exclude set rejects nothing.
    TFileFilterEnumerator(IHierarchicalEnumeratorRef pHierarchicalEnumerator, std::unique_ptr<TPatterns> pIncludeFilter,
                          std::unique_ptr<TPatterns> pExcludeFilter, TViewType pViewTypeToMatch);
    /// Matches names: an empty include text passes everything, an empty exclude text rejects nothing.
    TFileFilterEnumerator(IHierarchicalEnumeratorRef pHierarchicalEnumerator, std::wstring_view pIncludePattern,
                          std::wstring_view pExcludePattern);

    TViewType ViewTypeToMatch() const noexcept { return fViewTypeToMatch; }

protected:
    /// EUnknownEnumException for a view type other than name, full path, owner, attributes, extension and folder.
    bool Accept() override;

private:
    std::wstring TextToMatch();

    std::unique_ptr<TPatterns> fIncludeFilter;
    std::unique_ptr<TPatterns> fExcludeFilter;
    TViewType fViewTypeToMatch;
};

/// Makes TFileFilterEnumerator the factory's filter; part of the start-up list.
void RegisterFilterEnumerator();

} // namespace zub
