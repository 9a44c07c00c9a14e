#include "system/EventLogApi.h"

#include "platform/runtime/ComPtr.h"
#include "platform/runtime/Exception.h"
#include "platform/runtime/Handle.h"
#include "platform/runtime/ScopeGuard.h"

#include <wbemcli.h>

#include <atomic>

namespace zub {

namespace {

constexpr wchar_t cDefaultNamespace[] = L"root\\cimv2";

/// A property of a WMI object, cleared when the scope ends.
class TWmiProperty {
public:
    TWmiProperty(IWbemClassObject& pObject, const wchar_t* pName)
    {
        VariantInit(&fValue);
        if (FAILED(pObject.Get(pName, 0, &fValue, nullptr, nullptr)))
            VariantInit(&fValue);
    }
    TWmiProperty(const TWmiProperty&) = delete;
    TWmiProperty& operator=(const TWmiProperty&) = delete;
    ~TWmiProperty() { VariantClear(&fValue); }

    std::optional<int64_t> Number() const
    {
        VARIANT converted;
        VariantInit(&converted);
        const TScopeGuard clear([&] { VariantClear(&converted); });
        if (fValue.vt == VT_NULL || fValue.vt == VT_EMPTY ||
            FAILED(VariantChangeType(&converted, const_cast<VARIANT*>(&fValue), 0, VT_I8)))
            return std::nullopt;
        return converted.llVal;
    }
    std::wstring Text() const
    {
        VARIANT converted;
        VariantInit(&converted);
        const TScopeGuard clear([&] { VariantClear(&converted); });
        if (fValue.vt == VT_NULL || fValue.vt == VT_EMPTY ||
            FAILED(VariantChangeType(&converted, const_cast<VARIANT*>(&fValue), 0, VT_BSTR)) || !converted.bstrVal)
            return {};
        return std::wstring(converted.bstrVal, SysStringLen(converted.bstrVal));
    }
    std::optional<std::vector<BYTE>> Bytes() const
    {
        if (!(fValue.vt & VT_ARRAY) || !fValue.parray)
            return std::nullopt;
        SAFEARRAY* array = fValue.parray;
        LONG lower = 0, upper = -1;
        SafeArrayGetLBound(array, 1, &lower);
        SafeArrayGetUBound(array, 1, &upper);
        std::vector<BYTE> bytes;
        for (LONG index = lower; index <= upper; ++index) {
            VARIANT element;
            VariantInit(&element);
            if ((fValue.vt & VT_TYPEMASK) == VT_VARIANT) {
                SafeArrayGetElement(array, &index, &element);
            } else {
                BYTE value = 0;
                SafeArrayGetElement(array, &index, &value);
                element.vt = VT_UI1;
                element.bVal = value;
            }
            VARIANT converted;
            VariantInit(&converted);
            if (SUCCEEDED(VariantChangeType(&converted, &element, 0, VT_UI1)))
                bytes.push_back(converted.bVal);
            VariantClear(&converted);
            VariantClear(&element);
        }
        return bytes;
    }

private:
    VARIANT fValue;
};

TBstrHandle Bstr(const std::wstring& pText)
{
    return TBstrHandle(SysAllocStringLen(pText.data(), static_cast<UINT>(pText.size())));
}

class TSystemEventLogApi final : public IEventLogApi {
public:
    HANDLE RegisterSource(const std::wstring& pSource) override
    {
        return RegisterEventSourceW(nullptr, pSource.c_str());
    }
    bool DeregisterSource(HANDLE pSource) override { return DeregisterEventSource(pSource); }
    bool Report(HANDLE pSource, WORD pType, WORD pCategory, DWORD pEventId, PSID pUser, const std::wstring& pText,
                std::span<const BYTE> pData) override
    {
        const wchar_t* strings[] = {pText.c_str()};
        return ReportEventW(pSource, pType, pCategory, pEventId, pUser, 1, static_cast<DWORD>(pData.size()), strings,
                            pData.empty() ? nullptr : const_cast<BYTE*>(pData.data()));
    }
    HANDLE OpenLog(const std::wstring& pLogName) override { return OpenEventLogW(nullptr, pLogName.c_str()); }
    void CloseLog(HANDLE pLog) override { CloseEventLog(pLog); }
    bool NumberOfRecords(HANDLE pLog, DWORD& pCount) override { return GetNumberOfEventLogRecords(pLog, &pCount); }
    bool OldestRecord(HANDLE pLog, DWORD& pRecord) override { return GetOldestEventLogRecord(pLog, &pRecord); }

    std::vector<TWmiEventRow> Query(const std::wstring& pWql) override
    {
        const TComInitialization com(COINIT_MULTITHREADED);
        auto locator = CreateComObject<IWbemLocator>(CLSID_WbemLocator);
        TComPtr<IWbemServices> services;
        const TBstrHandle space = Bstr(cDefaultNamespace);
        EComError::Check(
            locator->ConnectServer(space.Get(), nullptr, nullptr, nullptr, 0, nullptr, nullptr, services.Put()),
            L"ConnectServer");
        EComError::Check(CoSetProxyBlanket(services.Get(), RPC_C_AUTHN_DEFAULT, RPC_C_AUTHZ_NONE, nullptr,
                                           RPC_C_AUTHN_LEVEL_DEFAULT, RPC_C_IMP_LEVEL_IMPERSONATE, nullptr, EOAC_NONE),
                         L"CoSetProxyBlanket");
        TComPtr<IEnumWbemClassObject> objects;
        const TBstrHandle language = Bstr(L"WQL");
        const TBstrHandle query = Bstr(pWql);
        EComError::Check(services->ExecQuery(language.Get(), query.Get(),
                                             WBEM_FLAG_FORWARD_ONLY | WBEM_FLAG_RETURN_IMMEDIATELY, nullptr,
                                             objects.Put()),
                         L"ExecQuery");
        std::vector<TWmiEventRow> rows;
        for (;;) {
            TComPtr<IWbemClassObject> object;
            ULONG returned = 0;
            const HRESULT result = objects->Next(WBEM_INFINITE, 1, object.Put(), &returned);
            if (result != WBEM_S_NO_ERROR || returned == 0)
                break;
            IWbemClassObject& row = *object.Get();
            rows.push_back({
                .RecordNumber = TWmiProperty(row, L"RecordNumber").Number(),
                .EventType = TWmiProperty(row, L"EventType").Number(),
                .Category = TWmiProperty(row, L"Category").Number(),
                .EventIdentifier = TWmiProperty(row, L"EventIdentifier").Number(),
                .SourceName = TWmiProperty(row, L"SourceName").Text(),
                .TimeGenerated = TWmiProperty(row, L"TimeGenerated").Text(),
                .Message = TWmiProperty(row, L"Message").Text(),
                .ComputerName = TWmiProperty(row, L"ComputerName").Text(),
                .User = TWmiProperty(row, L"User").Text(),
                .Data = TWmiProperty(row, L"Data").Bytes(),
            });
        }
        return rows;
    }
};

TSystemEventLogApi gSystemApi;
std::atomic<IEventLogApi*> gApi{nullptr};

} // namespace

IEventLogApi& EventLogApi()
{
    IEventLogApi* installed = gApi.load();
    return installed ? *installed : gSystemApi;
}

IEventLogApi* SetEventLogApi(IEventLogApi* pApi) noexcept
{
    return gApi.exchange(pApi);
}

} // namespace zub
