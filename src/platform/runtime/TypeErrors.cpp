#include "platform/runtime/TypeErrors.h"

namespace zub {

EInvalidEnumArgumentException::EInvalidEnumArgumentException(std::wstring_view pArgumentName,
                                                             std::source_location pWhere)
    : EException(L"Invalid enum argument: " + std::wstring(pArgumentName), pWhere)
{
}

EClassNotFound::EClassNotFound(std::wstring_view pClassName, std::source_location pWhere)
    : EClassError(L"Class " + std::wstring(pClassName) + L" not found", pWhere)
{
}

} // namespace zub
