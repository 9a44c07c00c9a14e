#include "system/AclStringFormat.h"

#include <atomic>

namespace zub {

namespace {

std::atomic<TAclStringFormat>& Current() noexcept
{
    static std::atomic<TAclStringFormat> cValue = TAclStringFormat::UnixEnhanced;
    return cValue;
}

} // namespace

TAclStringFormat AclStringFormat() noexcept
{
    return Current().load();
}

void SetAclStringFormat(TAclStringFormat pValue) noexcept
{
    Current().store(pValue);
}

} // namespace zub
