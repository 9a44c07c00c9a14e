#include "platform/widgets/Widget.h"

#include "platform/runtime/Exception.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/DispatchStack.h"
#include "platform/widgets/Form.h"

#include <utility>

namespace zub {

namespace {

/// Runs one step of a widget's teardown: no exception may leave a destructor, so what a step or a handler it
/// reaches throws is reported, and the teardown goes on.
template <class TStep>
void TeardownStep(TStep&& pStep) noexcept
{
    try {
        pStep();
    } catch (...) {
        Application().HandleException(std::current_exception());
    }
}

} // namespace

TWidget::TWidget() = default;

TWidget::~TWidget()
{
    auto notices = std::move(fRemovalNotices);
    for (auto& notice : notices)
        TeardownStep([&] { notice.second(*this); });
    TDispatchStack::Forget(this);
    fAlignDisabled = 1; // no layout while taking things apart
    TeardownStep([this] { DestroyWindowHandle(); });
    while (!fOwned.empty()) {
        std::unique_ptr<TWidget> last = std::move(fOwned.back());
        fOwned.pop_back();
        last.reset();
    }
    // Taken out whole, so that each child leaves even when another one's removal throws.
    for (TWidget* child : std::exchange(fChildren, {}))
        TeardownStep([child] { child->SetParent(nullptr); });
    if (fParent)
        TeardownStep([this] { SetParent(nullptr); });
    if (fOwner) {
        auto& siblings = fOwner->fOwned;
        const auto found = std::ranges::find_if(siblings, [this](const auto& pOwned) { return pOwned.get() == this; });
        if (found != siblings.end()) {
            (void)found->release(); // this destructor is already running
            siblings.erase(found);
        }
    }
}

void TWidget::AdoptWidget(std::unique_ptr<TWidget> pWidget)
{
    if (pWidget->fOwner)
        throw EListError(L"A control can have only one owner");
    pWidget->fOwner = this;
    fOwned.push_back(std::move(pWidget));
}

std::unique_ptr<TWidget> TWidget::Disown(TWidget& pWidget)
{
    const auto found = std::ranges::find_if(fOwned, [&](const auto& pOwned) { return pOwned.get() == &pWidget; });
    if (found == fOwned.end())
        return nullptr;
    std::unique_ptr<TWidget> widget = std::move(*found);
    fOwned.erase(found);
    widget->fOwner = nullptr;
    return widget;
}

TWidget* TWidget::FindComponent(std::wstring_view pName) const
{
    for (const auto& owned : fOwned)
        if (CompareStringOrdinal(owned->fName.data(), static_cast<int>(owned->fName.size()), pName.data(),
                                 static_cast<int>(pName.size()), TRUE) == CSTR_EQUAL)
            return owned.get();
    return nullptr;
}

void TWidget::Free()
{
    if (InOwnMessage()) {
        Release();
        return;
    }
    if (!fOwner)
        throw EListError(L"Only an owned control can be freed through Free; its owner is its unique_ptr");
    std::unique_ptr<TWidget> self = fOwner->Disown(*this);
    self.reset();
}

void TWidget::Release()
{
    if (!fOwner)
        throw EListError(L"Only an owned control can be released");
    if (fHandle)
        ShowWindow(fHandle, SW_HIDE);
    fVisible = false;
    if (fParent)
        fParent->Realign();
    Application().FreeLater(fOwner->Disown(*this));
}

void TWidget::AddRemovalNotice(const void* pKey, std::function<void(TWidget&)> pHandler)
{
    RemoveRemovalNotice(pKey);
    fRemovalNotices.emplace_back(pKey, std::move(pHandler));
}

void TWidget::RemoveRemovalNotice(const void* pKey)
{
    std::erase_if(fRemovalNotices, [pKey](const auto& pNotice) { return pNotice.first == pKey; });
}

void TWidget::SetParent(TWidget* pParent)
{
    if (pParent == fParent)
        return;
    for (TWidget* up = pParent; up; up = up->fParent)
        if (up == this)
            throw EListError(L"A control cannot be placed inside itself");
    if (fParent) {
        TWidget* old = fParent;
        std::erase(old->fChildren, this);
        std::erase(old->fTabList, this);
        fParent = nullptr;
        if (fHandle) {
            if (pParent && pParent->HandleAllocated()) {
                ::SetParent(fHandle, pParent->HandleIfAllocated());
            } else {
                DestroyWindowHandle();
            }
        }
        old->ChildRemoved(*this);
        if (!old->fAlignDisabled)
            old->Realign();
    }
    fParent = pParent;
    if (!pParent)
        return;
    fParentWindow = nullptr;
    pParent->fChildren.push_back(this);
    pParent->fTabList.push_back(this);
    fAnchorBase.Known = false;
    if (fParentFont)
        FontChanged();
    pParent->ChildAdded(*this);
    if (pParent->HandleAllocated()) {
        if (fHandle) {
            ::SetParent(fHandle, pParent->fHandle);
            pParent->ApplyTabOrder();
        } else {
            CreateWindowHandle();
        }
    }
    pParent->Realign();
}

void TWidget::SetParentWindow(HWND pWindow)
{
    if (fParent)
        SetParent(nullptr);
    if (fHandle)
        DestroyWindowHandle();
    fParentWindow = pWindow;
    if (pWindow)
        CreateWindowHandle();
}

TForm* TWidget::ParentForm() const
{
    for (const TWidget* widget = this; widget; widget = widget->fParent)
        if (const auto* form = dynamic_cast<const TForm*>(widget))
            return const_cast<TForm*>(form);
    return nullptr;
}

bool TWidget::ContainsWidget(const TWidget& pOther) const noexcept
{
    for (const TWidget* widget = &pOther; widget; widget = widget->fParent)
        if (widget == this)
            return true;
    for (const TWidget* widget = &pOther; widget; widget = widget->fOwner)
        if (widget == this)
            return true;
    return false;
}

bool TWidget::InOwnMessage() const noexcept
{
    return TDispatchStack::Contains([this](const TWidget& pWidget) { return ContainsWidget(pWidget); });
}

int TWidget::AddMessageHook(TMessageHook pHook)
{
    const int identifier = fNextHookId++;
    fHooks.emplace_back(identifier, std::move(pHook));
    return identifier;
}

void TWidget::RemoveMessageHook(int pIdentifier)
{
    std::erase_if(fHooks, [pIdentifier](const auto& pHook) { return pHook.first == pIdentifier; });
}

void TWidget::SetFocus()
{
    ::SetFocus(Handle());
}

bool TWidget::Focused() const noexcept
{
    return fHandle && GetFocus() == fHandle;
}

bool TWidget::CanFocus() const
{
    for (const TWidget* widget = this; widget; widget = widget->fParent)
        if (!widget->fVisible || !widget->fEnabled)
            return false;
    return true;
}

} // namespace zub
