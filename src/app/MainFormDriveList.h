// The main window's checkable list of the drives, offering each drive root to its owner before showing it, kept
// until the shell's drive list control takes its place.
#pragma once

#include "app/DriveListPresenter.h"
#include "platform/widgets/ListView.h"

#include <functional>

namespace zub {

/// Main thread only.
class TMainFormDriveList final : public TListView, public IDriveListView {
public:
    static constexpr std::wstring_view cClassName = L"TMainFormDriveList";
    using TAddItemEvent = std::function<void(TDriveListRow& pItem, bool& pCanAdd)>;
    using TCheckStateEvent = std::function<void(const std::wstring& pPath, bool pChecked)>;

    TMainFormDriveList();
    std::wstring_view ClassName() const noexcept override { return cClassName; }

    void SetOnAddItem(TAddItemEvent pHandler) { fOnAddItem = std::move(pHandler); }
    void SetOnDeletion(std::function<void(const std::wstring& pPath)> pHandler) { fOnDeletion = std::move(pHandler); }
    void SetOnCheckStateChanged(TCheckStateEvent pHandler) { fOnCheckStateChanged = std::move(pHandler); }
    /// Offers every drive root of the system that has no row yet.
    void Populate();
    void CheckAll();

    int DriveCount() const override { return ItemCount(); }
    std::wstring DrivePath(int pIndex) const override;
    bool DriveChecked(int pIndex) const override { return Item(pIndex).Checked(); }
    void SetDriveChecked(int pIndex, bool pChecked) override;
    int SelectedDrive() const override;
    void SelectDrive(int pIndex) override;
    void RepaintDrives() override { Invalidate(); }

private:
    TAddItemEvent fOnAddItem;
    std::function<void(const std::wstring&)> fOnDeletion;
    TCheckStateEvent fOnCheckStateChanged;
    bool fPopulating = false;
};

} // namespace zub
