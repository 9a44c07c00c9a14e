// Runs code that may touch memory which is not there (a mapped view of a file on a vanished network or removable
// drive, foreign code with a bad pointer) and turns the access violation or in-page error into a result.
#pragma once

#include "platform/runtime/Exception.h"

#include <optional>
#include <type_traits>

namespace zub {

/// What a guarded call ran into.
struct TFault {
    DWORD Code = 0;                    ///< EXCEPTION_ACCESS_VIOLATION or EXCEPTION_IN_PAGE_ERROR.
    const void* At = nullptr;          ///< The instruction that faulted.
    const void* DataAddress = nullptr; ///< The address it tried to use.
    bool Write = false;                ///< Whether it tried to write (or execute, for the system's code 8).
    NTSTATUS PageStatus = 0;           ///< For an in-page error: why the page could not be read.
};

/// A fault turned into an exception by RunFaultGuarded.
class EAccessViolation : public EException {
public:
    ZUB_EXCEPTION_CLASS(EAccessViolation)
    explicit EAccessViolation(const TFault& pFault, std::source_location pWhere = std::source_location::current());
    const TFault& Fault() const noexcept { return fFault; }

private:
    TFault fFault;
};

namespace fault_detail {
/// Runs pCall(pContext) under the guard; false with pFault filled when it faulted.
bool Run(void (*pCall)(void*), void* pContext, TFault& pFault);
} // namespace fault_detail

/// Runs pWork; an access violation or in-page error on this thread inside it ends pWork at once, and the fault is
/// returned (nullopt when pWork ended normally). C++ exceptions pass through unchanged. The frames of pWork are
/// abandoned without running destructors, so pWork must own nothing: copy bytes, call foreign code, keep the results
/// in the caller's variables. Faults of other threads are not touched. Guards may nest.
template <class TWork>
std::optional<TFault> TryFaultGuarded(TWork&& pWork)
{
    using TWorkType = std::remove_reference_t<TWork>;
    TFault fault;
    if (fault_detail::Run([](void* pContext) { (*static_cast<TWorkType*>(pContext))(); },
                          const_cast<void*>(static_cast<const void*>(&pWork)), fault))
        return std::nullopt;
    return fault;
}

/// As TryFaultGuarded, but a fault raises EAccessViolation.
template <class TWork>
void RunFaultGuarded(TWork&& pWork, std::source_location pWhere = std::source_location::current())
{
    if (const std::optional<TFault> fault = TryFaultGuarded(std::forward<TWork>(pWork)))
        throw EAccessViolation(*fault, pWhere);
}

/// Copies pBytes from pSource, which may fault (a mapped view); false, with pFault filled when given, if it did.
bool GuardedCopy(void* pTarget, const void* pSource, size_t pBytes, TFault* pFault = nullptr) noexcept;

} // namespace zub
