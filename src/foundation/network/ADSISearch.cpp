#include "foundation/network/ADSISearch.h"

#include "foundation/network/DirectoryBinding.h"
#include "platform/runtime/DateTime.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/ScopeGuard.h"

#include <adserr.h>
#include <adshlp.h>

#include <vector>

namespace zub {

namespace {

constexpr std::wstring_view cBindFailed = L"Could not bind to object %s (%x)";
constexpr std::wstring_view cNoSearchInterface = L"Could not obtain IDirectorySearch interface for %s (%x)";
constexpr std::wstring_view cFreeHandleFailed = L"Could not free search handle (%x)";
constexpr std::wstring_view cPreferencesFailed = L"Setting the max row limit failed (%x)";
constexpr std::wstring_view cSearchFailed = L"Search in ADSI failed (result code %x)";
constexpr std::wstring_view cNotExecuted = L"Search has not been executed yet";
constexpr std::wstring_view cFirstRowFailed = L"GetFirstRow failed (%x)";
constexpr std::wstring_view cNextRowFailed = L"GetNextRow failed (%x)";
constexpr std::wstring_view cUnknownDataType = L"(unknown data type %d)";

constexpr std::wstring_view cExistsAttribute = L"instanceType";

unsigned Hex(HRESULT pResult) noexcept
{
    return static_cast<unsigned>(pResult);
}

ADS_SEARCHPREF_INFO Preference(ADS_SEARCHPREF_ENUM pPreference, ADSTYPE pType, int32_t pValue)
{
    ADS_SEARCHPREF_INFO info{};
    info.dwSearchPref = pPreference;
    info.vValue.dwType = pType;
    if (pType == ADSTYPE_BOOLEAN)
        info.vValue.Boolean = pValue;
    else
        info.vValue.Integer = static_cast<ADS_INTEGER>(pValue);
    return info;
}

/// Whether the last "no more rows" of this thread's search only meant that the server has not sent its next page.
bool MoreRowsOnTheWay()
{
    DWORD error = 0;
    wchar_t text[256] = {};
    wchar_t provider[64] = {};
    return SUCCEEDED(ADsGetLastError(&error, text, static_cast<DWORD>(std::size(text)), provider,
                                     static_cast<DWORD>(std::size(provider)))) &&
           error == ERROR_MORE_DATA;
}

} // namespace

std::wstring DirectoryValueText(const ADSVALUE& pValue)
{
    switch (pValue.dwType) {
    case ADSTYPE_DN_STRING:
    case ADSTYPE_CASE_EXACT_STRING:
    case ADSTYPE_CASE_IGNORE_STRING:
    case ADSTYPE_PRINTABLE_STRING:
    case ADSTYPE_NUMERIC_STRING:
    case ADSTYPE_OBJECT_CLASS:
        // All six share the one string member of the value.
        return pValue.CaseIgnoreString ? std::wstring(pValue.CaseIgnoreString) : std::wstring();
    case ADSTYPE_BOOLEAN:
        return std::to_wstring(static_cast<uint32_t>(pValue.Boolean));
    case ADSTYPE_INTEGER:
        return std::to_wstring(static_cast<uint32_t>(pValue.Integer));
    case ADSTYPE_LARGE_INTEGER:
        return std::to_wstring(static_cast<int64_t>(pValue.LargeInteger.QuadPart));
    case ADSTYPE_UTC_TIME: {
        const SYSTEMTIME& time = pValue.UTCTime;
        const auto date = TryEncodeDate(time.wYear, time.wMonth, time.wDay);
        const auto clock = TryEncodeTime(time.wHour, time.wMinute, time.wSecond, time.wMilliseconds);
        return date && clock ? DateTimeToStr(*date + *clock) : std::wstring();
    }
    default:
        return Format(cUnknownDataType, static_cast<int>(pValue.dwType));
    }
}

TADSISearch::~TADSISearch()
{
    if (fSearchHandle && fDirSrchIntf)
        fResult = fDirSrchIntf->CloseSearchHandle(fSearchHandle);
}

void TADSISearch::SetBaseIADs(IADs* pValue)
{
    if (pValue == fBaseIADs.Get())
        return;
    TComPtr<IADs> object(pValue);
    std::wstring path;
    if (object) {
        BSTR text = nullptr;
        EComError::Check(object->get_ADsPath(&text), L"IADs.ADsPath");
        path = text ? std::wstring(text, SysStringLen(text)) : std::wstring();
        SysFreeString(text);
    }
    fBaseIADs = std::move(object);
    fBasePath = std::move(path);
    fSearchExecuted = false;
}

void TADSISearch::SetBasePath(std::wstring pValue)
{
    if (pValue == fBasePath)
        return;
    fBasePath = std::move(pValue);
    fBaseIADs.Reset();
    fSearchExecuted = false;
}

void TADSISearch::SetFilter(std::wstring pValue)
{
    if (pValue == fFilter)
        return;
    fFilter = std::move(pValue);
    fSearchExecuted = false;
}

void TADSISearch::SetMaxRows(int32_t pValue) noexcept
{
    if (pValue >= 0)
        fMaxRows = pValue;
}

void TADSISearch::SetObjectClass(std::wstring pValue)
{
    if (pValue.empty())
        pValue = L"*";
    if (pValue == fObjectClass)
        return;
    fObjectClass = std::move(pValue);
    fSearchExecuted = false;
}

void TADSISearch::SetPageSize(int32_t pValue) noexcept
{
    if (pValue >= 0)
        fPageSize = pValue;
}

std::wstring TADSISearch::FilterText() const
{
    if (fFilter.empty())
        return Format(L"(objectClass=%s)", fObjectClass);
    return Format(L"(&(objectClass=%s)(%s))", fObjectClass, fFilter);
}

void TADSISearch::Search()
{
    if (!fBaseIADs) {
        fResult = DirectoryBinder().Bind(fBasePath, IID_IADs, fBaseIADs.PutVoid());
        if (FAILED(fResult) || !fBaseIADs) {
            fBaseIADs.Reset();
            throw EADSISearchException(Format(cBindFailed, fBasePath, Hex(fResult)));
        }
    }
    TComPtr<IDirectorySearch> search;
    const HRESULT queried = fBaseIADs->QueryInterface(IID_IDirectorySearch, search.PutVoid());
    if (FAILED(queried) || !search)
        throw EADSISearchException(Format(cNoSearchInterface, fBasePath, Hex(fResult)));
    if (fSearchHandle) {
        const TComPtr<IDirectorySearch>& owner = fDirSrchIntf ? fDirSrchIntf : search;
        fResult = owner->CloseSearchHandle(fSearchHandle);
        if (FAILED(fResult))
            throw EADSISearchException(Format(cFreeHandleFailed, Hex(fResult)));
        fSearchHandle = nullptr;
    }
    fDirSrchIntf = std::move(search);

    ADS_SEARCHPREF_INFO preferences[] = {
        Preference(ADS_SEARCHPREF_SIZE_LIMIT, ADSTYPE_INTEGER, fMaxRows),
        Preference(ADS_SEARCHPREF_CHASE_REFERRALS, ADSTYPE_BOOLEAN, fChaseReferrals ? 1 : 0),
        Preference(ADS_SEARCHPREF_SEARCH_SCOPE, ADSTYPE_INTEGER, static_cast<int32_t>(fSearchScope)),
        Preference(ADS_SEARCHPREF_PAGESIZE, ADSTYPE_INTEGER, fPageSize),
    };
    fResult = fDirSrchIntf->SetSearchPreference(preferences, static_cast<DWORD>(std::size(preferences)));
    if (FAILED(fResult))
        throw EADSISearchException(Format(cPreferencesFailed, Hex(fResult)));

    std::wstring filter = FilterText();
    TStringList names;
    names.SetCommaText(fAttributes);
    std::vector<std::wstring> attributeTexts;
    for (int index = 0; index < names.Count(); ++index)
        attributeTexts.push_back(names[index]);
    std::vector<LPWSTR> attributes;
    for (std::wstring& name : attributeTexts)
        attributes.push_back(name.data());
    const bool all = fAttributes.empty();
    fResult = fDirSrchIntf->ExecuteSearch(filter.data(), all ? nullptr : attributes.data(),
                                          all ? static_cast<DWORD>(-1) : static_cast<DWORD>(attributes.size()),
                                          &fSearchHandle);
    if (FAILED(fResult)) {
        fSearchHandle = nullptr;
        throw EADSISearchException(Format(cSearchFailed, Hex(fResult)));
    }
    fSearchExecuted = true;
}

std::unique_ptr<TStringList> TADSISearch::GetFirstRow()
{
    return ReadRow(true);
}

std::unique_ptr<TStringList> TADSISearch::GetNextRow()
{
    return ReadRow(false);
}

std::unique_ptr<TStringList> TADSISearch::ReadRow(bool pFirst)
{
    if (!fSearchExecuted || !fDirSrchIntf)
        throw EADSISearchException(std::wstring(cNotExecuted));
    fResult = pFirst ? fDirSrchIntf->GetFirstRow(fSearchHandle) : fDirSrchIntf->GetNextRow(fSearchHandle);
    // A paged search whose next page is late answers "no more rows" too; the directory's last error then tells.
    while (fResult == S_ADS_NOMORE_ROWS && MoreRowsOnTheWay())
        fResult = fDirSrchIntf->GetNextRow(fSearchHandle);
    if (FAILED(fResult))
        throw EADSISearchException(Format(pFirst ? cFirstRowFailed : cNextRowFailed, Hex(fResult)));
    if (fResult == S_ADS_NOMORE_ROWS)
        return nullptr;
    auto row = std::make_unique<TStringList>();
    AddColumns(*row);
    return row;
}

void TADSISearch::AddColumns(TStringList& pRow)
{
    for (;;) {
        LPWSTR name = nullptr;
        const HRESULT next = fDirSrchIntf->GetNextColumnName(fSearchHandle, &name);
        if (FAILED(next) || next == S_ADS_NOMORE_COLUMNS) {
            if (name)
                FreeADsMem(name);
            return;
        }
        const TScopeGuard freeName([name] { FreeADsMem(name); });
        ADS_SEARCH_COLUMN column{};
        if (FAILED(fDirSrchIntf->GetColumn(fSearchHandle, name, &column)))
            continue;
        const TScopeGuard freeColumn([&] { fDirSrchIntf->FreeColumn(&column); });
        const std::wstring attribute = column.pszAttrName ? column.pszAttrName : name;
        if (column.dwNumValues <= 1) {
            std::wstring entry = attribute + L"=";
            if (column.dwNumValues == 1 && column.pADsValues)
                entry += DirectoryValueText(column.pADsValues[0]);
            pRow.Add(entry);
            continue;
        }
        for (DWORD index = 0; index < column.dwNumValues; ++index)
            pRow.Add(Format(L"%s[%d]", attribute, static_cast<int>(index)) + L"=" +
                     DirectoryValueText(column.pADsValues[index]));
    }
}

bool TADSISearch::CheckIfExists()
{
    const int32_t maxRows = fMaxRows;
    std::wstring attributes = fAttributes;
    const TScopeGuard restore([&] {
        fMaxRows = maxRows;
        fAttributes = std::move(attributes);
    });
    fMaxRows = 1;
    fAttributes = cExistsAttribute;
    try {
        Search();
        return GetFirstRow() != nullptr;
    } catch (const EADSISearchException&) {
        return false;
    }
}

} // namespace zub
