#include "platform/runtime/DispatchObject.h"

namespace zub {

namespace {

constexpr std::wstring_view cNoMethod = L"Method '%s' not supported by automation object";
constexpr std::wstring_view cNoObject = L"The automation object is empty.";

std::wstring Bstr(BSTR pText)
{
    return pText ? std::wstring(pText, SysStringLen(pText)) : std::wstring();
}

std::wstring NoMethod(std::wstring_view pName)
{
    std::wstring message(cNoMethod);
    message.replace(message.find(L"%s"), 2, pName);
    return message;
}

/// The arguments as the call takes them: last first, each cleared at the end.
class TArguments {
public:
    explicit TArguments(const std::vector<TOleVariant>& pArguments, const TOleVariant* pValue)
        : fValues(pArguments.size() + (pValue ? 1 : 0))
    {
        for (VARIANT& value : fValues)
            VariantInit(&value);
        size_t next = 0;
        if (pValue)
            pValue->ToVariant(fValues[next++]);
        for (auto argument = pArguments.rbegin(); argument != pArguments.rend(); ++argument)
            argument->ToVariant(fValues[next++]);
    }
    TArguments(const TArguments&) = delete;
    TArguments& operator=(const TArguments&) = delete;
    ~TArguments()
    {
        for (VARIANT& value : fValues)
            VariantClear(&value);
    }
    VARIANT* Data() noexcept { return fValues.empty() ? nullptr : fValues.data(); }
    UINT Count() const noexcept { return static_cast<UINT>(fValues.size()); }

private:
    std::vector<VARIANT> fValues;
};

} // namespace

EOleException::EOleException(HRESULT pResult, std::wstring pMessage, std::wstring pSource, std::wstring pHelpFile,
                             std::source_location pWhere)
    : EComError(pResult, {}, pWhere), fSource(std::move(pSource)), fHelpFile(std::move(pHelpFile))
{
    SetMessage(std::move(pMessage));
}

TDispatchObject TDispatchObject::Create(std::wstring_view pProgId)
{
    const std::wstring name(pProgId);
    CLSID classId{};
    EComError::Check(CLSIDFromProgID(name.c_str(), &classId), name);
    return Create(classId);
}

TDispatchObject TDispatchObject::Create(REFCLSID pClass)
{
    return TDispatchObject(CreateComObject<IDispatch>(pClass, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER));
}

DISPID TDispatchObject::IdOf(std::wstring_view pName) const
{
    if (!fObject)
        throw EComError(E_POINTER, cNoObject);
    if (pName.empty())
        return DISPID_VALUE;
    std::wstring name(pName);
    LPOLESTR names[] = {name.data()};
    DISPID id = DISPID_UNKNOWN;
    const HRESULT result = fObject->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
    if (result == DISP_E_UNKNOWNNAME || result == DISP_E_MEMBERNOTFOUND) {
        EComError error(result);
        error.SetMessage(NoMethod(pName));
        throw error;
    }
    EComError::Check(result, name);
    return id;
}

TOleVariant TDispatchObject::Invoke(std::wstring_view pName, WORD pFlags, const std::vector<TOleVariant>& pArguments,
                                    const TOleVariant* pValue) const
{
    const DISPID id = IdOf(pName);
    TArguments arguments(pArguments, pValue);
    DISPID namedPut = DISPID_PROPERTYPUT;
    DISPPARAMS parameters{};
    parameters.rgvarg = arguments.Data();
    parameters.cArgs = arguments.Count();
    if (pValue) {
        // The value of a property write is passed as the named argument that stands for it.
        parameters.rgdispidNamedArgs = &namedPut;
        parameters.cNamedArgs = 1;
    }
    VARIANT result;
    VariantInit(&result);
    EXCEPINFO exception{};
    UINT argumentError = 0;
    const HRESULT status = fObject->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, pFlags, &parameters,
                                           pValue ? nullptr : &result, &exception, &argumentError);
    if (status == DISP_E_EXCEPTION) {
        if (exception.pfnDeferredFillIn)
            exception.pfnDeferredFillIn(&exception);
        const HRESULT code = exception.scode ? exception.scode : static_cast<HRESULT>(exception.wCode);
        std::wstring message = Bstr(exception.bstrDescription);
        if (message.empty())
            message = SystemErrorMessage(static_cast<DWORD>(code));
        if (message.empty())
            message = std::wstring(pName);
        std::wstring source = Bstr(exception.bstrSource);
        std::wstring helpFile = Bstr(exception.bstrHelpFile);
        SysFreeString(exception.bstrDescription);
        SysFreeString(exception.bstrSource);
        SysFreeString(exception.bstrHelpFile);
        VariantClear(&result);
        throw EOleException(code, std::move(message), std::move(source), std::move(helpFile));
    }
    if (FAILED(status)) {
        VariantClear(&result);
        if (status == DISP_E_MEMBERNOTFOUND) {
            EComError error(status);
            error.SetMessage(NoMethod(pName));
            throw error;
        }
        throw EComError(status, std::wstring(pName.empty() ? L"Invoke" : pName));
    }
    try {
        TOleVariant value = TOleVariant::FromVariant(result);
        VariantClear(&result);
        return value;
    } catch (...) {
        VariantClear(&result);
        throw;
    }
}

TOleVariant TDispatchObject::Call(std::wstring_view pName, const std::vector<TOleVariant>& pArguments) const
{
    return Invoke(pName, DISPATCH_METHOD | DISPATCH_PROPERTYGET, pArguments, nullptr);
}

TOleVariant TDispatchObject::Get(std::wstring_view pName, const std::vector<TOleVariant>& pArguments) const
{
    return Invoke(pName, DISPATCH_PROPERTYGET, pArguments, nullptr);
}

TDispatchObject TDispatchObject::GetObject(std::wstring_view pName, const std::vector<TOleVariant>& pArguments) const
{
    return TDispatchObject(Get(pName, pArguments).AsDispatch());
}

void TDispatchObject::Put(std::wstring_view pName, const TOleVariant& pValue,
                          const std::vector<TOleVariant>& pArguments) const
{
    Invoke(pName, DISPATCH_PROPERTYPUT, pArguments, &pValue);
}

void TDispatchObject::PutRef(std::wstring_view pName, const TOleVariant& pValue,
                             const std::vector<TOleVariant>& pArguments) const
{
    Invoke(pName, DISPATCH_PROPERTYPUTREF, pArguments, &pValue);
}

} // namespace zub
