#include "enumerators/NestedEnumerator.h"

#include "foundation/core/Exceptions.h"

namespace zub {

TBaseNestedHierarchicalEnumerator::TBaseNestedHierarchicalEnumerator(IHierarchicalEnumeratorRef pNestedEnumerator)
    : fNestedEnumerator(std::move(pNestedEnumerator))
{
    if (!fNestedEnumerator)
        throw EArgumentNilException(L"pNestedEnumerator");
}

IHierarchicalEnumeratorRef TBaseNestedHierarchicalEnumerator::GetChildHierachicalEnumerator()
{
    auto child = fNestedEnumerator->GetChildHierachicalEnumerator();
    return child ? CreateNested(std::move(child)) : nullptr;
}

int TBaseNestedHierarchicalEnumerator::GetImageIndex()
{
    auto* visual = dynamic_cast<IHierarchicalEnumeratorVisual*>(fNestedEnumerator.get());
    return visual ? visual->GetImageIndex() : -1;
}

HIMAGELIST TBaseNestedHierarchicalEnumerator::GetImageList()
{
    auto* visual = dynamic_cast<IHierarchicalEnumeratorVisual*>(fNestedEnumerator.get());
    return visual ? visual->GetImageList() : nullptr;
}

IHierarchicalEnumeratorRef TBaseNestedHierarchicalEnumerator::CreateNested(IHierarchicalEnumeratorRef pNestedEnumerator)
{
    return std::make_shared<TBaseNestedHierarchicalEnumerator>(std::move(pNestedEnumerator));
}

} // namespace zub
