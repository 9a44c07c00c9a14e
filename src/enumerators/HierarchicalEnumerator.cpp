/*
 * Derives the folder part and the yes/no properties of the current object from just two answers of
 * the concrete enumerator, GetFullPath and GetAttributes.
 */
#include "enumerators/HierarchicalEnumerator.h"

#include "platform/runtime/WinApi.h"

namespace zub {

std::wstring TBaseHierarchicalEnumerator::GetEnumeratedPath()
{
    const std::wstring fullPath = GetFullPath();
    const size_t delimiter = fullPath.rfind(L'\\');
    // "C:\Data\a.txt" gives "C:\Data", without the delimiter; a path without a backslash gives an
    // empty text.
    return delimiter == std::wstring::npos ? std::wstring() : fullPath.substr(0, delimiter);
}

bool TBaseHierarchicalEnumerator::IsFolder()
{
    return (GetAttributes() & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool TBaseHierarchicalEnumerator::IsLink()
{
    const TAttributes attributes = GetAttributes();
    return (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 && (attributes & cNeverReadAttributes) == 0;
}

bool TBaseHierarchicalEnumerator::IsHidden()
{
    return (GetAttributes() & FILE_ATTRIBUTE_HIDDEN) != 0;
}

bool TBaseHierarchicalEnumerator::IsReadOnly()
{
    return (GetAttributes() & FILE_ATTRIBUTE_READONLY) != 0;
}

bool TBaseHierarchicalEnumerator::IsCompressed()
{
    return (GetAttributes() & FILE_ATTRIBUTE_COMPRESSED) != 0;
}

bool TBaseHierarchicalEnumerator::AllSubFoldersAreLinks(IHierarchicalEnumerator& pEnumerator)
{
    // Starts at the cursor's present position, so pass a fresh or reset enumerator; a level
    // without folders answers True.
    while (pEnumerator.Next())
        if (pEnumerator.IsFolder() && !pEnumerator.IsLink())
            return false;
    return true;
}

} // namespace zub
