#include "enumerators/ColumnShell.h"

#include "foundation/text/DateUtils.h"
#include "platform/runtime/ComPtr.h"
#include "platform/runtime/NumberText.h"
#include "platform/runtime/OleVariant.h"
#include "shell/ShellApi.h"

#include <oleauto.h>

#include <cmath>

namespace zub {

namespace {

/// Frees an identifier list made by the shell's path parser.
struct TShellPidlFree {
    void operator()(ITEMIDLIST* pList) const noexcept { CoTaskMemFree(pList); }
};

TColumnValue ScalarValue(VARTYPE pType, const void* pData)
{
    switch (pType) {
    case VT_BSTR: {
        const BSTR text = *static_cast<const BSTR*>(pData);
        return text ? std::wstring(text, SysStringLen(text)) : std::wstring();
    }
    case VT_I1:
        return int64_t{*static_cast<const signed char*>(pData)};
    case VT_I2:
        return int64_t{*static_cast<const SHORT*>(pData)};
    case VT_I4:
    case VT_INT:
        return int64_t{*static_cast<const LONG*>(pData)};
    case VT_I8:
        return int64_t{*static_cast<const LONGLONG*>(pData)};
    case VT_UI1:
        return int64_t{*static_cast<const BYTE*>(pData)};
    case VT_UI2:
        return int64_t{*static_cast<const USHORT*>(pData)};
    case VT_UI4:
    case VT_UINT:
        return int64_t{*static_cast<const ULONG*>(pData)};
    case VT_UI8:
        return uint64_t{*static_cast<const ULONGLONG*>(pData)};
    case VT_R4:
        return double{*static_cast<const float*>(pData)};
    case VT_R8:
        return *static_cast<const double*>(pData);
    case VT_BOOL:
        return int64_t{*static_cast<const VARIANT_BOOL*>(pData) != VARIANT_FALSE ? -1 : 0};
    case VT_DATE:
        return TColumnDate{*static_cast<const DATE*>(pData)};
    case VT_VARIANT:
        return ColumnValueFromVariant(*static_cast<const VARIANT*>(pData));
    default:
        return {};
    }
}

class TSystemColumnShell final : public IColumnShell {
public:
    TColumnValue GetDetailsEx(std::wstring_view pPath, const SHCOLUMNID& pKey, HRESULT& pResult) override
    {
        pResult = S_OK;
        const auto parse = ShellEntryPoints().SHSimpleIDListFromPath;
        if (!parse)
            return {};
        const std::wstring path(pPath);
        const std::unique_ptr<ITEMIDLIST, TShellPidlFree> pidl(parse(path.c_str()));
        if (!pidl)
            return {};
        TComPtr<IShellFolder2> folder;
        PCUITEMID_CHILD child = nullptr;
        if (FAILED(SHBindToParent(pidl.get(), IID_IShellFolder2, reinterpret_cast<void**>(folder.Put()), &child)))
            return {};
        VARIANT value;
        VariantInit(&value);
        pResult = folder->GetDetailsEx(child, &pKey, &value);
        if (FAILED(pResult))
            return {};
        TColumnValue result = ColumnValueFromVariant(value);
        VariantClear(&value);
        return result;
    }

    TColumnValue GetItemString(std::wstring_view pPath, const PROPERTYKEY& pKey) override
    {
        const std::wstring path(pPath);
        TComPtr<IShellItem2> item;
        if (FAILED(SHCreateItemFromParsingName(path.c_str(), nullptr, IID_IShellItem2,
                                               reinterpret_cast<void**>(item.Put()))))
            return {};
        LPWSTR text = nullptr;
        if (FAILED(item->GetString(pKey, &text)) || !text)
            return {};
        std::wstring result(text);
        CoTaskMemFree(text);
        return result;
    }
};

TSystemColumnShell gSystemColumnShell;
IColumnShell* gColumnShell = nullptr;

} // namespace

IColumnShell& ColumnShell() noexcept
{
    return gColumnShell ? *gColumnShell : gSystemColumnShell;
}

void SetColumnShell(IColumnShell* pShell) noexcept
{
    gColumnShell = pShell;
}

TColumnValue ColumnValueFromVariant(const VARIANT& pValue)
{
    const VARTYPE type = pValue.vt;
    if ((type & VT_ARRAY) != 0) {
        SAFEARRAY* array = (type & VT_BYREF) != 0 ? *pValue.pparray : pValue.parray;
        if (!array || SafeArrayGetDim(array) != 1)
            return {};
        LONG low = 0, high = -1;
        SafeArrayGetLBound(array, 1, &low);
        SafeArrayGetUBound(array, 1, &high);
        const VARTYPE elementType = type & VT_TYPEMASK;
        std::vector<std::wstring> texts;
        for (LONG index = low; index <= high; ++index) {
            alignas(16) unsigned char buffer[sizeof(VARIANT)] = {};
            if (FAILED(SafeArrayGetElement(array, &index, buffer)))
                continue;
            texts.push_back(ColumnValueText(ScalarValue(elementType, buffer)));
            // The element is a copy that the array handed out.
            if (elementType == VT_BSTR)
                SysFreeString(*reinterpret_cast<BSTR*>(buffer));
            else if (elementType == VT_VARIANT)
                VariantClear(reinterpret_cast<VARIANT*>(buffer));
        }
        return texts;
    }
    if ((type & VT_BYREF) != 0)
        return ScalarValue(type & VT_TYPEMASK, pValue.byref);
    return ScalarValue(type, &pValue.bstrVal);
}

std::wstring ColumnValueText(const TColumnValue& pValue)
{
    struct TText {
        std::wstring operator()(std::monostate) const { return {}; }
        std::wstring operator()(const std::wstring& pText) const { return pText; }
        std::wstring operator()(int64_t pNumber) const { return std::to_wstring(pNumber); }
        std::wstring operator()(uint64_t pNumber) const { return std::to_wstring(pNumber); }
        std::wstring operator()(double pNumber) const { return FloatToStr(pNumber); }
        std::wstring operator()(const TColumnDate& pDate) const
        {
            double days = 0;
            const bool withTime = std::modf(pDate.Value, &days) != 0;
            return TDateUtils::DateTimeToString(pDate.Value, withTime, true);
        }
        std::wstring operator()(const std::vector<std::wstring>& pTexts) const
        {
            std::wstring text;
            for (size_t index = 0; index < pTexts.size(); ++index)
                if (!pTexts[index].empty())
                    text += (index > 0 ? L", " : L"") + pTexts[index];
            return text;
        }
    };
    return std::visit(TText{}, pValue);
}

} // namespace zub
