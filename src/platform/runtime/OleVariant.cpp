#include "platform/runtime/OleVariant.h"

#include "platform/runtime/TextCase.h"
#include "platform/runtime/TypeText.h"

#include <cmath>
#include <limits>

namespace zub {

namespace {

constexpr std::wstring_view cCastError = L"Could not convert variant of type (%s) into type (%s)";
constexpr std::wstring_view cOverflowError = L"Variant overflow";

constexpr std::wstring_view cKindNames[] = {L"Empty",  L"Null", L"Boolean", L"Integer", L"Int64",
                                            L"Double", L"Date", L"String",  L"Dispatch"};

/// A VARIANT cleared when the scope ends.
struct TVariantScope {
    VARIANT fValue;
    TVariantScope() noexcept { VariantInit(&fValue); }
    TVariantScope(const TVariantScope&) = delete;
    TVariantScope& operator=(const TVariantScope&) = delete;
    ~TVariantScope() { VariantClear(&fValue); }
};

std::wstring CastMessage(std::wstring_view pFrom, std::wstring_view pTo)
{
    std::wstring message(cCastError);
    const size_t first = message.find(L"%s");
    message.replace(first, 2, pFrom);
    message.replace(message.find(L"%s", first + pFrom.size()), 2, pTo);
    return message;
}

int64_t Rounded(double pValue)
{
    // Halves go to the even neighbour, as the system's own conversion does.
    const double rounded = std::nearbyint(pValue);
    if (!(rounded >= -9223372036854775808.0 && rounded < 9223372036854775808.0))
        throw EVariantOverflowError(std::wstring(cOverflowError));
    return static_cast<int64_t>(rounded);
}

} // namespace

// NOLINTNEXTLINE(bugprone-exception-escape): TNull and TDate are stored without allocating
TOleVariant TOleVariant::Null() noexcept
{
    TOleVariant value;
    value.fValue = TNull{};
    return value;
}

// NOLINTNEXTLINE(bugprone-exception-escape): TNull and TDate are stored without allocating
TOleVariant TOleVariant::FromDate(double pDate) noexcept
{
    TOleVariant value;
    value.fValue = TDate{pDate};
    return value;
}

std::wstring_view TOleVariant::KindName() const noexcept
{
    return cKindNames[fValue.index()];
}

void TOleVariant::RaiseCast(std::wstring_view pTarget) const
{
    throw EVariantTypeCastError(CastMessage(KindName(), pTarget));
}

TOleVariant TOleVariant::FromVariant(const VARIANT& pValue)
{
    TVariantScope direct;
    const VARIANT* value = &pValue;
    if (V_VT(&pValue) & VT_BYREF) {
        EComError::Check(VariantCopyInd(&direct.fValue, const_cast<VARIANT*>(&pValue)), L"VariantCopyInd");
        value = &direct.fValue;
    }
    switch (V_VT(value)) {
    case VT_EMPTY:
        return {};
    case VT_NULL:
        return Null();
    case VT_BOOL:
        return V_BOOL(value) != VARIANT_FALSE;
    case VT_I1:
        return static_cast<int32_t>(V_I1(value));
    case VT_I2:
        return static_cast<int32_t>(V_I2(value));
    case VT_I4:
        return static_cast<int32_t>(V_I4(value));
    case VT_INT:
        return static_cast<int32_t>(V_INT(value));
    case VT_UI1:
        return static_cast<int32_t>(V_UI1(value));
    case VT_UI2:
        return static_cast<int32_t>(V_UI2(value));
    case VT_UI4:
    case VT_UINT: {
        const uint32_t number = V_VT(value) == VT_UI4 ? V_UI4(value) : V_UINT(value);
        if (number <= static_cast<uint32_t>(std::numeric_limits<int32_t>::max()))
            return static_cast<int32_t>(number);
        return static_cast<int64_t>(number);
    }
    case VT_I8:
        return static_cast<int64_t>(V_I8(value));
    case VT_UI8:
        if (V_UI8(value) > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
            throw EVariantOverflowError(std::wstring(cOverflowError));
        return static_cast<int64_t>(V_UI8(value));
    case VT_R4:
        return static_cast<double>(V_R4(value));
    case VT_R8:
        return V_R8(value);
    case VT_CY:
        return static_cast<double>(V_CY(value).int64) / 10000.0;
    case VT_DECIMAL: {
        double number = 0;
        EComError::Check(VarR8FromDec(const_cast<DECIMAL*>(&V_DECIMAL(value)), &number), L"VarR8FromDec");
        return number;
    }
    case VT_DATE:
        return FromDate(V_DATE(value));
    case VT_BSTR:
        return std::wstring(V_BSTR(value) ? V_BSTR(value) : L"", V_BSTR(value) ? SysStringLen(V_BSTR(value)) : 0);
    case VT_DISPATCH:
        return TComPtr<IDispatch>(V_DISPATCH(value));
    case VT_UNKNOWN: {
        TComPtr<IDispatch> object;
        if (V_UNKNOWN(value) && SUCCEEDED(V_UNKNOWN(value)->QueryInterface(IID_IDispatch, object.PutVoid())))
            return object;
        [[fallthrough]];
    }
    default:
        throw EVariantTypeCastError(CastMessage(L"VARIANT type " + std::to_wstring(V_VT(value)), L"Variant"));
    }
}

void TOleVariant::ToVariant(VARIANT& pTarget) const
{
    VariantClear(&pTarget);
    switch (Kind()) {
    case TVariantKind::vkEmpty:
        break;
    case TVariantKind::vkNull:
        V_VT(&pTarget) = VT_NULL;
        break;
    case TVariantKind::vkBoolean:
        V_VT(&pTarget) = VT_BOOL;
        V_BOOL(&pTarget) = std::get<bool>(fValue) ? VARIANT_TRUE : VARIANT_FALSE;
        break;
    case TVariantKind::vkInteger:
        V_VT(&pTarget) = VT_I4;
        V_I4(&pTarget) = std::get<int32_t>(fValue);
        break;
    case TVariantKind::vkInt64:
        V_VT(&pTarget) = VT_I8;
        V_I8(&pTarget) = std::get<int64_t>(fValue);
        break;
    case TVariantKind::vkDouble:
        V_VT(&pTarget) = VT_R8;
        V_R8(&pTarget) = std::get<double>(fValue);
        break;
    case TVariantKind::vkDate:
        V_VT(&pTarget) = VT_DATE;
        V_DATE(&pTarget) = std::get<TDate>(fValue).Value;
        break;
    case TVariantKind::vkString: {
        const std::wstring& text = std::get<std::wstring>(fValue);
        BSTR copy = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
        if (!copy)
            throw std::bad_alloc();
        V_VT(&pTarget) = VT_BSTR;
        V_BSTR(&pTarget) = copy;
        break;
    }
    case TVariantKind::vkDispatch: {
        const TComPtr<IDispatch>& object = std::get<TComPtr<IDispatch>>(fValue);
        V_VT(&pTarget) = VT_DISPATCH;
        V_DISPATCH(&pTarget) = TComPtr<IDispatch>(object).Detach();
        break;
    }
    }
}

void TOleVariant::Convert(VARTYPE pType, std::wstring_view pTargetName, VARIANT& pResult) const
{
    TVariantScope source;
    ToVariant(source.fValue);
    const HRESULT result = VariantChangeTypeEx(&pResult, &source.fValue, LOCALE_USER_DEFAULT, 0, pType);
    if (result == DISP_E_OVERFLOW)
        throw EVariantOverflowError(std::wstring(cOverflowError));
    if (FAILED(result))
        RaiseCast(pTargetName);
}

bool TOleVariant::AsBoolean() const
{
    switch (Kind()) {
    case TVariantKind::vkEmpty:
        return false;
    case TVariantKind::vkBoolean:
        return std::get<bool>(fValue);
    case TVariantKind::vkInteger:
    case TVariantKind::vkInt64:
        return AsInt64() != 0;
    case TVariantKind::vkDouble:
    case TVariantKind::vkDate:
        return AsDouble() != 0;
    case TVariantKind::vkString: {
        const std::wstring_view text = type_text::TrimWhiteSpace(std::get<std::wstring>(fValue));
        if (SameText(text, L"True"))
            return true;
        if (SameText(text, L"False"))
            return false;
        return AsDouble() != 0;
    }
    default:
        RaiseCast(L"Boolean");
    }
}

int64_t TOleVariant::AsInt64() const
{
    switch (Kind()) {
    case TVariantKind::vkEmpty:
        return 0;
    case TVariantKind::vkBoolean:
        return std::get<bool>(fValue) ? -1 : 0;
    case TVariantKind::vkInteger:
        return std::get<int32_t>(fValue);
    case TVariantKind::vkInt64:
        return std::get<int64_t>(fValue);
    case TVariantKind::vkDouble:
        return Rounded(std::get<double>(fValue));
    case TVariantKind::vkDate:
        return Rounded(std::get<TDate>(fValue).Value);
    case TVariantKind::vkString:
        if (const std::optional<int64_t> number =
                type_text::ParseDecimal(type_text::TrimWhiteSpace(std::get<std::wstring>(fValue))))
            return *number;
        return Rounded(AsDouble());
    default:
        RaiseCast(L"Int64");
    }
}

int32_t TOleVariant::AsInteger() const
{
    if (Kind() == TVariantKind::vkNull || Kind() == TVariantKind::vkDispatch)
        RaiseCast(L"Integer");
    const int64_t value = AsInt64();
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
        throw EVariantOverflowError(std::wstring(cOverflowError));
    return static_cast<int32_t>(value);
}

double TOleVariant::AsDouble() const
{
    switch (Kind()) {
    case TVariantKind::vkEmpty:
        return 0;
    case TVariantKind::vkBoolean:
        return std::get<bool>(fValue) ? -1 : 0;
    case TVariantKind::vkInteger:
        return std::get<int32_t>(fValue);
    case TVariantKind::vkInt64:
        return static_cast<double>(std::get<int64_t>(fValue));
    case TVariantKind::vkDouble:
        return std::get<double>(fValue);
    case TVariantKind::vkDate:
        return std::get<TDate>(fValue).Value;
    case TVariantKind::vkString: {
        TVariantScope result;
        Convert(VT_R8, L"Double", result.fValue);
        return V_R8(&result.fValue);
    }
    default:
        RaiseCast(L"Double");
    }
}

double TOleVariant::AsDate() const
{
    if (Kind() != TVariantKind::vkString) {
        if (Kind() == TVariantKind::vkNull || Kind() == TVariantKind::vkDispatch)
            RaiseCast(L"Date");
        return AsDouble();
    }
    TVariantScope result;
    Convert(VT_DATE, L"Date", result.fValue);
    return V_DATE(&result.fValue);
}

std::wstring TOleVariant::AsString() const
{
    switch (Kind()) {
    case TVariantKind::vkEmpty:
        return {};
    case TVariantKind::vkBoolean:
        return std::get<bool>(fValue) ? L"True" : L"False";
    case TVariantKind::vkInteger:
        return std::to_wstring(std::get<int32_t>(fValue));
    case TVariantKind::vkInt64:
        return std::to_wstring(std::get<int64_t>(fValue));
    case TVariantKind::vkDouble:
    case TVariantKind::vkDate: {
        TVariantScope result;
        Convert(VT_BSTR, L"String", result.fValue);
        return std::wstring(V_BSTR(&result.fValue), SysStringLen(V_BSTR(&result.fValue)));
    }
    case TVariantKind::vkString:
        return std::get<std::wstring>(fValue);
    default:
        RaiseCast(L"String");
    }
}

std::wstring TOleVariant::ToString() const
{
    return IsNull() ? std::wstring() : AsString();
}

TComPtr<IDispatch> TOleVariant::AsDispatch() const
{
    if (Kind() == TVariantKind::vkEmpty)
        return {};
    if (Kind() != TVariantKind::vkDispatch)
        RaiseCast(L"Dispatch");
    return std::get<TComPtr<IDispatch>>(fValue);
}

// NOLINTNEXTLINE(bugprone-exception-escape): no stored alternative throws when compared
bool operator==(const TOleVariant& pLeft, const TOleVariant& pRight) noexcept
{
    return pLeft.fValue == pRight.fValue;
}

VARIANT BooleanVariant(bool pValue) noexcept
{
    VARIANT value;
    VariantInit(&value);
    V_VT(&value) = VT_BOOL;
    V_BOOL(&value) = pValue ? VARIANT_TRUE : VARIANT_FALSE;
    return value;
}

} // namespace zub
