// The shell's property reads that the information columns make, behind one narrow interface, so that tests can
// stand in for a shell that cannot answer them.
#pragma once

#include "enumerators/ColumnValue.h"
#include "platform/runtime/WinApi.h"

#include <propsys.h>
#include <shobjidl.h>

#include <string_view>

namespace zub {

/// Any thread with COM initialised; none raises.
class IColumnShell {
public:
    virtual ~IColumnShell() = default;
    /// The details column pKey of the object, asked of its parent folder (IShellFolder2::GetDetailsEx). Null when
    /// the object cannot be parsed or bound; pResult is then S_OK, or the failing result of GetDetailsEx.
    virtual TColumnValue GetDetailsEx(std::wstring_view pPath, const SHCOLUMNID& pKey, HRESULT& pResult) = 0;
    /// The string property pKey of the shell item of the object (IShellItem2::GetString); Null when it has none.
    virtual TColumnValue GetItemString(std::wstring_view pPath, const PROPERTYKEY& pKey) = 0;
};

/// The real shell unless a test installed another.
IColumnShell& ColumnShell() noexcept;
/// Null restores the real shell; the caller keeps pShell alive while it is installed.
void SetColumnShell(IColumnShell* pShell) noexcept;

/// A VARIANT as the columns see it: Null for empty, null and unknown kinds.
TColumnValue ColumnValueFromVariant(const VARIANT& pValue);

} // namespace zub
