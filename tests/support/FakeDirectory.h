// A directory service for tests: objects by path, each with the rows a search below it returns. Installs itself as
// the directory binder for its lifetime and records what the searches asked for.
#pragma once

#include "foundation/network/DirectoryBinding.h"

// adshlp.h needs the types of iads.h before it.
#include <iads.h>

#include <adserr.h>
#include <adshlp.h>

#include <map>
#include <string>
#include <vector>

namespace zub {

struct TFakeColumn {
    std::wstring fName;
    ADSTYPE fType = ADSTYPE_CASE_IGNORE_STRING;
    /// The values as text for the string types, else as numbers; fTimes for ADSTYPE_UTC_TIME.
    std::vector<std::wstring> fTexts;
    // Read only while fTexts is empty: texts win when both are filled.
    std::vector<int64_t> fNumbers;
    std::vector<SYSTEMTIME> fTimes;
    /// GetColumn fails for this column.
    bool fUnreadable = false;
};
using TFakeRow = std::vector<TFakeColumn>;

/// One object: reachable as IADs and IDirectorySearch. It lives inside the directory; references are only counted,
/// so a test can see that every one was released.
class TFakeDirectoryObject final : public IADs, public IDirectorySearch {
public:
    explicit TFakeDirectoryObject(std::wstring pPath) : fPath(std::move(pPath)) {}

    std::wstring fPath;
    std::vector<TFakeRow> fRows;
    /// Rows that become fRows for a search whose filter contains the key.
    std::map<std::wstring, std::vector<TFakeRow>> fRowsWhenFilterHas;
    // When false, IDirectorySearch is refused, while the object can still be bound as IADs.
    bool fSearchable = true;
    HRESULT fPreferenceResult = S_OK;
    HRESULT fExecuteResult = S_OK;
    /// What the rows after the first answer: a directory that fails in the middle of a result.
    HRESULT fNextRowResult = S_OK;
    HRESULT fCloseResult = S_OK;
    /// What the last search asked for.
    std::vector<ADS_SEARCHPREF_INFO> fPreferences;
    std::wstring fFilter;
    std::vector<std::wstring> fAttributes;
    bool fAllAttributes = false;
    // Goes up with each successful ExecuteSearch and down with each successful CloseSearchHandle;
    // at 0 no handle is valid.
    int fOpenHandles = 0;
    long fReferences = 0;

    // IUnknown
    HRESULT WINAPI QueryInterface(REFIID pIid, void** pObject) override
    {
        // Both bases derive from IUnknown, so the cast has to name one. Taking IADs each time
        // gives one identity pointer for the object, as COM requires.
        if (IsEqualIID(pIid, IID_IUnknown) || IsEqualIID(pIid, IID_IDispatch) || IsEqualIID(pIid, IID_IADs))
            *pObject = static_cast<IADs*>(this);
        else if (IsEqualIID(pIid, IID_IDirectorySearch) && fSearchable)
            *pObject = static_cast<IDirectorySearch*>(this);
        else {
            *pObject = nullptr;
            return E_NOINTERFACE;
        }
        ++fReferences;
        return S_OK;
    }
    ULONG WINAPI AddRef() override { return static_cast<ULONG>(++fReferences); }
    ULONG WINAPI Release() override { return static_cast<ULONG>(--fReferences); }

    // IDispatch and IADs: only the path is needed.
    HRESULT WINAPI GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    HRESULT WINAPI GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT WINAPI GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT WINAPI Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override
    {
        return E_NOTIMPL;
    }
    HRESULT WINAPI get_Name(BSTR*) override { return E_NOTIMPL; }
    HRESULT WINAPI get_Class(BSTR*) override { return E_NOTIMPL; }
    HRESULT WINAPI get_GUID(BSTR*) override { return E_NOTIMPL; }
    // The caller owns the returned BSTR and frees it with SysFreeString.
    HRESULT WINAPI get_ADsPath(BSTR* pPath) override
    {
        *pPath = SysAllocString(fPath.c_str());
        return S_OK;
    }
    HRESULT WINAPI get_Parent(BSTR*) override { return E_NOTIMPL; }
    HRESULT WINAPI get_Schema(BSTR*) override { return E_NOTIMPL; }
    HRESULT WINAPI GetInfo() override { return E_NOTIMPL; }
    HRESULT WINAPI SetInfo() override { return E_NOTIMPL; }
    HRESULT WINAPI Get(BSTR, VARIANT*) override { return E_NOTIMPL; }
    HRESULT WINAPI Put(BSTR, VARIANT) override { return E_NOTIMPL; }
    HRESULT WINAPI GetEx(BSTR, VARIANT*) override { return E_NOTIMPL; }
    HRESULT WINAPI PutEx(__LONG32, BSTR, VARIANT) override { return E_NOTIMPL; }
    HRESULT WINAPI GetInfoEx(VARIANT, __LONG32) override { return E_NOTIMPL; }

