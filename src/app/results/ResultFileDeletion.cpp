#include "app/results/ResultFileDeletion.h"

#include "platform/runtime/WinApi.h"

namespace zub {

namespace {
TResultFileDeletion& Deletion()
{
    static TResultFileDeletion deletion;
    return deletion;
}
} // namespace

uint32_t DeleteResultFiles(const std::vector<std::wstring>& pPaths, bool pPermanent)
{
    const TResultFileDeletion& deletion = Deletion();
    return deletion ? deletion(pPaths, pPermanent) : ERROR_NOT_SUPPORTED;
}

void SetResultFileDeletion(TResultFileDeletion pDeletion)
{
    Deletion() = std::move(pDeletion);
}

} // namespace zub
