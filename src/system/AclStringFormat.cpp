#include "system/AclStringFormat.h"

namespace zub {

namespace {

TAclStringFormat& Current() noexcept
{
    static TAclStringFormat cValue = TAclStringFormat::UnixEnhanced;
    return cValue;
}

} // namespace

TAclStringFormat AclStringFormat() noexcept
{
    return Current();
}

void SetAclStringFormat(TAclStringFormat pValue) noexcept
{
    Current() = pValue;
}

} // namespace zub
