// Owns one reference to a COM interface, and a scope that initialises COM for the calling thread.
#pragma once

#include "platform/runtime/Exception.h"

#include <utility>

namespace zub {

/// Holds one counted reference to T: copies add a reference, destruction releases it.
template <class T>
class TComPtr {
public:
    TComPtr() noexcept = default;
    TComPtr(std::nullptr_t) noexcept {}
    /// Takes a new reference of its own to pPointer.
    explicit TComPtr(T* pPointer) noexcept : fPointer(pPointer)
    {
        if (fPointer)
            fPointer->AddRef();
    }
    TComPtr(const TComPtr& pOther) noexcept : TComPtr(pOther.fPointer) {}
    TComPtr(TComPtr&& pOther) noexcept : fPointer(std::exchange(pOther.fPointer, nullptr)) {}
    TComPtr& operator=(TComPtr pOther) noexcept
    {
        std::swap(fPointer, pOther.fPointer);
        return *this;
    }
    ~TComPtr() { Reset(); }

    /// Takes over a reference that the caller owns (one returned by a call), without adding one.
    static TComPtr Attach(T* pPointer) noexcept
    {
        TComPtr result;
        result.fPointer = pPointer;
        return result;
    }
    /// Gives the reference to the caller, who must release it.
    [[nodiscard]] T* Detach() noexcept { return std::exchange(fPointer, nullptr); }

    void Reset() noexcept
    {
        if (T* old = std::exchange(fPointer, nullptr))
            old->Release();
    }

    T* Get() const noexcept { return fPointer; }
    T* operator->() const noexcept { return fPointer; }
    explicit operator bool() const noexcept { return fPointer != nullptr; }

    /// For calls that return an interface through a pointer; releases the one held before.
    T** Put() noexcept
    {
        Reset();
        return &fPointer;
    }
    void** PutVoid() noexcept { return reinterpret_cast<void**>(Put()); }

    /// The interface U of the same object, or empty when the object has none.
    template <class U>
    TComPtr<U> TryAs() const noexcept
    {
        TComPtr<U> result;
        if (fPointer)
            fPointer->QueryInterface(__uuidof(U), result.PutVoid());
        return result;
    }
    /// The interface U of the same object; EComError when the object has none.
    template <class U>
    TComPtr<U> As(std::source_location pWhere = std::source_location::current()) const
    {
        if (!fPointer)
            throw EComError(E_POINTER, L"QueryInterface on an empty interface pointer", pWhere);
        TComPtr<U> result;
        EComError::Check(fPointer->QueryInterface(__uuidof(U), result.PutVoid()), L"QueryInterface", pWhere);
        return result;
    }

    friend bool operator==(const TComPtr& pLeft, const TComPtr& pRight) noexcept
    {
        return pLeft.fPointer == pRight.fPointer;
    }

private:
    T* fPointer = nullptr;
};

/// Creates a COM object and returns its interface T; EComError on failure.
template <class T>
TComPtr<T> CreateComObject(REFCLSID pClass, DWORD pContext = CLSCTX_INPROC_SERVER,
                           std::source_location pWhere = std::source_location::current())
{
    TComPtr<T> result;
    EComError::Check(CoCreateInstance(pClass, nullptr, pContext, __uuidof(T), result.PutVoid()), L"CoCreateInstance",
                     pWhere);
    return result;
}

/// Initialises COM on the calling thread for the scope's lifetime. A thread whose COM was already initialised in
/// the other threading model keeps it (COM is usable), and the scope then leaves it alone.
class TComInitialization {
public:
    explicit TComInitialization(DWORD pFlags = COINIT_APARTMENTTHREADED | COINIT_SPEED_OVER_MEMORY)
    {
        const HRESULT result = CoInitializeEx(nullptr, pFlags);
        if (result == RPC_E_CHANGED_MODE)
            return;
        EComError::Check(result, L"CoInitializeEx");
        fOwned = true;
    }
    TComInitialization(const TComInitialization&) = delete;
    TComInitialization& operator=(const TComInitialization&) = delete;
    ~TComInitialization()
    {
        if (fOwned)
            CoUninitialize();
    }
    /// Whether this scope initialised COM (and will uninitialise it).
    bool Owned() const noexcept { return fOwned; }

private:
    bool fOwned = false;
};

} // namespace zub