    // IDirectorySearch
    HRESULT WINAPI SetSearchPreference(PADS_SEARCHPREF_INFO pPreferences, DWORD pCount) override
    {
        // Replaces the earlier preferences as a whole, even when the call then answers a failure;
        // RowLimit takes the size limit from here.
        fPreferences.assign(pPreferences, pPreferences + pCount);
        return fPreferenceResult;
    }
    HRESULT WINAPI ExecuteSearch(LPWSTR pFilter, LPWSTR* pAttributes, DWORD pCount, PADS_SEARCH_HANDLE pHandle) override
    {
        fFilter = pFilter;
        // Keys are tried in sorted order and each match overwrites the last: a filter containing
        // both "group" and "user" ends with the rows of "user". Without a match fRows stays as it
        // was, including rows put there by an earlier search.
        for (const auto& [key, rows] : fRowsWhenFilterHas)
            if (fFilter.find(key) != std::wstring::npos)
                fRows = rows;
        // A count of -1 asks for all attributes; pAttributes then has no such number of elements,
        // so the loop below must not read it.
        fAllAttributes = pCount == static_cast<DWORD>(-1);
        fAttributes.clear();
        for (DWORD index = 0; !fAllAttributes && index < pCount; ++index)
            fAttributes.emplace_back(pAttributes[index]);
        // By now the filter and attributes are recorded, so a test can check them for a failed
        // search too; no handle is opened.
        if (FAILED(fExecuteResult))
            return fExecuteResult;
        // The handles of an object all point to this one state, so a new search also rewinds one
        // that is still open.
        fState = {};
        ++fOpenHandles;
        *pHandle = reinterpret_cast<ADS_SEARCH_HANDLE>(&fState);
        return S_OK;
    }
    HRESULT WINAPI AbandonSearch(ADS_SEARCH_HANDLE) override { return S_OK; }
    HRESULT WINAPI GetFirstRow(ADS_SEARCH_HANDLE pHandle) override
    {
        if (!Valid(pHandle))
            return E_ADS_BAD_PARAMETER;
        fState.fRow = 0;
        return Current();
    }
    HRESULT WINAPI GetNextRow(ADS_SEARCH_HANDLE pHandle) override
    {
        if (!Valid(pHandle))
            return E_ADS_BAD_PARAMETER;
        // The cursor stays put on this failure, so the current row can still be read.
        if (FAILED(fNextRowResult))
            return fNextRowResult;
        // Stops one past the last row: with 2 rows fRow goes 0, 1, 2 and stays there, so further
        // calls keep answering S_ADS_NOMORE_ROWS.
        if (fState.fRow < RowLimit())
            ++fState.fRow;
        return Current();
    }
    HRESULT WINAPI GetPreviousRow(ADS_SEARCH_HANDLE) override { return E_NOTIMPL; }
    // Gives one name per call, with fColumn keeping the place in between. The caller frees the
    // name with FreeADsStr.
    HRESULT WINAPI GetNextColumnName(ADS_SEARCH_HANDLE pHandle, LPWSTR* pName) override
    {
        *pName = nullptr;
        if (!Valid(pHandle) || fState.fRow >= RowLimit())
            return E_ADS_BAD_PARAMETER;
        const TFakeRow& row = fRows[fState.fRow];
        // Passes over columns the search did not ask for: in a row of cn, mail and sn with cn and
        // sn asked, the second call steps from 1 to 2 and returns sn.
        while (fState.fColumn < row.size() && !Selected(row[fState.fColumn].fName))
            ++fState.fColumn;
        // This is a success code, so a caller has to compare with it; FAILED does not end the
        // loop.
        if (fState.fColumn >= row.size())
            return S_ADS_NOMORE_COLUMNS;
        *pName = AllocADsStr(row[fState.fColumn++].fName.c_str());
        return S_OK;
    }
    HRESULT WINAPI GetColumn(ADS_SEARCH_HANDLE pHandle, LPWSTR pName, PADS_SEARCH_COLUMN pColumn) override
    {
        if (!Valid(pHandle) || fState.fRow >= RowLimit())
            return E_ADS_BAD_PARAMETER;
        // The name must be spelled as stored, which a name from GetNextColumnName is; only
        // Selected ignores case. The reference is not const because the ADSI structures take
        // writable string pointers.
        for (TFakeColumn& column : fRows[fState.fRow]) {
            if (column.fName != pName)
                continue;
            // The name is still listed by GetNextColumnName; only reading the values fails.
            if (column.fUnreadable)
                return E_ADS_COLUMN_NOT_SET;
            const size_t count = column.fType == ADSTYPE_UTC_TIME ? column.fTimes.size()
                                 : column.fTexts.empty()          ? column.fNumbers.size()
                                                                  : column.fTexts.size();
            // The caller gets a pointer into this inner vector. When the outer one grows, inner
            // vectors are moved and keep their buffers, so columns read earlier stay valid until
            // the object goes.
            auto& values = fColumnValues.emplace_back(count);
            for (size_t index = 0; index < count; ++index) {
                ADSVALUE& value = values[index];
                value.dwType = column.fType;
                // ADSVALUE is a union: its string members share one pointer, so CaseIgnoreString
                // serves the other string types too, and a small number written to QuadPart reads
                // the same through Integer. Texts are not copied but point into the row, so they
                // last only while fRows is unchanged.
                if (column.fType == ADSTYPE_UTC_TIME)
                    value.UTCTime = column.fTimes[index];
                else if (!column.fTexts.empty())
                    value.CaseIgnoreString = column.fTexts[index].data();
                else
                    value.LargeInteger.QuadPart = column.fNumbers[index];
            }
            *pColumn = {column.fName.data(), column.fType, values.data(), static_cast<DWORD>(count), nullptr};
            return S_OK;
        }
        return E_ADS_COLUMN_NOT_SET;
    }
    HRESULT WINAPI FreeColumn(PADS_SEARCH_COLUMN) override
    {
        // Nothing is freed, only counted. Each successful GetColumn adds one element to
        // fColumnValues, so equal numbers mean that as many columns were freed as were read.
        ++fFreedColumns;
        return S_OK;
    }
    HRESULT WINAPI CloseSearchHandle(ADS_SEARCH_HANDLE pHandle) override
    {
        if (!Valid(pHandle))
            return E_ADS_BAD_PARAMETER;
        // A close that fails leaves the handle counted as open, and valid.
        if (SUCCEEDED(fCloseResult))
            --fOpenHandles;
        return fCloseResult;
    }

