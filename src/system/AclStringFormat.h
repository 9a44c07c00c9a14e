// The process-wide text form of access-control lists in columns and reports.
#pragma once

#include "platform/runtime/EnumInfo.h"

#include <cstdint>

namespace zub {

enum class TAclStringFormat : uint8_t { UnixEnhanced, BitVector };
ZUB_ENUM_INFO(TAclStringFormat, UnixEnhanced, BitVector)

/// Any thread; a change applies to the texts built afterwards.
TAclStringFormat AclStringFormat() noexcept;
void SetAclStringFormat(TAclStringFormat pValue) noexcept;

} // namespace zub
