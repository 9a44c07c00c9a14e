// The column operations of a namespace browser: header text, cell text, default width and alignment of the
// numbered columns of its folder and of the columns named by property keys.
#pragma once

#include "foundation/files/ShellFolders.h"
#include "platform/runtime/ComPtr.h"
#include "platform/widgets/VirtualTreeColumns.h"

#include <shobjidl.h>

#include <array>
#include <optional>
#include <string>

namespace zub {

/// What the column operations ask of the browser that owns them.
class IShellColumnSource {
public:
    virtual ~IShellColumnSource() = default;
    /// The bound folder; null without one.
    virtual IShellFolder* ColumnFolder() = 0;
    /// The current object as a child of that folder; null without a valid object.
    virtual PCUITEMID_CHILD ColumnObject() = 0;
    /// The folder's path as the browser's Folder gives it.
    virtual std::wstring ColumnFolderPath() = 0;
    /// The current object's in-folder display name.
    virtual std::wstring ColumnObjectName() = 0;
    virtual TZubShellFolder ColumnSpecialFolder() = 0;
};

/// Runs on the thread that owns the browser. Shell failures never raise: they give '', the invalid id, -1, 0 or
/// left alignment with width 0. Critical-error boxes stay off while a numbered column is read.
class TShellColumnReader {
public:
    explicit TShellColumnReader(IShellColumnSource& pSource) noexcept : fSource(pSource) {}

    std::wstring GetColumnText(int pColumnIndex, bool pHeader);
    std::wstring GetColumnText(const SHCOLUMNID& pColumnID, bool pHeader);
    /// pColumnVariant (initialised by the caller) receives the raw value of a cell; the caller clears it.
    std::wstring GetColumnText(const SHCOLUMNID& pColumnID, bool pHeader, VARIANT& pColumnVariant);
    SHCOLUMNID GetShColumnIdFromColumnNumber(int pColumnNumber);
    int GetIndexOfShColumnId(const SHCOLUMNID& pColumnID);
    /// pWidth in pixels; 0 for a column the shell hides by default.
    TColumnAlignment GetColumnInfo(int pColumn, int& pWidth);
    DWORD GetDefaultColumnState(int pColumnId);
    static DWORD GetSortColumn() noexcept { return 0; }
    /// The folder is asked once per folder interface.
    bool HasShellFolder2();

private:
    static constexpr int cSearchedColumns = 256;

    std::wstring NumberText(int pColumnIndex, bool pHeader, bool pMayMapToId);
    std::wstring IdText(const SHCOLUMNID& pColumnID, bool pHeader, VARIANT& pColumnVariant, bool pMayMapToNumber);
    /// The folder's own mapping, without the program's columns.
    SHCOLUMNID MapColumn(int pColumnNumber);
    /// The same, for a number in range once the folder is bound; each number is asked once per folder.
    SHCOLUMNID MappedColumn(int pColumnNumber);
    int FindMappedColumn(const SHCOLUMNID& pColumnID);
    /// Before Vista folders lack "In Folder"; where a later one lacks it too, the program's column stands in.
    bool UsesOwnParentColumn();
    void BindFolder();

    IShellColumnSource& fSource;
    IShellFolder* fAskedFolder = nullptr;
    TComPtr<IShellFolder2> fShellFolder2;
    bool fTriedIshd = false;
    std::array<std::optional<SHCOLUMNID>, cSearchedColumns> fMapped{};
    std::optional<bool> fOwnParentColumn;
};

} // namespace zub
