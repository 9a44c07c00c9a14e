// A small value type for COM automation: empty, null, Boolean, 32- and 64-bit integers, double, date, text or an
// automation object, with conversions between these kinds and to and from the system's VARIANT.
#pragma once

#include "platform/runtime/ComPtr.h"
#include "platform/runtime/Exception.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace zub {

/// A value that does not convert to the kind asked for, e.g. Null or "abc" to a number.
class EVariantTypeCastError : public EException {
public:
    ZUB_EXCEPTION_CLASS(EVariantTypeCastError)
    using EException::EException;
};

/// A number that does not fit the kind asked for.
class EVariantOverflowError : public EException {
public:
    ZUB_EXCEPTION_CLASS(EVariantOverflowError)
    using EException::EException;
};

enum class TVariantKind { vkEmpty, vkNull, vkBoolean, vkInteger, vkInt64, vkDouble, vkDate, vkString, vkDispatch };

/// Dates are days since 1899-12-30 with the time as fraction. Conversions between text and numbers or dates
/// follow the user's locale, as the system's own variant conversions do. One thread at a time per value; an object
/// inside is shared between copies.
class TOleVariant {
public:
    TOleVariant() noexcept = default;
    TOleVariant(bool pValue) : fValue(pValue) {}
    TOleVariant(int32_t pValue) : fValue(pValue) {}
    TOleVariant(int64_t pValue) : fValue(pValue) {}
    TOleVariant(double pValue) : fValue(pValue) {}
    TOleVariant(std::wstring pValue) : fValue(std::move(pValue)) {}
    TOleVariant(std::wstring_view pValue) : fValue(std::wstring(pValue)) {}
    TOleVariant(const wchar_t* pValue) : fValue(std::wstring(pValue)) {}
    TOleVariant(TComPtr<IDispatch> pValue) : fValue(std::move(pValue)) {}

    static TOleVariant Null() noexcept;                 // NOLINT(bugprone-exception-escape): stored without allocating
    static TOleVariant FromDate(double pDate) noexcept; // NOLINT(bugprone-exception-escape): as Null
    /// A copy of any VARIANT of a kind this type holds (by reference too). Small integers and unsigned ones
    /// become vkInteger or, when they need it, vkInt64; single, currency and decimal values become vkDouble; an
    /// IUnknown must offer IDispatch. Other kinds (arrays, errors, records) raise EVariantTypeCastError.
    static TOleVariant FromVariant(const VARIANT& pValue);

    /// Writes the value to pTarget, which is cleared first; the caller clears it after use.
    void ToVariant(VARIANT& pTarget) const;

    TVariantKind Kind() const noexcept { return static_cast<TVariantKind>(fValue.index()); }
    bool IsEmpty() const noexcept { return Kind() == TVariantKind::vkEmpty; }
    bool IsNull() const noexcept { return Kind() == TVariantKind::vkNull; }
    /// The name of the kind as messages show it ("Empty", "Null", "Boolean", "Integer", "Int64", "Double",
    /// "Date", "String", "Dispatch").
    std::wstring_view KindName() const noexcept;

    /// Empty gives False, 0, 0.0 and ""; Null raises EVariantTypeCastError for every kind but text in ToString.
    bool AsBoolean() const;
    int32_t AsInteger() const;
    int64_t AsInt64() const;
    double AsDouble() const;
    double AsDate() const;
    std::wstring AsString() const;
    /// The object; an empty pointer for Empty.
    TComPtr<IDispatch> AsDispatch() const;
    /// AsString, but Null gives "".
    std::wstring ToString() const;

    /// Same kind and same value (objects by identity).
    // NOLINTNEXTLINE(bugprone-exception-escape): no stored alternative throws when compared
    friend bool operator==(const TOleVariant& pLeft, const TOleVariant& pRight) noexcept;

private:
    struct TNull {
        bool operator==(const TNull&) const = default;
    };
    struct TDate {
        double Value;
        bool operator==(const TDate&) const = default;
    };
    std::variant<std::monostate, TNull, bool, int32_t, int64_t, double, TDate, std::wstring, TComPtr<IDispatch>> fValue;

    [[noreturn]] void RaiseCast(std::wstring_view pTarget) const;
    /// The value through the system's conversion to pType (locale-aware text, dates) into pResult, which the caller
    /// clears; raises as the As forms do.
    void Convert(VARTYPE pType, std::wstring_view pTargetName, VARIANT& pResult) const;
};

/// A system VARIANT of type VT_BOOL, for calls that take one directly; it owns nothing.
VARIANT BooleanVariant(bool pValue) noexcept;

} // namespace zub
