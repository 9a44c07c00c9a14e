#include "app/DriveListBinding.h"

#include "platform/runtime/ScopeGuard.h"
#include "shell/controls/DriveList.h"

namespace zub {

TDriveListBinding::TDriveListBinding(TZubDriveList& pList) : fList(pList)
{
    fList.OnAddItem = [this](TZubFileListItem& pItem, bool& pCanAdd) { AddItem(pItem, pCanAdd); };
    fList.OnCheckStateChanged = [this](TWidget&, int, const std::wstring& pPath, TZubSelectionState pState) {
        if (!fAdding && fOnCheckStateChanged)
            fOnCheckStateChanged(pPath, pState == TZubSelectionState::ssChecked);
    };
    fList.OnDeletion = [this](TListItem& pItem) {
        if (fOnDeletion)
            if (auto* row = dynamic_cast<TZubFileListItem*>(&pItem))
                fOnDeletion(row->Path());
    };
}

TDriveListBinding::~TDriveListBinding()
{
    fList.OnAddItem = nullptr;
    fList.OnCheckStateChanged = nullptr;
    fList.OnDeletion = nullptr;
}

void TDriveListBinding::AddItem(TZubFileListItem& pItem, bool& pCanAdd)
{
    TDriveListRow row{pItem.Path()};
    if (fOnAddItem)
        fOnAddItem(row, pCanAdd);
    if (!pCanAdd || !row.Checked)
        return;
    // The window has dealt with this tick already (the image is filling): it is no change to report.
    fAdding = true;
    const TScopeGuard done([this] { fAdding = false; });
    pItem.SetCheckState(TZubSelectionState::ssChecked);
}

int TDriveListBinding::DriveCount() const
{
    return fList.ItemCount();
}

std::wstring TDriveListBinding::DrivePath(int pIndex) const
{
    return fList.DriveItem(pIndex).Path();
}

bool TDriveListBinding::DriveChecked(int pIndex) const
{
    return fList.DriveItem(pIndex).Checked();
}

void TDriveListBinding::SetDriveChecked(int pIndex, bool pChecked)
{
    fList.DriveItem(pIndex).SetCheckState(pChecked ? TZubSelectionState::ssChecked : TZubSelectionState::ssUnChecked);
}

int TDriveListBinding::SelectedDrive() const
{
    const TListItem* item = fList.Selected();
    return item ? item->Index() : -1;
}

void TDriveListBinding::SelectDrive(int pIndex)
{
    TListItem& item = fList.Item(pIndex);
    item.SetSelected(true);
    item.SetFocused(true);
}

void TDriveListBinding::RepaintDrives()
{
    fList.Invalidate();
}

void TDriveListBinding::AddDrivesOutsideTheMask()
{
    const DWORD mask = GetLogicalDrives();
    for (wchar_t letter = L'A'; letter <= L'Z'; ++letter) {
        if ((mask & (1u << (letter - L'A'))) != 0)
            continue;
        const std::wstring root = {letter, L':', L'\\'};
        if (GetDriveTypeW(root.c_str()) > DRIVE_NO_ROOT_DIR && !fList.ReturnItemInList(root))
            fList.Add(root, false);
    }
}

} // namespace zub
