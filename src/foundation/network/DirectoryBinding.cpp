#include "foundation/network/DirectoryBinding.h"

// adshlp.h needs the types of iads.h before it.
#include <iads.h>

#include <adshlp.h>

#include <atomic>

namespace zub {

namespace {

class TSystemDirectoryBinder final : public IDirectoryBinder {
public:
    HRESULT Bind(const std::wstring& pPath, REFIID pIid, void** pObject) override
    {
        return ADsGetObject(pPath.c_str(), pIid, pObject);
    }
};

TSystemDirectoryBinder gSystemBinder;
std::atomic<IDirectoryBinder*> gBinder{nullptr};

} // namespace

IDirectoryBinder& DirectoryBinder() noexcept
{
    IDirectoryBinder* binder = gBinder.load();
    return binder ? *binder : gSystemBinder;
}

IDirectoryBinder* SetDirectoryBinder(IDirectoryBinder* pBinder) noexcept
{
    IDirectoryBinder* previous = gBinder.exchange(pBinder);
    return previous ? previous : &gSystemBinder;
}

} // namespace zub
