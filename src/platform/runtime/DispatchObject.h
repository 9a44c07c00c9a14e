// Late-bound calls on a COM automation object: methods and properties by name, with variant arguments.
#pragma once

#include "platform/runtime/ComPtr.h"
#include "platform/runtime/OleVariant.h"

#include <string>
#include <string_view>
#include <vector>

namespace zub {

/// An exception that an automation object raised, with the object's own description and source.
class EOleException : public EComError {
public:
    ZUB_EXCEPTION_CLASS(EOleException)
    EOleException(HRESULT pResult, std::wstring pMessage, std::wstring pSource, std::wstring pHelpFile,
                  std::source_location pWhere = std::source_location::current());
    const std::wstring& Source() const noexcept { return fSource; }
    const std::wstring& HelpFile() const noexcept { return fHelpFile; }

private:
    std::wstring fSource;
    std::wstring fHelpFile;
};

/// Holds one reference to an object's IDispatch. Arguments are given in the order of the call's declaration.
/// Unknown names raise EComError, failures the object reports raise EOleException. The thread must have
/// initialised COM, and the object is used from the apartment it was made in.
class TDispatchObject {
public:
    TDispatchObject() noexcept = default;
    explicit TDispatchObject(TComPtr<IDispatch> pObject) noexcept : fObject(std::move(pObject)) {}

    /// Creates the object of a class name such as "Scripting.Dictionary" (in process or local server).
    static TDispatchObject Create(std::wstring_view pProgId);
    static TDispatchObject Create(REFCLSID pClass);

    IDispatch* Get() const noexcept { return fObject.Get(); }
    const TComPtr<IDispatch>& Object() const noexcept { return fObject; }
    explicit operator bool() const noexcept { return static_cast<bool>(fObject); }

    /// Calls a method (or reads a property, for objects that make no difference). An empty name stands for the
    /// object's default member.
    TOleVariant Call(std::wstring_view pName, const std::vector<TOleVariant>& pArguments = {}) const;
    /// Reads a property, with index arguments where the property has them.
    TOleVariant Get(std::wstring_view pName, const std::vector<TOleVariant>& pArguments = {}) const;
    /// Reads a property that holds an object; EVariantTypeCastError when it holds something else.
    TDispatchObject GetObject(std::wstring_view pName, const std::vector<TOleVariant>& pArguments = {}) const;
    /// Writes a property (by value); pArguments are its index arguments.
    void Put(std::wstring_view pName, const TOleVariant& pValue, const std::vector<TOleVariant>& pArguments = {}) const;
    /// Writes an object property by reference.
    void PutRef(std::wstring_view pName, const TOleVariant& pValue,
                const std::vector<TOleVariant>& pArguments = {}) const;

    /// The member's number; EComError for a name the object does not know.
    DISPID IdOf(std::wstring_view pName) const;

private:
    TComPtr<IDispatch> fObject;

    TOleVariant Invoke(std::wstring_view pName, WORD pFlags, const std::vector<TOleVariant>& pArguments,
                       const TOleVariant* pValue) const;
};

} // namespace zub
