#include "platform/runtime/Value.h"

#include "platform/runtime/TextCase.h"
#include "platform/runtime/TypeErrors.h"
#include "platform/runtime/TypeText.h"

#include <cmath>

namespace zub {

using namespace type_text;

namespace {

bool IsFloatKind(TTypeKind pKind)
{
    return pKind == TTypeKind::tkFloat || pKind == TTypeKind::tkDateTime;
}

bool IsNumberKind(TTypeKind pKind)
{
    return pKind == TTypeKind::tkInteger || pKind == TTypeKind::tkInt64;
}

std::wstring Quoted(std::wstring_view pText)
{
    return L"'" + std::wstring(pText) + L"'";
}

void CheckRange(const TTypeInfo& pType, int64_t pOrdinal)
{
    if (pOrdinal < pType.MinValue() || pOrdinal > pType.MaxValue())
        throw ERangeError(L"The value " + std::to_wstring(pOrdinal) + L" is out of range for " + pType.Name());
}

/// "yyyy-mm-dd hh:nn:ss" of a date-time (days since 1899-12-30, the fraction is the time of day).
std::wstring DateTimeText(double pValue)
{
    SYSTEMTIME time{};
    if (!VariantTimeToSystemTime(pValue, &time))
        return FloatText(pValue);
    wchar_t buffer[32];
    swprintf(buffer, std::size(buffer), L"%04u-%02u-%02u %02u:%02u:%02u", time.wYear, time.wMonth, time.wDay,
             time.wHour, time.wMinute, time.wSecond);
    return buffer;
}

} // namespace

const TTypeInfo& DateTimeTypeInfo()
{
    static const TTypeInfo info(TTypeKind::tkDateTime, L"TDateTime");
    return info;
}

TValue TValue::FromOrdinal(const TTypeInfo& pType, int64_t pOrdinal)
{
    if (!pType.IsOrdinal())
        throw EConvertError(L"The type " + pType.Name() + L" has no ordinal values");
    if (pType.Kind() == TTypeKind::tkBoolean)
        pOrdinal = pOrdinal != 0;
    CheckRange(pType, pOrdinal);
    TValue value;
    value.fType = &pType;
    value.fData = pOrdinal;
    return value;
}

TValue TValue::FromFloat(const TTypeInfo& pType, double pValue)
{
    if (!IsFloatKind(pType.Kind()))
        throw EConvertError(L"The type " + pType.Name() + L" has no floating point values");
    TValue value;
    value.fType = &pType;
    value.fData = pValue;
    return value;
}

TValue TValue::FromString(std::wstring pText)
{
    TValue value;
    value.fType = &TypeInfoOf<std::wstring>();
    value.fData = std::move(pText);
    return value;
}

TValue TValue::FromSet(const TTypeInfo& pType, uint64_t pMask)
{
    if (pType.Kind() != TTypeKind::tkSet)
        throw EConvertError(L"The type " + pType.Name() + L" is no set");
    enum_set::CheckMask(*pType.Enum(), pMask);
    TValue value;
    value.fType = &pType;
    value.fData = static_cast<int64_t>(pMask);
    return value;
}

TValue TValue::FromObject(const TTypeInfo& pType, TPersistent* pObject)
{
    if (!pType.IsObject())
        throw EConvertError(L"The type " + pType.Name() + L" is no object type");
    if (pObject && pType.Class() && !pObject->InheritsFrom(*pType.Class()))
        throw EConvertError(L"Invalid class typecast: " + std::wstring(pObject->ClassName()) + L" is no " +
                            pType.Name());
    TValue value;
    value.fType = &pType;
    value.fData = pObject;
    return value;
}

void TValue::RaiseCannotConvert(const TTypeInfo& pType) const
{
    throw EConvertError(L"Cannot convert a value of type " + (fType ? fType->Name() : std::wstring(L"(empty)")) +
                        L" to " + pType.Name());
}

int64_t TValue::OrdinalFor(const TTypeInfo& pType) const
{
    int64_t ordinal = 0;
    const TTypeKind kind = Kind();
    if (kind == TTypeKind::tkUnknown)
        ordinal = pType.Kind() == TTypeKind::tkEnumeration || pType.Kind() == TTypeKind::tkChar
                      ? std::max<int64_t>(pType.MinValue(), 0)
                      : 0;
    else if (fType->IsOrdinal()) {
        const bool otherEnumeration = kind == TTypeKind::tkEnumeration && fType != &pType &&
                                      (pType.Kind() == TTypeKind::tkEnumeration || pType.Kind() == TTypeKind::tkSet);
        if (otherEnumeration)
            RaiseCannotConvert(pType);
        ordinal = std::get<int64_t>(fData);
    } else if (kind == TTypeKind::tkSet && IsNumberKind(pType.Kind()))
        ordinal = std::get<int64_t>(fData);
    else if (IsFloatKind(kind) && IsNumberKind(pType.Kind())) {
        const double number = std::get<double>(fData);
        if (std::trunc(number) != number || std::fabs(number) > 9.2e18)
            throw EConvertError(L"The value " + FloatText(number) + L" is no integer");
        ordinal = static_cast<int64_t>(number);
    } else if (kind == TTypeKind::tkString) {
        const std::wstring& text = std::get<std::wstring>(fData);
        switch (pType.Kind()) {
        case TTypeKind::tkBoolean:
            if (SameText(TrimBlanks(text), L"True"))
                return 1;
            if (SameText(TrimBlanks(text), L"False"))
                return 0;
            if (const auto number = ParseInteger(text))
                return *number != 0;
            throw EConvertError(Quoted(text) + L" is not a valid boolean value");
        case TTypeKind::tkEnumeration:
            if (const auto member = pType.Enum()->FindMember(TrimBlanks(text)))
                return *member;
            if (const auto number = ParseInteger(text)) {
                CheckRange(pType, *number);
                return *number;
            }
            throw EConvertError(Quoted(text) + L" is not a valid " + pType.Name() + L" value");
        case TTypeKind::tkChar:
            if (text.size() != 1)
                throw EConvertError(Quoted(text) + L" is not a single character");
            return text.front();
        default:
            if (const auto number = ParseInteger(text))
                ordinal = *number;
            else
                throw EConvertError(Quoted(text) + L" is not a valid integer value");
        }
    } else
        RaiseCannotConvert(pType);
    if (pType.Kind() == TTypeKind::tkBoolean)
        return ordinal != 0;
    CheckRange(pType, ordinal);
    return ordinal;
}

double TValue::FloatFor(const TTypeInfo& pType) const
{
    switch (Kind()) {
    case TTypeKind::tkUnknown:
        return 0;
    case TTypeKind::tkInteger:
    case TTypeKind::tkInt64:
        return static_cast<double>(std::get<int64_t>(fData));
    case TTypeKind::tkFloat:
    case TTypeKind::tkDateTime:
        return std::get<double>(fData);
    case TTypeKind::tkString:
        if (const auto number = ParseFloat(std::get<std::wstring>(fData)))
            return *number;
        throw EConvertError(Quoted(std::get<std::wstring>(fData)) + L" is not a valid floating point value");
    default:
        RaiseCannotConvert(pType);
    }
}

uint64_t TValue::MaskFor(const TTypeInfo& pType) const
{
    const TEnumInfo& members = *pType.Enum();
    uint64_t mask = 0;
    switch (Kind()) {
    case TTypeKind::tkUnknown:
        return 0;
    case TTypeKind::tkSet:
        if (fType->Enum() != &members)
            RaiseCannotConvert(pType);
        return static_cast<uint64_t>(std::get<int64_t>(fData));
    case TTypeKind::tkInteger:
    case TTypeKind::tkInt64:
        mask = static_cast<uint64_t>(std::get<int64_t>(fData));
        break;
    case TTypeKind::tkString:
        return enum_set::Parse(members, std::get<std::wstring>(fData));
    default:
        RaiseCannotConvert(pType);
    }
    enum_set::CheckMask(members, mask);
    return mask;
}

TValue TValue::ConvertTo(const TTypeInfo& pType) const
{
    if (fType == &pType)
        return *this;
    switch (pType.Kind()) {
    case TTypeKind::tkInteger:
    case TTypeKind::tkInt64:
    case TTypeKind::tkChar:
    case TTypeKind::tkEnumeration:
    case TTypeKind::tkBoolean:
        return FromOrdinal(pType, OrdinalFor(pType));
    case TTypeKind::tkFloat:
    case TTypeKind::tkDateTime:
        return FromFloat(pType, FloatFor(pType));
    case TTypeKind::tkString:
        return FromString(ToString());
    case TTypeKind::tkSet:
        return FromSet(pType, MaskFor(pType));
    case TTypeKind::tkClass:
    case TTypeKind::tkCollection:
    case TTypeKind::tkStringList:
    case TTypeKind::tkIntegerList:
    case TTypeKind::tkInterface:
        if (IsEmpty())
            return FromObject(pType, nullptr);
        if (!fType->IsObject())
            RaiseCannotConvert(pType);
        return FromObject(pType, std::get<TPersistent*>(fData));
    default:
        RaiseCannotConvert(pType);
    }
}

int64_t TValue::AsOrdinal() const
{
    if (!fType || !fType->IsOrdinal())
        RaiseCannotConvert(TypeInfoOf<int64_t>());
    return std::get<int64_t>(fData);
}

uint64_t TValue::AsSetMask() const
{
    if (Kind() != TTypeKind::tkSet)
        throw EConvertError(L"Cannot convert a value of type " + (fType ? fType->Name() : std::wstring(L"(empty)")) +
                            L" to a set");
    return static_cast<uint64_t>(std::get<int64_t>(fData));
}

TPersistent* TValue::AsObject() const
{
    if (IsEmpty())
        return nullptr;
    if (!fType->IsObject())
        throw EConvertError(L"Cannot convert a value of type " + fType->Name() + L" to an object");
    return std::get<TPersistent*>(fData);
}

std::wstring TValue::ToString() const
{
    switch (Kind()) {
    case TTypeKind::tkUnknown:
        return {};
    case TTypeKind::tkInteger:
    case TTypeKind::tkInt64:
        return std::to_wstring(std::get<int64_t>(fData));
    case TTypeKind::tkChar:
        return std::wstring(1, static_cast<wchar_t>(std::get<int64_t>(fData)));
    case TTypeKind::tkBoolean:
        return std::get<int64_t>(fData) ? L"True" : L"False";
    case TTypeKind::tkEnumeration:
        return std::wstring(fType->Enum()->MemberName(std::get<int64_t>(fData)));
    case TTypeKind::tkFloat:
        return FloatText(std::get<double>(fData));
    case TTypeKind::tkDateTime:
        return DateTimeText(std::get<double>(fData));
    case TTypeKind::tkString:
        return std::get<std::wstring>(fData);
    case TTypeKind::tkSet:
        return enum_set::ToText(*fType->Enum(), static_cast<uint64_t>(std::get<int64_t>(fData)), true);
    case TTypeKind::tkClass:
    case TTypeKind::tkCollection:
    case TTypeKind::tkStringList:
    case TTypeKind::tkIntegerList:
    case TTypeKind::tkInterface: {
        const TPersistent* object = std::get<TPersistent*>(fData);
        return object ? object->ToString() : L"nil";
    }
    case TTypeKind::tkRecord:
        return fType->Name();
    }
    return {};
}

bool TValue::operator==(const TValue& pOther) const
{
    if (fType != pOther.fType)
        return false;
    if (fData.index() != pOther.fData.index())
        return false;
    return std::visit(
        [&](const auto& pMine) {
            using TPayload = std::decay_t<decltype(pMine)>;
            if constexpr (std::is_same_v<TPayload, std::any>)
                return false;
            else
                return pMine == std::get<TPayload>(pOther.fData);
        },
        fData);
}

} // namespace zub
