// The main window's drive list as the drive-list presenter sees it: the shell's drive list control, each row it
// offers handed to the window before it shows, ticks the window sets kept apart from the user's, and the rows it
// deletes reported by their path.
#pragma once

#include "app/DriveListPresenter.h"

#include <functional>
#include <string>

namespace zub {

class TZubDriveList;
class TZubFileListItem;

/// Main thread only. Detaches itself from the control's events when destroyed.
class TDriveListBinding final : public IDriveListView {
public:
    using TAddItemEvent = std::function<void(TDriveListRow& pItem, bool& pCanAdd)>;
    using TCheckStateEvent = std::function<void(const std::wstring& pPath, bool pChecked)>;
    using TDeletionEvent = std::function<void(const std::wstring& pPath)>;

    explicit TDriveListBinding(TZubDriveList& pList);
    TDriveListBinding(const TDriveListBinding&) = delete;
    TDriveListBinding& operator=(const TDriveListBinding&) = delete;
    ~TDriveListBinding() override;

    TZubDriveList& List() const noexcept { return fList; }
    /// A row the control is about to show; a tick the handler sets is given to the row without a check event.
    void SetOnAddItem(TAddItemEvent pHandler) { fOnAddItem = std::move(pHandler); }
    /// A tick the user or the presenter changed on a row that shows.
    void SetOnCheckStateChanged(TCheckStateEvent pHandler) { fOnCheckStateChanged = std::move(pHandler); }
    void SetOnDeletion(TDeletionEvent pHandler) { fOnDeletion = std::move(pHandler); }

    int DriveCount() const override;
    std::wstring DrivePath(int pIndex) const override;
    bool DriveChecked(int pIndex) const override;
    void SetDriveChecked(int pIndex, bool pChecked) override;
    int SelectedDrive() const override;
    void SelectDrive(int pIndex) override;
    void RepaintDrives() override;
    /// Offers the drives that answer to their root but are missing from the logical-drive mask, which the
    /// Computer folder therefore does not list either (Wine's drives linked after its server started).
    void AddDrivesOutsideTheMask();

private:
    void AddItem(TZubFileListItem& pItem, bool& pCanAdd);

    TZubDriveList& fList;
    TAddItemEvent fOnAddItem;
    TCheckStateEvent fOnCheckStateChanged;
    TDeletionEvent fOnDeletion;
    /// Set while a row being added gets the tick the window gave it.
    bool fAdding = false;
};

} // namespace zub
