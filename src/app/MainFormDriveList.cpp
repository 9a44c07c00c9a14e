/*
 * Fills a checkable report list with the system's drive roots and passes ticks and removals on to
 * the owner's handlers. The stored caption of a row is its path, which serves as the key in the
 * duplicate check and in both events. Populate lets the add handler refuse or change a root, so
 * that handler has to be set before the call.
 */
#include "app/MainFormDriveList.h"

#include "foundation/drives/Drive.h"
#include "platform/runtime/ScopeGuard.h"

namespace zub {

namespace {

constexpr wchar_t cDriveColumn[] = L"Drive";
constexpr wchar_t cLabelColumn[] = L"Name";

} // namespace

TMainFormDriveList::TMainFormDriveList()
{
    SetViewStyle(TViewStyle::vsReport);
    SetCheckboxes(true);
    SetReadOnly(true);
    SetMultiSelect(true);
    SetRowSelect(true);
    SetColumns({{cDriveColumn, 80}, {cLabelColumn, 240}});
    OnItemChecked = [this](TListItem& pItem) {
        if (!fPopulating && fOnCheckStateChanged)
            fOnCheckStateChanged(pItem.StoredCaption(), pItem.Checked());
    };
    OnDeletion = [this](TListItem& pItem) {
        if (fOnDeletion)
            fOnDeletion(pItem.StoredCaption());
    };
}

void TMainFormDriveList::Populate()
{
    // Wine leaves a drive linked after its server started out of the logical-drive mask; the type still answers.
    const DWORD mask = GetLogicalDrives();
    std::vector<std::wstring> roots;
    for (wchar_t letter = L'A'; letter <= L'Z'; ++letter) {
        const std::wstring root = {letter, L':', L'\\'};
        // D is bit 3, so its mask test is against 8. A drive type of unknown or no root directory
        // does not count as an answer.
        if ((mask & (1u << (letter - L'A'))) != 0 || GetDriveTypeW(root.c_str()) > DRIVE_NO_ROOT_DIR)
            roots.push_back(root);
    }
    // The ticks set below come from the add handler's row, not from the user, so OnItemChecked
    // stays quiet. The guard clears the flag even when a handler throws.
    fPopulating = true;
    const TScopeGuard done([this] { fPopulating = false; });
    for (const std::wstring& root : roots) {
        TDriveListRow row{root};
        bool exists = false;
        for (int index = 0; index < ItemCount() && !exists; ++index)
            exists = DrivePath(index) == row.Path;
        // A root that already has a row is not offered again and keeps its tick.
        bool canAdd = !exists;
        if (canAdd && fOnAddItem)
            fOnAddItem(row, canAdd);
        if (!canAdd)
            continue;
        // Path and tick are read after the handler has run, so its changes to the row count.
        TListItem& item = AddItem(row.Path);
        item.SetSubItem(0, TVolumeInformationCache::GetDriveInformation(row.Path, true).VolumeName);
        item.SetChecked(row.Checked);
    }
}

void TMainFormDriveList::CheckAll()
{
    for (int index = 0; index < ItemCount(); ++index)
        if (!DriveChecked(index))
            SetDriveChecked(index, true);
}

std::wstring TMainFormDriveList::DrivePath(int pIndex) const
{
    return Item(pIndex).StoredCaption();
}

void TMainFormDriveList::SetDriveChecked(int pIndex, bool pChecked)
{
    TListItem& item = Item(pIndex);
    if (item.Checked() == pChecked)
        return;
    item.SetChecked(pChecked);
    // Without a window the control reports no change of its own.
    if (!HandleAllocated() && fOnCheckStateChanged)
        fOnCheckStateChanged(item.StoredCaption(), pChecked);
}

int TMainFormDriveList::SelectedDrive() const
{
    const TListItem* item = Selected();
    return item ? item->Index() : -1;
}

void TMainFormDriveList::SelectDrive(int pIndex)
{
    Item(pIndex).SetSelected(true);
    Item(pIndex).SetFocused(true);
}

} // namespace zub
