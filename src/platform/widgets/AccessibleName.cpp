#include "platform/widgets/AccessibleName.h"

#include "platform/runtime/ComPtr.h"

#include <oleacc.h>

namespace zub {

namespace {

bool IsSelf(const VARIANT& pChild) noexcept
{
    return pChild.vt == VT_I4 && pChild.lVal == CHILDID_SELF;
}

/// The system's accessible object of a window with another name for the window itself; everything else, the
/// children included, is the system's.
class TNamedAccessible final : public IAccessible {
public:
    TNamedAccessible(TComPtr<IAccessible> pInner, std::wstring pName)
        : fInner(std::move(pInner)), fName(std::move(pName))
    {
    }

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID pId, void** pObject) override
    {
        if (!pObject)
            return E_POINTER;
        if (pId == IID_IUnknown || pId == IID_IDispatch || pId == __uuidof(IAccessible)) {
            *pObject = static_cast<IAccessible*>(this);
            AddRef();
            return S_OK;
        }
        // The children's enumeration and the window of the object are the system object's.
        return fInner->QueryInterface(pId, pObject);
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&fReferences)); }
    ULONG STDMETHODCALLTYPE Release() override
    {
        const LONG left = InterlockedDecrement(&fReferences);
        if (left == 0)
            delete this;
        return static_cast<ULONG>(left);
    }

    // IDispatch
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* pCount) override { return fInner->GetTypeInfoCount(pCount); }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT pIndex, LCID pLocale, ITypeInfo** pInfo) override
    {
        return fInner->GetTypeInfo(pIndex, pLocale, pInfo);
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID pId, LPOLESTR* pNames, UINT pCount, LCID pLocale,
                                            DISPID* pIds) override
    {
        return fInner->GetIDsOfNames(pId, pNames, pCount, pLocale, pIds);
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID pMember, REFIID pId, LCID pLocale, WORD pFlags, DISPPARAMS* pParams,
                                     VARIANT* pResult, EXCEPINFO* pException, UINT* pArgError) override
    {
        return fInner->Invoke(pMember, pId, pLocale, pFlags, pParams, pResult, pException, pArgError);
    }

    // IAccessible
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT pChild, BSTR* pName) override
    {
        if (!IsSelf(pChild))
            return fInner->get_accName(pChild, pName);
        if (!pName)
            return E_POINTER;
        *pName = SysAllocString(fName.c_str());
        return *pName ? S_OK : E_OUTOFMEMORY;
    }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT pChild, BSTR pName) override
    {
        return fInner->put_accName(pChild, pName);
    }
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** pParent) override { return fInner->get_accParent(pParent); }
    HRESULT STDMETHODCALLTYPE get_accChildCount(long* pCount) override { return fInner->get_accChildCount(pCount); }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT pChild, IDispatch** pObject) override
    {
        return fInner->get_accChild(pChild, pObject);
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT pChild, BSTR* pValue) override
    {
        return fInner->get_accValue(pChild, pValue);
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT pChild, BSTR* pText) override
    {
        return fInner->get_accDescription(pChild, pText);
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT pChild, VARIANT* pRole) override
    {
        return fInner->get_accRole(pChild, pRole);
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT pChild, VARIANT* pState) override
    {
        return fInner->get_accState(pChild, pState);
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT pChild, BSTR* pHelp) override
    {
        return fInner->get_accHelp(pChild, pHelp);
    }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* pFile, VARIANT pChild, long* pTopic) override
    {
        return fInner->get_accHelpTopic(pFile, pChild, pTopic);
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT pChild, BSTR* pShortcut) override
    {
        return fInner->get_accKeyboardShortcut(pChild, pShortcut);
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* pChild) override { return fInner->get_accFocus(pChild); }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* pChildren) override
    {
        return fInner->get_accSelection(pChildren);
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT pChild, BSTR* pAction) override
    {
        return fInner->get_accDefaultAction(pChild, pAction);
    }
    HRESULT STDMETHODCALLTYPE accSelect(long pFlags, VARIANT pChild) override
    {
        return fInner->accSelect(pFlags, pChild);
    }
    HRESULT STDMETHODCALLTYPE accLocation(long* pLeft, long* pTop, long* pWidth, long* pHeight, VARIANT pChild) override
    {
        return fInner->accLocation(pLeft, pTop, pWidth, pHeight, pChild);
    }
    HRESULT STDMETHODCALLTYPE accNavigate(long pDirection, VARIANT pStart, VARIANT* pEnd) override
    {
        return fInner->accNavigate(pDirection, pStart, pEnd);
    }
    HRESULT STDMETHODCALLTYPE accHitTest(long pX, long pY, VARIANT* pChild) override
    {
        return fInner->accHitTest(pX, pY, pChild);
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT pChild) override { return fInner->accDoDefaultAction(pChild); }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT pChild, BSTR pValue) override
    {
        return fInner->put_accValue(pChild, pValue);
    }

private:
    ~TNamedAccessible() = default;

    TComPtr<IAccessible> fInner;
    std::wstring fName;
    LONG fReferences = 1;
};

} // namespace

LRESULT AnswerAccessibleName(HWND pWindow, WPARAM pWParam, LPARAM pLParam, const std::wstring& pName) noexcept
{
    // The object id travels as a 32-bit value in the low half of lParam.
    if (pName.empty() || static_cast<LONG>(static_cast<DWORD>(pLParam)) != OBJID_CLIENT)
        return 0;
    try {
        TComPtr<IAccessible> inner;
        if (FAILED(CreateStdAccessibleObject(pWindow, OBJID_CLIENT, __uuidof(IAccessible), inner.PutVoid())) || !inner)
            return 0;
        const TComPtr<IAccessible> named = TComPtr<IAccessible>::Attach(new TNamedAccessible(std::move(inner), pName));
        const LRESULT result = LresultFromObject(__uuidof(IAccessible), pWParam, named.Get());
        return result > 0 ? result : 0;
    } catch (...) {
        // Out of memory while answering: the window's own answer is better than none.
        return 0;
    }
}

} // namespace zub
