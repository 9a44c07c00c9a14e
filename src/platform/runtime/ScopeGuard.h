// Runs a piece of code when a scope is left, however it is left.
#pragma once

#include <utility>

namespace zub {

/// Calls its function once at destruction unless Dismiss() was called. The function must not throw.
template <class TFunction>
class [[nodiscard]] TScopeGuard {
public:
    explicit TScopeGuard(TFunction pFunction) noexcept : fFunction(std::move(pFunction)) {}
    TScopeGuard(const TScopeGuard&) = delete;
    TScopeGuard& operator=(const TScopeGuard&) = delete;
    ~TScopeGuard() // NOLINT(bugprone-exception-escape): the function must not throw, as the class says
    {
        if (fActive)
            fFunction();
    }
    void Dismiss() noexcept { fActive = false; }

private:
    TFunction fFunction;
    bool fActive = true;
};

} // namespace zub
