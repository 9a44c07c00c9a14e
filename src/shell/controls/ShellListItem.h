// The rows of the shell list: a row of one object of the shown folder, with its flags, the raw values of its shell
// columns and the shell's own order against another row; the " .. " row that leads to the parent folder.
#pragma once

#include "platform/runtime/OleVariant.h"
#include "shell/controls/ListItems.h"
#include "shell/controls/ShellViewCommands.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace zub {

class TZubShellList;

/// Main thread only.
class TZubShellListItem : public TZubCheckableListItem {
public:
    TZubShellListItem() = default;

    /// The owning list; null outside one.
    TZubShellList* ShellList() const noexcept;
    /// 1 = seen by the last walk of the folder; a smart refresh clears it first.
    std::intptr_t Tag() const noexcept { return fTag; }
    void SetTag(std::intptr_t pValue) noexcept { fTag = pValue; }
    TZubShellItemFlags& Flags() noexcept { return fFlags; }
    bool IsFolder() const noexcept { return fFlags.Contains(TZubShellItemFlag::sitIsFolder); }
    bool IsCompressed() const noexcept { return fFlags.Contains(TZubShellItemFlag::sitCompressed); }
    void SetIsCompressed(bool pValue) noexcept { SetFlag(TZubShellItemFlag::sitCompressed, pValue); }
    bool IsEncrypted() const noexcept { return fFlags.Contains(TZubShellItemFlag::sitEncrypted); }
    void SetIsEncrypted(bool pValue) noexcept { SetFlag(TZubShellItemFlag::sitEncrypted, pValue); }
    virtual bool IsParentFolderItem() const noexcept { return false; }
    /// The path of the absolute list; '' without one.
    virtual std::wstring FullPath();
    /// The raw value of each shell column, at the position of its text among the sub-items.
    std::vector<TOleVariant>& VariantColumnTexts() noexcept { return fVariantColumnTexts; }

    /// The list's next row from this one (ListView_GetNextItem flags); null without a list or at the end.
    TZubShellListItem* GetNextItem(UINT pFlags) const;
    /// The order against another row for the list's sort column.
    int Compare(TZubShellListItem& pOtherItem);
    /// The folder's own order of this row's object against another of the folder, for shell column pSortColumn
    /// (-1: the list's). Raises EOSError when the shell fails.
    int Compare(const TItemIdListRef& pRelativeIdList, int pSortColumn);
    /// Both id lists parsed again from the row's path, the columns to be read again; nothing for a row without a
    /// path or whose object is gone.
    void ReloadPidlsFromPath();
    /// Queues the background computation of the check state (linked lists with check boxes only).
    void UpdateCheckState();

    void EnsurePidls() override {}
    TZubSelectionState GetCheckState() override;
    std::wstring GetPath() override { return FullPath(); }
    void SetSubItemFromColumn(TCairnviewColumns& pBrowser, int pShellNumber, int pSubIndex) override;

private:
    void SetFlag(TZubShellItemFlag pFlag, bool pValue) noexcept
    {
        if (pValue)
            fFlags.Include(pFlag);
        else
            fFlags.Exclude(pFlag);
    }

    std::intptr_t fTag = 1;
    TZubShellItemFlags fFlags;
    std::vector<TOleVariant> fVariantColumnTexts;
};

/// The " .. " row: first in every order, the folder icon, no columns and no check state.
class TZubShellListParentFolderItem : public TZubShellListItem {
public:
    static constexpr std::wstring_view cCaption = L" .. ";
    bool IsParentFolderItem() const noexcept override { return true; }
};

/// The order of two raw column values: numbers and dates by value, texts in the shell's logical order; nullopt when
/// either is empty or they are not comparable.
std::optional<int> CompareColumnValues(const TOleVariant& pFirst, const TOleVariant& pSecond);

} // namespace zub
