// Keeps the shell controls of one form in step: a control that changes its folder, file, selection or content tells
// the link, and the link tells every other registered control.
#pragma once

#include "shell/ItemIdList.h"
#include "shell/SelectionList.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zub {

class TZubShellLink;

enum class TRefreshLevel { rfFull, rfSmart, rfCheckboxes };

/// What a shell control offers the link. Main thread only.
class IZubShellControl {
public:
    virtual ~IZubShellControl() = default;
    virtual void SetShellLink(TZubShellLink* pLink) = 0;
    virtual TZubShellLink* GetShellLink() = 0;
    virtual void NavigateToFolder(const TItemIdListRef& pPidl) = 0;
    virtual void NavigateToFile(const TItemIdListRef& pFolderPidl, const TItemIdListRef& pFilePidl) = 0;
    virtual void SelectAll() = 0;
    /// pItemIdList null for everything.
    virtual void Refresh(TRefreshLevel pRefreshLevel, const TItemIdListRef& pItemIdList) = 0;
    /// True when the control went up on behalf of all linked controls.
    virtual bool GoUp() = 0;
};

/// A shell control's membership of one link: SetShellLink leaves the former link and joins the new one.
class TZubLinkedShellControl : public IZubShellControl {
public:
    TZubLinkedShellControl() = default;
    /// Leaves the link without calling back into the control.
    ~TZubLinkedShellControl() override { LeaveShellLink(); }
    TZubLinkedShellControl(const TZubLinkedShellControl&) = delete;
    TZubLinkedShellControl& operator=(const TZubLinkedShellControl&) = delete;

    /// Setting the same link again does nothing; otherwise ShellLinkChanged follows.
    void SetShellLink(TZubShellLink* pLink) final;
    TZubShellLink* GetShellLink() final { return fShellLink; }
    TZubShellLink* ShellLink() const noexcept { return fShellLink; }

protected:
    /// For a destructor that must be off the link before its own members go; ShellLinkChanged is not called.
    void LeaveShellLink() noexcept;
    /// After SetShellLink changed the link, the control applies what depends on it.
    virtual void ShellLinkChanged() {}

private:
    TZubShellLink* fShellLink = nullptr;
};

/// The base of the suite's components without a window: an enabled switch and a version text.
class TZubBaseComponent {
public:
    virtual ~TZubBaseComponent() = default;
    virtual bool GetEnabled() const noexcept { return fEnabled; }
    virtual void SetEnabled(bool pValue) { fEnabled = pValue; }
    bool Enabled() const noexcept { return GetEnabled(); }
    /// The class name, a blank and the version number.
    std::wstring Version() const;

protected:
    /// The class name as shown in the version text.
    virtual std::wstring_view ClassName() const noexcept = 0;

private:
    bool fEnabled = false;
};

class TZubShellLink : public TZubBaseComponent {
public:
    static constexpr std::wstring_view cClassName = L"TZubShellLink";

    TZubShellLink();
    /// Detaches every registered control, the last first.
    ~TZubShellLink() override;
    TZubShellLink(const TZubShellLink&) = delete;
    TZubShellLink& operator=(const TZubShellLink&) = delete;

    /// A control registered twice is kept once.
    void RegisterShellControl(IZubShellControl* pShellControl);
    void UnregisterShellControl(IZubShellControl* pShellControl);
    int ControlCount() const noexcept { return static_cast<int>(fControls.size()); }

    /// A new folder is passed to the other controls; OnChange fires on every call while enabled.
    void PathChanged(IZubShellControl* pSender, const TItemIdListRef& pPidl);
    /// A new file is passed to the other controls; OnChange does not fire.
    void FileChanged(IZubShellControl* pSender, const TItemIdListRef& pFolderPidl, const TItemIdListRef& pFilePidl);
    void SelectAll(IZubShellControl* pSender = nullptr);
    void Refresh(IZubShellControl* pSender, TRefreshLevel pRefreshLevel, const TItemIdListRef& pItemIdList);
    void Refresh(TRefreshLevel pRefreshLevel) { Refresh(nullptr, pRefreshLevel, nullptr); }
    /// The first other control that goes up ends the round; when none does, the sender goes up itself.
    void GoUp(IZubShellControl* pSender = nullptr);
    void DoChange();

    void SetOnChange(std::function<void(TZubShellLink&)> pHandler) { fOnChange = std::move(pHandler); }
    /// The check-box selection of the linked controls, owned by the link.
    TZubSelectionList& SelectionList() const noexcept { return *fSelectionList; }
    /// Frees the current selection and takes pValue over; null is refused.
    void SetSelectionList(std::unique_ptr<TZubSelectionList> pValue);
    bool ShowParentFolderItem() const noexcept { return fShowParentFolderItem; }
    void SetShowParentFolderItem(bool pValue) noexcept { fShowParentFolderItem = pValue; }

protected:
    std::wstring_view ClassName() const noexcept override { return cClassName; }

private:
    /// Disables the link for the scope of one announcement and restores the former value however it ends.
    class TDisabledScope;
    template <class TCall>
    void ForOthers(IZubShellControl* pSender, TCall pCall);

    std::vector<IZubShellControl*> fControls;
    std::function<void(TZubShellLink&)> fOnChange;
    bool fShowParentFolderItem = true;
    TItemIdListRef fCurrentFileItemIdList;
    TItemIdListRef fCurrentFolderItemIdList;
    std::unique_ptr<TZubSelectionList> fSelectionList;
};

} // namespace zub
