#include "shell/ShellColumnReader.h"

#include "foundation/core/OsFlags.h"
#include "shell/ShellApi.h"
#include "shell/ShellColumns.h"
#include "shell/ShellControlHelper.h"
#include "shell/ShellPaths.h"

#include <cmath>

namespace zub {

namespace {

/// The Computer folder's total and free columns, which it maps to no key under some shells.
constexpr int cComputerCapacityColumn = 2;
constexpr int cComputerFreeColumn = 3;
/// The type text's key of the shells before Vista, which some later shells still give.
constexpr SHCOLUMNID cOldTypeId = {{0xB725F130, 0x47EF, 0x101A, {0xA5, 0xF1, 0x02, 0x60, 0x8C, 0x9E, 0xEB, 0xAC}}, 4};

bool SameId(const SHCOLUMNID& pLeft, const SHCOLUMNID& pRight) noexcept
{
    return TShellColumns::IsEqualShellColumnId(pLeft, pRight);
}

bool IsTimeColumn(const SHCOLUMNID& pId) noexcept
{
    return SameId(pId, TShellColumns::WriteTime()) || SameId(pId, TShellColumns::CreateTime()) ||
           SameId(pId, TShellColumns::AccessTime());
}

/// A UTC date of the shell in local time; unchanged when the time zone cannot be asked.
void UtcDateToLocal(VARIANT& pValue) noexcept
{
    if (pValue.vt != VT_DATE)
        return;
    SYSTEMTIME utc{}, local{};
    TIME_ZONE_INFORMATION zone{};
    if (!VariantTimeToSystemTime(pValue.date, &utc) || GetTimeZoneInformation(&zone) == TIME_ZONE_ID_INVALID ||
        !SystemTimeToTzSpecificLocalTime(&zone, &utc, &local))
        return;
    double date = 0;
    if (SystemTimeToVariantTime(&local, &date))
        pValue.date = date;
}

/// Frees the text that the shell allocated for a detail.
void FreeDetailText(SHELLDETAILS& pDetails) noexcept
{
    if (pDetails.str.uType == STRRET_WSTR && pDetails.str.pOleStr) {
        CoTaskMemFree(pDetails.str.pOleStr);
        pDetails.str.pOleStr = nullptr;
    }
}

} // namespace

void TShellColumnReader::BindFolder()
{
    IShellFolder* folder = fSource.ColumnFolder();
    if (folder == fAskedFolder)
        return;
    fAskedFolder = folder;
    fShellFolder2.Reset();
    fTriedIshd = false;
    fMapped.fill(std::nullopt);
    fOwnParentColumn.reset();
}

bool TShellColumnReader::HasShellFolder2()
{
    BindFolder();
    if (!fAskedFolder)
        return false;
    if (!fShellFolder2 && !fTriedIshd) {
        fAskedFolder->QueryInterface(IID_IShellFolder2, fShellFolder2.PutVoid());
        fTriedIshd = true;
    }
    return static_cast<bool>(fShellFolder2);
}

SHCOLUMNID TShellColumnReader::MapColumn(int pColumnNumber)
{
    if (pColumnNumber < 0 || pColumnNumber >= cSearchedColumns || !HasShellFolder2())
        return TShellColumns::Invalid();
    return MappedColumn(pColumnNumber);
}

SHCOLUMNID TShellColumnReader::MappedColumn(int pColumnNumber)
{
    auto& mapped = fMapped[static_cast<size_t>(pColumnNumber)];
    if (!mapped) {
        SHCOLUMNID id{};
        mapped = SUCCEEDED(fShellFolder2->MapColumnToSCID(static_cast<UINT>(pColumnNumber), &id))
                     ? id
                     : TShellColumns::Invalid();
    }
    return *mapped;
}

int TShellColumnReader::FindMappedColumn(const SHCOLUMNID& pColumnID)
{
    if (!HasShellFolder2())
        return -1;
    for (int n = 0; n < cSearchedColumns; ++n)
        if (SameId(MappedColumn(n), pColumnID))
            return n;
    return -1;
}

bool TShellColumnReader::UsesOwnParentColumn()
{
    if (!IsVistaOrHigher())
        return true;
    if (!HasShellFolder2())
        return false;
    if (!fOwnParentColumn)
        fOwnParentColumn = FindMappedColumn(TShellColumns::ParentFolder()) < 0;
    return *fOwnParentColumn;
}

SHCOLUMNID TShellColumnReader::GetShColumnIdFromColumnNumber(int pColumnNumber)
{
    if (!HasShellFolder2())
        return TShellColumns::Invalid();
    if (pColumnNumber == cParentFolderColumn && UsesOwnParentColumn())
        return TShellColumns::ParentFolder();
    if (pColumnNumber == cFreePercentageColumn)
        return TShellColumns::ZubDriveListFreePercentage();
    return MapColumn(pColumnNumber);
}

int TShellColumnReader::GetIndexOfShColumnId(const SHCOLUMNID& pColumnID)
{
    if (SameId(pColumnID, TShellColumns::Invalid()))
        return -1;
    if (SameId(pColumnID, TShellColumns::ParentFolder()) && UsesOwnParentColumn())
        return cParentFolderColumn;
    if (SameId(pColumnID, TShellColumns::ZubDriveListFreePercentage()))
        return cFreePercentageColumn;
    if (const int found = FindMappedColumn(pColumnID); found >= 0)
        return found;
    // Shells that cannot map a key still have the column: the type under its older key, the Computer folder's
    // sizes at their fixed places.
    if (SameId(pColumnID, TShellColumns::ElementType()) && !SameId(pColumnID, cOldTypeId))
        return FindMappedColumn(cOldTypeId);
    const bool capacity = SameId(pColumnID, TShellColumns::FullCapacity());
    if ((capacity || SameId(pColumnID, TShellColumns::FreeSize())) && HasShellFolder2() &&
        fSource.ColumnSpecialFolder() == TZubShellFolder::SF_DRIVES)
        return capacity ? cComputerCapacityColumn : cComputerFreeColumn;
    return -1;
}

std::wstring TShellColumnReader::GetColumnText(int pColumnIndex, bool pHeader)
{
    return NumberText(pColumnIndex, pHeader, true);
}

std::wstring TShellColumnReader::NumberText(int pColumnIndex, bool pHeader, bool pMayMapToId)
{
    if (pColumnIndex == 0 && !pHeader)
        return fSource.ColumnObjectName();
    if (pColumnIndex == cParentFolderColumn && UsesOwnParentColumn())
        return pHeader ? ShellTexts().InFolder : fSource.ColumnFolderPath();
    if (pColumnIndex < 0 || !HasShellFolder2())
        return {};
    PCUITEMID_CHILD item = pHeader ? nullptr : fSource.ColumnObject();
    if (!pHeader && !item)
        return {};
    SHELLDETAILS details{};
    HRESULT result;
    {
        const TThreadErrorMode errorsOff;
        result = fShellFolder2->GetDetailsOf(item, static_cast<UINT>(pColumnIndex), &details);
    }
    if (SUCCEEDED(result))
        return StrRetToString(details.str, item);
    // A column without text of its own is read through its key, once; the key leads back to a number, which is
    // not mapped again.
    if (!pMayMapToId || pColumnIndex == GetIndexOfShColumnId(TShellColumns::ElementType()))
        return {};
    const SHCOLUMNID id = GetShColumnIdFromColumnNumber(pColumnIndex);
    if (SameId(id, TShellColumns::Invalid()))
        return {};
    VARIANT value;
    VariantInit(&value);
    std::wstring text = IdText(id, pHeader, value, false);
    VariantClear(&value);
    return text;
}

std::wstring TShellColumnReader::GetColumnText(const SHCOLUMNID& pColumnID, bool pHeader)
{
    VARIANT value;
    VariantInit(&value);
    std::wstring text = GetColumnText(pColumnID, pHeader, value);
    VariantClear(&value);
    return text;
}

std::wstring TShellColumnReader::GetColumnText(const SHCOLUMNID& pColumnID, bool pHeader, VARIANT& pColumnVariant)
{
    return IdText(pColumnID, pHeader, pColumnVariant, true);
}

std::wstring TShellColumnReader::IdText(const SHCOLUMNID& pColumnID, bool pHeader, VARIANT& pColumnVariant,
                                        bool pMayMapToNumber)
{
    if (!HasShellFolder2())
        return {};
    if (SameId(pColumnID, TShellColumns::ParentFolder()) && UsesOwnParentColumn())
        return NumberText(cParentFolderColumn, pHeader, pMayMapToNumber);
    if (SameId(pColumnID, TShellColumns::ZubDriveListFreePercentage()) && pHeader)
        return L"% " + IdText(TShellColumns::FreeSize(), true, pColumnVariant, pMayMapToNumber);
    if (pHeader) {
        const int number = GetIndexOfShColumnId(pColumnID);
        return number >= 0 ? NumberText(number, true, pMayMapToNumber) : std::wstring();
    }
    PCUITEMID_CHILD item = fSource.ColumnObject();
    if (!item)
        return {};
    if (SameId(pColumnID, TShellColumns::ElementType()) &&
        fSource.ColumnSpecialFolder() != TZubShellFolder::SF_LIBRARIES) {
        const int number = GetIndexOfShColumnId(pColumnID);
        std::wstring text = number >= 0 ? NumberText(number, false, pMayMapToNumber) : std::wstring();
        VariantClear(&pColumnVariant);
        pColumnVariant.vt = VT_BSTR;
        pColumnVariant.bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
        return text;
    }
    VariantClear(&pColumnVariant);
    HRESULT result;
    {
        const TThreadErrorMode errorsOff;
        result = fShellFolder2->GetDetailsEx(item, &pColumnID, &pColumnVariant);
    }
    if (FAILED(result)) {
        VariantClear(&pColumnVariant);
        return {};
    }
    if (IsTimeColumn(pColumnID))
        UtcDateToLocal(pColumnVariant);
    return TShellControlHelper::VariantToString(pColumnVariant, pColumnID);
}

TColumnAlignment TShellColumnReader::GetColumnInfo(int pColumn, int& pWidth)
{
    pWidth = 120;
    if (!HasShellFolder2())
        return TColumnAlignment::taLeftJustify;
    SHELLDETAILS details{};
    if (pColumn < 0 || FAILED(fShellFolder2->GetDetailsOf(nullptr, static_cast<UINT>(pColumn), &details))) {
        pWidth = 0;
        return TColumnAlignment::taLeftJustify;
    }
    FreeDetailText(details);
    const TColumnAlignment alignment =
        (details.fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_RIGHT    ? TColumnAlignment::taRightJustify
        : (details.fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_CENTER ? TColumnAlignment::taCenter
                                                              : TColumnAlignment::taLeftJustify;
    pWidth = static_cast<int>(std::lround(details.cxChar * 8.0)) + (pColumn == 0 ? 100 : 0);
    SHCOLSTATEF state = 0;
    if (SUCCEEDED(fShellFolder2->GetDefaultColumnState(static_cast<UINT>(pColumn), &state)) &&
        (!(state & SHCOLSTATE_ONBYDEFAULT) || (state & SHCOLSTATE_HIDDEN)))
        pWidth = 0;
    return alignment;
}

DWORD TShellColumnReader::GetDefaultColumnState(int pColumnId)
{
    BindFolder();
    SHCOLSTATEF state = 0;
    if (fShellFolder2 && pColumnId >= 0 &&
        SUCCEEDED(fShellFolder2->GetDefaultColumnState(static_cast<UINT>(pColumnId), &state)))
        return state;
    return 0;
}

} // namespace zub
