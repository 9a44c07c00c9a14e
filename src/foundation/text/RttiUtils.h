// What the options framework asks of the run-time type information beyond the platform's own: whether a property is
// a plain Boolean, and the display text of a typed value.
#pragma once

#include "platform/runtime/PropertyInfo.h"
#include "platform/runtime/Value.h"

#include <string>

namespace zub {

/// Any thread. The marks with which option classes single out properties (path, read-only path, scrambled text with
/// its key, deprecated) are the platform's property flags, set in each class's property table.
class TRTTI {
public:
    /// The property's type is named "Boolean", in any letter case; other Boolean-like types are not.
    static bool PropertyIsBoolen(const TPropertyInfo& pProperty);
    /// '' for the empty value; a file time as its local date with the time (the system's FILETIME travels as a
    /// TZubFileTime); an attribute word (a type named "TAttributes") as its letters; another record as its type's
    /// name; anything else as the platform's text of the value.
    static std::wstring GetStringFromValue(const TValue& pValue);
};

} // namespace zub
