#include "system/ProductNumber.h"

#include "foundation/drives/Version.h"
#include "platform/runtime/TypeText.h"

#include <atomic>

namespace zub {

int GetProductNumber()
{
    static std::atomic<int> cached = -1;
    if (const int number = cached.load(); number >= 0)
        return number;
    const std::optional<int64_t> parsed =
        type_text::ParseInteger(TVersion::GetFileInfo(TFileInfoKey::fiInternalName, L"", false));
    const int number = parsed && *parsed > 0 && *parsed <= INT32_MAX ? static_cast<int>(*parsed) : 0;
    cached = number;
    return number;
}

} // namespace zub
