#include "platform/runtime/FaultGuard.h"

#include <cstdio>

namespace zub {

namespace {

/// One guarded call on the stack of its thread; the innermost is found through the thread's TLS slot.
struct TGuardFrame {
    TGuardFrame* Outer = nullptr;
    void* JumpBuffer[5] = {};
    TFault Fault;
    bool Faulted = false;
};

// A plain TLS slot, not thread_local: the exception handler must not allocate, and compiler thread-locals may.
DWORD gSlot = TLS_OUT_OF_INDEXES;

[[noreturn]] __attribute__((noinline)) void JumpBack(TGuardFrame* pFrame)
{
    __builtin_longjmp(pFrame->JumpBuffer, 1);
}

LONG CALLBACK OnException(EXCEPTION_POINTERS* pException)
{
    const EXCEPTION_RECORD& record = *pException->ExceptionRecord;
    if (record.ExceptionCode != EXCEPTION_ACCESS_VIOLATION && record.ExceptionCode != EXCEPTION_IN_PAGE_ERROR)
        return EXCEPTION_CONTINUE_SEARCH;
    auto* frame = static_cast<TGuardFrame*>(TlsGetValue(gSlot));
    if (!frame || frame->Faulted)
        return EXCEPTION_CONTINUE_SEARCH;
    frame->Faulted = true;
    frame->Fault.Code = record.ExceptionCode;
    frame->Fault.At = record.ExceptionAddress;
    if (record.NumberParameters >= 2) {
        frame->Fault.Write = record.ExceptionInformation[0] != 0;
        frame->Fault.DataAddress = reinterpret_cast<const void*>(record.ExceptionInformation[1]);
    }
    if (record.ExceptionCode == EXCEPTION_IN_PAGE_ERROR && record.NumberParameters >= 3)
        frame->Fault.PageStatus = static_cast<NTSTATUS>(record.ExceptionInformation[2]);
    // Resume in JumpBack on the faulting stack, below everything that is still live, as if it had been called there;
    // it jumps to the guard. The system restores the context itself, so no handler frame is left behind.
    CONTEXT& context = *pException->ContextRecord;
    context.Rsp = ((context.Rsp - 1024) & ~DWORD64{15}) - 8;
    context.Rcx = reinterpret_cast<DWORD64>(frame);
    context.Rip = reinterpret_cast<DWORD64>(&JumpBack);
    return EXCEPTION_CONTINUE_EXECUTION;
}

BOOL CALLBACK Install(INIT_ONCE*, void*, void**)
{
    gSlot = TlsAlloc();
    if (gSlot == TLS_OUT_OF_INDEXES)
        return FALSE;
    // First in the chain: a fault inside a guard belongs to the guard. The handler stays for the process's life.
    return AddVectoredExceptionHandler(1, &OnException) != nullptr;
}

void EnsureInstalled()
{
    static INIT_ONCE once = INIT_ONCE_STATIC_INIT;
    if (!InitOnceExecuteOnce(&once, &Install, nullptr, nullptr))
        throw EOSError(GetLastError() ? GetLastError() : ERROR_NOT_ENOUGH_MEMORY, L"Installing the fault guard");
}

void RestoreOuter(TGuardFrame& pFrame) noexcept
{
    TlsSetValue(gSlot, pFrame.Outer);
}

std::wstring Hex(const void* pAddress)
{
    wchar_t text[20];
    swprintf(text, std::size(text), L"%p", pAddress);
    return text;
}

std::wstring ModuleOf(const void* pAddress)
{
    HMODULE module = nullptr;
    wchar_t path[MAX_PATH] = {};
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            static_cast<LPCWSTR>(pAddress), &module) ||
        !GetModuleFileNameW(module, path, MAX_PATH))
        return {};
    const wchar_t* name = wcsrchr(path, L'\\');
    return name ? name + 1 : path;
}

std::wstring FaultMessage(const TFault& pFault)
{
    std::wstring text = pFault.Code == EXCEPTION_IN_PAGE_ERROR ? L"In-page error" : L"Access violation";
    text += L" at address " + Hex(pFault.At);
    if (const std::wstring module = ModuleOf(pFault.At); !module.empty())
        text += L" in module '" + module + L"'";
    text += pFault.Write ? L". Write of address " : L". Read of address ";
    text += Hex(pFault.DataAddress);
    if (pFault.Code == EXCEPTION_IN_PAGE_ERROR) {
        wchar_t status[16];
        swprintf(status, std::size(status), L"%08X", static_cast<unsigned>(pFault.PageStatus));
        text += L" (status 0x" + std::wstring(status) + L")";
    }
    return text;
}

} // namespace

EAccessViolation::EAccessViolation(const TFault& pFault, std::source_location pWhere)
    : EException(FaultMessage(pFault), pWhere), fFault(pFault)
{
}

bool fault_detail::Run(void (*pCall)(void*), void* pContext, TFault& pFault)
{
    EnsureInstalled();
    TGuardFrame frame;
    frame.Outer = static_cast<TGuardFrame*>(TlsGetValue(gSlot));
    TlsSetValue(gSlot, &frame);
    if (__builtin_setjmp(frame.JumpBuffer) == 0) {
        try {
            pCall(pContext);
        } catch (...) {
            RestoreOuter(frame);
            throw;
        }
        RestoreOuter(frame);
        return true;
    }
    RestoreOuter(frame);
    pFault = frame.Fault;
    return false;
}

bool GuardedCopy(void* pTarget, const void* pSource, size_t pBytes, TFault* pFault) noexcept
{
    try {
        const std::optional<TFault> fault = TryFaultGuarded([=] { std::memcpy(pTarget, pSource, pBytes); });
        if (fault && pFault)
            *pFault = *fault;
        return !fault;
    } catch (...) {
        // Only the installation can fail; report it as a fault of the source.
        if (pFault)
            *pFault = TFault{EXCEPTION_ACCESS_VIOLATION, nullptr, pSource, false, 0};
        return false;
    }
}

} // namespace zub
