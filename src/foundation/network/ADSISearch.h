// One search in a directory service below a base object, handing the result back row by row as lists of
// "attribute=value" texts.
#pragma once

#include "platform/runtime/ComPtr.h"
#include "platform/runtime/Exception.h"
#include "platform/runtime/StringList.h"
#include "platform/runtime/WinApi.h"

#include <iads.h>

#include <cstdint>
#include <memory>
#include <string>

namespace zub {

/// The one exception of the directory search; its message carries the result code in hexadecimal.
class EADSISearchException : public EException {
public:
    ZUB_EXCEPTION_CLASS(EADSISearchException)
    using EException::EException;
};

/// The system's search-scope codes 0 to 2.
enum class TSearchScope : uint8_t { scBase, scOneLevel, scSubtree };

/// One component serves one thread at a time; the interfaces it holds belong to that thread's COM apartment.
/// Changing the base, the filter or the class returns it to the unsearched state; the next Search closes the
/// previous search handle.
class TADSISearch {
public:
    TADSISearch() = default;
    /// Closes the open search handle.
    ~TADSISearch();
    TADSISearch(const TADSISearch&) = delete;
    TADSISearch& operator=(const TADSISearch&) = delete;

    const std::wstring& Attributes() const noexcept { return fAttributes; }
    /// Comma-separated attribute names (quoted names allowed); '' asks for all attributes.
    void SetAttributes(std::wstring pValue) { fAttributes = std::move(pValue); }
    IADs* BaseIADs() const noexcept { return fBaseIADs.Get(); }
    /// Takes the base path from the object; EComError when the object cannot tell it.
    void SetBaseIADs(IADs* pValue);
    const std::wstring& BasePath() const noexcept { return fBasePath; }
    void SetBasePath(std::wstring pValue);
    bool ChaseReferrals() const noexcept { return fChaseReferrals; }
    void SetChaseReferrals(bool pValue) noexcept { fChaseReferrals = pValue; }
    IDirectorySearch* DirSrchIntf() const noexcept { return fDirSrchIntf.Get(); }
    /// An LDAP filter added to the object-class condition.
    const std::wstring& Filter() const noexcept { return fFilter; }
    void SetFilter(std::wstring pValue);
    /// 0 = no limit; a negative value is ignored.
    int32_t MaxRows() const noexcept { return fMaxRows; }
    void SetMaxRows(int32_t pValue) noexcept;
    /// '' is stored as "*".
    const std::wstring& ObjectClass() const noexcept { return fObjectClass; }
    void SetObjectClass(std::wstring pValue);
    /// A negative value is ignored.
    int32_t PageSize() const noexcept { return fPageSize; }
    void SetPageSize(int32_t pValue) noexcept;
    TSearchScope SearchScope() const noexcept { return fSearchScope; }
    void SetSearchScope(TSearchScope pValue) noexcept { fSearchScope = pValue; }
    /// The last directory call's result.
    HRESULT Result() const noexcept { return fResult; }
    bool SearchExecuted() const noexcept { return fSearchExecuted; }

    /// The filter text that Search hands to the directory.
    std::wstring FilterText() const;
    /// Binds the base object when needed and starts the search; EADSISearchException on any failure.
    void Search();
    /// The first or next row, or nullptr when there are no more. EADSISearchException before a search and when the
    /// directory fails; columns whose values cannot be fetched are left out.
    std::unique_ptr<TStringList> GetFirstRow();
    std::unique_ptr<TStringList> GetNextRow();
    /// Whether base path, filter and class find at least one object; MaxRows and Attributes stay as they were.
    bool CheckIfExists();

private:
    std::unique_ptr<TStringList> ReadRow(bool pFirst);
    void AddColumns(TStringList& pRow);

    TComPtr<IADs> fBaseIADs;
    TComPtr<IDirectorySearch> fDirSrchIntf;
    ADS_SEARCH_HANDLE fSearchHandle = nullptr;
    std::wstring fAttributes;
    std::wstring fFilter;
    std::wstring fBasePath;
    std::wstring fObjectClass = L"*";
    HRESULT fResult = S_OK;
    bool fChaseReferrals = false;
    bool fSearchExecuted = false;
    int32_t fMaxRows = 0;
    int32_t fPageSize = 100;
    TSearchScope fSearchScope = TSearchScope::scSubtree;
};

/// The text of one directory value: strings as they stand, numbers in decimal, UTC times by the date-time text of
/// the current format settings, "(unknown data type N)" for other types.
std::wstring DirectoryValueText(const ADSVALUE& pValue);

} // namespace zub
