#include "platform/runtime/SyncEvent.h"

#include "platform/runtime/MainThread.h"

namespace zub {

TSyncEvent::TSyncEvent(bool pManualReset, bool pInitiallySet, const wchar_t* pName)
    : fHandle(CreateEventW(nullptr, pManualReset, pInitiallySet, pName))
{
    EOSError::Check(fHandle.IsValid(), L"CreateEventW");
}

void TSyncEvent::Set()
{
    EOSError::Check(SetEvent(fHandle.Get()), L"SetEvent");
}

void TSyncEvent::Reset()
{
    EOSError::Check(ResetEvent(fHandle.Get()), L"ResetEvent");
}

TWaitResult TSyncEvent::WaitFor(DWORD pTimeoutMs)
{
    return WaitResultOf(TMainThread::WaitFor(fHandle.Get(), pTimeoutMs));
}

} // namespace zub
