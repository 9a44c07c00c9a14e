#include "foundation/text/RttiUtils.h"

#include "foundation/text/Attributes.h"
#include "foundation/text/FileTime.h"
#include "platform/runtime/TextCase.h"

namespace zub {

namespace {

constexpr std::wstring_view cBooleanTypeName = L"Boolean";

} // namespace

bool TRTTI::PropertyIsBoolen(const TPropertyInfo& pProperty)
{
    return SameText(pProperty.Type().Name(), cBooleanTypeName);
}

std::wstring TRTTI::GetStringFromValue(const TValue& pValue)
{
    if (pValue.IsEmpty())
        return {};
    const std::wstring& typeName = pValue.TypeInfo()->Name();
    if (pValue.TypeInfo() == &TypeInfoOf<TZubFileTime>())
        return pValue.AsRecord<TZubFileTime>().ToString(true);
    if (SameText(typeName, TAttributeSet::cTypeName))
        return AttributesToString(pValue.AsRecord<TAttributeSet>().Value);
    if (pValue.Kind() == TTypeKind::tkRecord)
        return typeName;
    return pValue.ToString();
}

} // namespace zub