    size_t fFreedColumns = 0;
    std::vector<std::vector<ADSVALUE>> fColumnValues;

private:
    struct TSearchState {
        size_t fRow = 0;
        size_t fColumn = 0;
    };
    // Rejects null, the handle of another object and any handle after the last open one was
    // closed.
    bool Valid(ADS_SEARCH_HANDLE pHandle) const { return fOpenHandles > 0 && pHandle == &fState; }
    size_t RowLimit() const
    {
        // The first positive size limit caps the rows: 5 rows with a limit of 3 show rows 0 to 2.
        // A limit of 0 counts as none.
        for (const ADS_SEARCHPREF_INFO& preference : fPreferences)
            if (preference.dwSearchPref == ADS_SEARCHPREF_SIZE_LIMIT && preference.vValue.Integer > 0)
                return std::min<size_t>(fRows.size(), preference.vValue.Integer);
        return fRows.size();
    }
    bool Selected(const std::wstring& pName) const
    {
        if (fAllAttributes)
            return true;
        for (const std::wstring& attribute : fAttributes)
            if (_wcsicmp(attribute.c_str(), pName.c_str()) == 0)
                return true;
        return false;
    }
    HRESULT Current()
    {
        // Each move to a row restarts the column walk; otherwise GetNextColumnName would go on
        // from where the previous row ended.
        fState.fColumn = 0;
        return fState.fRow < RowLimit() ? S_OK : S_ADS_NOMORE_ROWS;
    }

    TSearchState fState;
};

class TFakeDirectory final : public IDirectoryBinder {
public:
    TFakeDirectory() : fPrevious(SetDirectoryBinder(this)) {}
    ~TFakeDirectory() override { SetDirectoryBinder(fPrevious); }
    TFakeDirectory(const TFakeDirectory&) = delete;
    TFakeDirectory& operator=(const TFakeDirectory&) = delete;

    // Adding a path twice gives the object already there. Map nodes don't move, so the reference
    // stays valid while more objects are added.
    TFakeDirectoryObject& Add(const std::wstring& pPath) { return fObjects.try_emplace(pPath, pPath).first->second; }
    HRESULT Bind(const std::wstring& pPath, REFIID pIid, void** pObject) override
    {
        ++fBinds;
        const auto object = fObjects.find(pPath);
        if (object == fObjects.end()) {
            *pObject = nullptr;
            return fMissingResult;
        }
        // On success the caller holds a reference to release. The object itself belongs to the
        // map, so its pointers must not be used after the directory is gone.
        return object->second.QueryInterface(pIid, pObject);
    }

    /// What binding an unknown path answers: "there is no such object on the server".
    HRESULT fMissingResult = static_cast<HRESULT>(0x80072030);
    int fBinds = 0;

private:
    std::map<std::wstring, TFakeDirectoryObject> fObjects;
    IDirectoryBinder* fPrevious;
};

} // namespace zub
