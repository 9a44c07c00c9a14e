// Turns a closure into an event handler that an owner keeps alive: the handler calls the first closure it was given.
#pragma once

#include <functional>
#include <memory>

namespace zub {

/// Holds one of three closures; Invoke calls the one-argument procedure, else the argument-less procedure, else the
/// function (its result dropped).
template <class T1, class T2>
class TNotifyEventWrapper {
public:
    explicit TNotifyEventWrapper(std::function<void(const T2&)> pClosure) : fClosureObjectParam(std::move(pClosure)) {}
    explicit TNotifyEventWrapper(std::function<void()> pClosure) : fClosureNoParam(std::move(pClosure)) {}
    explicit TNotifyEventWrapper(std::function<T1()> pFunction) : fFuncNoParam(std::move(pFunction)) {}

    void Invoke(const T2& pArgument) const
    {
        if (fClosureObjectParam)
            fClosureObjectParam(pArgument);
        else if (fClosureNoParam)
            fClosureNoParam();
        else if (fFuncNoParam)
            fFuncNoParam();
    }
    /// The handler to attach to an event; valid while the wrapper lives.
    std::function<void(const T2&)> Event() const
    {
        return [this](const T2& pArgument) { Invoke(pArgument); };
    }

private:
    std::function<void(const T2&)> fClosureObjectParam;
    std::function<void()> fClosureNoParam;
    std::function<T1()> fFuncNoParam;
};

/// Keeps wrappers that have no owner until the end of the program (KeepOwnerlessWrapper).
void KeepOwnerlessWrapper(std::shared_ptr<void> pWrapper);
/// Shutdown: frees the wrappers kept without owner.
void FreeOwnerlessWrappers();

/// Creates a wrapper for pClosure and returns its handler. With pOwner the wrapper lives in pOwner; without, until
/// FreeOwnerlessWrappers.
template <class T1, class T2, class TClosure>
std::function<void(const T2&)> CreateNotifyEvent(std::vector<std::shared_ptr<void>>* pOwner, TClosure pClosure)
{
    auto wrapper = std::make_shared<TNotifyEventWrapper<T1, T2>>(std::move(pClosure));
    auto event = wrapper->Event();
    if (pOwner)
        pOwner->push_back(std::move(wrapper));
    else
        KeepOwnerlessWrapper(std::move(wrapper));
    return event;
}

} // namespace zub
