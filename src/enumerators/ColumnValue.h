// The value of one information column of one path, as the columns compute it, and its display text.
#pragma once

#include "platform/runtime/DateTime.h"

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace zub {

/// A date-time value (days since 1899-12-30), kept apart from plain numbers so that it shows as a date.
struct TColumnDate {
    TDateTime Value = 0;
    bool operator==(const TColumnDate&) const = default;
};

/// Null (monostate) when the value cannot be read; a list for the shell's multi-valued properties.
using TColumnValue =
    std::variant<std::monostate, std::wstring, int64_t, uint64_t, double, TColumnDate, std::vector<std::wstring>>;

inline bool IsNull(const TColumnValue& pValue) noexcept
{
    return std::holds_alternative<std::monostate>(pValue);
}

/// '' for Null; a list's non-empty elements, each after the first position preceded by ", "; numbers in decimal;
/// dates in the user's format, with the time when there is one.
std::wstring ColumnValueText(const TColumnValue& pValue);

} // namespace zub
