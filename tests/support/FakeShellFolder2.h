// A shell folder with details columns whose answers a test sets: headers and cells per column number, the key each
// number maps to, values by key, default column states. Counts the calls it gets.
#pragma once

#include <shobjidl.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace zub {

class TFakeShellFolder2 final : public IShellFolder2 {
public:
    struct TColumn {
        std::optional<std::wstring> fHeader; ///< none: GetDetailsOf fails
        std::optional<std::wstring> fCell;
        std::optional<SHCOLUMNID> fId; ///< none: MapColumnToSCID fails
        int fFormat = LVCFMT_LEFT;
        int fCharacters = 10;
        std::optional<SHCOLSTATEF> fState = SHCOLSTATE_ONBYDEFAULT;
    };
    struct TValue {
        SHCOLUMNID fId;
        VARIANT fValue;
    };

    std::vector<TColumn> fColumns;
    std::vector<TValue> fValues; ///< GetDetailsEx fails for keys not listed
    int fDetailsOfCalls = 0;
    SFGAOF fAttributes = 0; ///< what every object has

    ~TFakeShellFolder2()
    {
        for (TValue& value : fValues)
            VariantClear(&value.fValue);
    }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID pInterface, void** pObject) override
    {
        if (IsEqualIID(pInterface, IID_IUnknown) || IsEqualIID(pInterface, IID_IShellFolder) ||
            IsEqualIID(pInterface, IID_IShellFolder2)) {
            *pObject = static_cast<IShellFolder2*>(this);
            AddRef();
            return S_OK;
        }
        *pObject = nullptr;
        return E_NOINTERFACE;
    }
    /// Lives on the test's stack.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }

    HRESULT STDMETHODCALLTYPE ParseDisplayName(HWND, IBindCtx*, LPWSTR, ULONG*, PIDLIST_RELATIVE*, ULONG*) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE EnumObjects(HWND, SHCONTF, IEnumIDList**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE BindToObject(PCUIDLIST_RELATIVE, IBindCtx*, REFIID, void**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE BindToStorage(PCUIDLIST_RELATIVE, IBindCtx*, REFIID, void**) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE CompareIDs(LPARAM, PCUIDLIST_RELATIVE, PCUIDLIST_RELATIVE) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE CreateViewObject(HWND, REFIID, void**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetAttributesOf(UINT, PCUITEMID_CHILD_ARRAY, SFGAOF* pAttributes) override
    {
        *pAttributes &= fAttributes;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetUIObjectOf(HWND, UINT, PCUITEMID_CHILD_ARRAY, REFIID, UINT*, void**) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetDisplayNameOf(PCUITEMID_CHILD, SHGDNF, STRRET*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetNameOf(HWND, PCUITEMID_CHILD, LPCWSTR, SHGDNF, PITEMID_CHILD*) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetDefaultSearchGUID(GUID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumSearches(IEnumExtraSearch**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetDefaultColumn(DWORD, ULONG*, ULONG*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetDefaultColumnState(UINT pColumn, SHCOLSTATEF* pState) override
    {
        if (pColumn >= fColumns.size() || !fColumns[pColumn].fState)
            return E_FAIL;
        *pState = *fColumns[pColumn].fState;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetDetailsEx(PCUITEMID_CHILD, const SHCOLUMNID* pId, VARIANT* pValue) override
    {
        for (const TValue& value : fValues)
            if (IsEqualGUID(value.fId.fmtid, pId->fmtid) && value.fId.pid == pId->pid)
                return VariantCopy(pValue, const_cast<VARIANT*>(&value.fValue));
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetDetailsOf(PCUITEMID_CHILD pChild, UINT pColumn, SHELLDETAILS* pDetails) override
    {
        ++fDetailsOfCalls;
        if (pColumn >= fColumns.size())
            return E_FAIL;
        const TColumn& column = fColumns[pColumn];
        const std::optional<std::wstring>& text = pChild ? column.fCell : column.fHeader;
        if (!text)
            return E_FAIL;
        pDetails->fmt = column.fFormat;
        pDetails->cxChar = column.fCharacters;
        pDetails->str.uType = STRRET_WSTR;
        pDetails->str.pOleStr = static_cast<LPWSTR>(CoTaskMemAlloc((text->size() + 1) * sizeof(wchar_t)));
        std::copy(text->c_str(), text->c_str() + text->size() + 1, pDetails->str.pOleStr);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE MapColumnToSCID(UINT pColumn, SHCOLUMNID* pId) override
    {
        if (pColumn >= fColumns.size() || !fColumns[pColumn].fId)
            return E_FAIL;
        *pId = *fColumns[pColumn].fId;
        return S_OK;
    }
};

} // namespace zub
