/*
 * Narrows one level of a walk to the objects that pass a pattern test. Next drives the wrapped
 * enumerator and Accept reads the text to test from that same enumerator, so there is one cursor
 * position and no second one to keep in step. RegisterFilterEnumerator must have run before the
 * factory is asked for a path with wildcards, because the factory raises an error without a filter
 * creator.
 */
#include "enumerators/FilterEnumerator.h"

#include "enumerators/HierarchicalEnumeratorFactory.h"
#include "foundation/core/Exceptions.h"
#include "foundation/text/Path.h"

namespace zub {

namespace {

// The flag settles what an empty text means: True for the include set, so that "" passes
// everything, and False for the exclude set, so that "" rejects nothing. Swapping the two would
// make a filter without patterns reject every object.
std::unique_ptr<TPatterns> PatternsFromText(std::wstring_view pName, bool pEmptyPatternsMatchAll,
                                            std::wstring_view pText)
{
    auto patterns = std::make_unique<TPatterns>(std::wstring(pName), pEmptyPatternsMatchAll);
    patterns->AssignFromString(pText);
    return patterns;
}

} // namespace

bool TBaseFilterEnumerator::Next()
{
    while (fNestedEnumerator->Next())
        if (Accept())
            return true;
    return false;
}

IHierarchicalEnumeratorRef TBaseFilterEnumerator::GetChildHierachicalEnumerator()
{
    return fNestedEnumerator->GetChildHierachicalEnumerator();
}

TFileFilterEnumerator::TFileFilterEnumerator(IHierarchicalEnumeratorRef pHierarchicalEnumerator,
                                             std::unique_ptr<TPatterns> pIncludeFilter,
                                             std::unique_ptr<TPatterns> pExcludeFilter, TViewType pViewTypeToMatch)
    : TBaseFilterEnumerator(std::move(pHierarchicalEnumerator)), fIncludeFilter(std::move(pIncludeFilter)),
      fExcludeFilter(std::move(pExcludeFilter)), fViewTypeToMatch(pViewTypeToMatch)
{
}

TFileFilterEnumerator::TFileFilterEnumerator(IHierarchicalEnumeratorRef pHierarchicalEnumerator,
                                             std::wstring_view pIncludePattern, std::wstring_view pExcludePattern)
    : TFileFilterEnumerator(std::move(pHierarchicalEnumerator),
                            PatternsFromText(L"IncludeFilter", true, pIncludePattern),
                            PatternsFromText(L"ExcludeFilter", false, pExcludePattern), TViewType::vt_Name)
{
}

std::wstring TFileFilterEnumerator::TextToMatch()
{
    IHierarchicalEnumerator& object = *fNestedEnumerator;
    switch (fViewTypeToMatch) {
    case TViewType::vt_Name:
        return object.GetObjectName();
    case TViewType::vt_FullPath:
        return object.GetFullPath();
    case TViewType::vt_Owner:
        return object.GetOwner();
    case TViewType::vt_Attributes:
        return AttributesToString(object.GetAttributes());
    case TViewType::vt_Extension:
        return TPath::ExtractFileExt(object.GetObjectName());
    case TViewType::vt_PathWithoutName:
        return object.GetEnumeratedPath();
    default:
        // The view type is not checked on construction, so an unsupported one raises at the first
        // object that Next tests.
        throw EUnknownEnumException::CreateForValue(fViewTypeToMatch);
    }
}

bool TFileFilterEnumerator::Accept()
{
    const std::wstring text = TextToMatch();
    // The exclude set is asked first and wins: with include "*.txt" and exclude "a*", the name
    // "a.txt" is rejected although it matches both.
    if (fExcludeFilter && fExcludeFilter->Matches(text))
        return false;
    return fIncludeFilter && fIncludeFilter->Matches(text);
}

void RegisterFilterEnumerator()
{
    THierarchicalEnumeratorFactory::SetFilterEnumerator(
        [](IHierarchicalEnumeratorRef pEnumerator, std::wstring_view pIncludePattern,
           std::wstring_view pExcludePattern) -> IHierarchicalEnumeratorRef {
            // Picks the constructor that takes texts, so a filter made by the factory tests the
            // object name.
            return std::make_shared<TFileFilterEnumerator>(std::move(pEnumerator), pIncludePattern, pExcludePattern);
        });
}

} // namespace zub
