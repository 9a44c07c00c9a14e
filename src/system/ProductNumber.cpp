#include "system/ProductNumber.h"

#include "foundation/drives/Version.h"
#include "platform/runtime/TypeText.h"

#include <atomic>

namespace zub {

namespace {

std::atomic<int> gProductNumber = -1;

} // namespace

int GetProductNumber()
{
    if (const int number = gProductNumber.load(); number >= 0)
        return number;
    const std::optional<int64_t> parsed =
        type_text::ParseInteger(TVersion::GetFileInfo(TFileInfoKey::fiInternalName, L"", false));
    const int number = parsed && *parsed > 0 && *parsed <= INT32_MAX ? static_cast<int>(*parsed) : 0;
    gProductNumber = number;
    return number;
}

void SetProductNumber(int pNumber)
{
    gProductNumber = pNumber;
}

} // namespace zub
