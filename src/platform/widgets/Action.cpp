#include "platform/widgets/Action.h"

#include "platform/widgets/Application.h"

namespace zub {

namespace {

std::vector<TActionList*>& ActionLists()
{
    static std::vector<TActionList*> lists;
    return lists;
}

std::wstring KeyName(WORD pKey)
{
    switch (pKey) {
    case VK_BACK:
        return L"BkSp";
    case VK_TAB:
        return L"Tab";
    case VK_RETURN:
        return L"Enter";
    case VK_ESCAPE:
        return L"Esc";
    case VK_SPACE:
        return L"Space";
    case VK_PRIOR:
        return L"PgUp";
    case VK_NEXT:
        return L"PgDn";
    case VK_END:
        return L"End";
    case VK_HOME:
        return L"Home";
    case VK_LEFT:
        return L"Left";
    case VK_UP:
        return L"Up";
    case VK_RIGHT:
        return L"Right";
    case VK_DOWN:
        return L"Down";
    case VK_INSERT:
        return L"Ins";
    case VK_DELETE:
        return L"Del";
    default:
        break;
    }
    if (pKey >= VK_F1 && pKey <= VK_F24)
        return L"F" + std::to_wstring(pKey - VK_F1 + 1);
    if ((pKey >= '0' && pKey <= '9') || (pKey >= 'A' && pKey <= 'Z'))
        return std::wstring(1, static_cast<wchar_t>(pKey));
    wchar_t name[64]{};
    const UINT scan = MapVirtualKeyW(pKey, MAPVK_VK_TO_VSC);
    if (GetKeyNameTextW(static_cast<LONG>(scan) << 16, name, 64) > 0)
        return name;
    return {};
}

} // namespace

std::wstring ShortCutToText(TShortCut pShortCut)
{
    const std::wstring key = KeyName(static_cast<WORD>(pShortCut & 0xFF));
    if (key.empty())
        return {};
    std::wstring text;
    if (pShortCut & cShortCutShift)
        text += L"Shift+";
    if (pShortCut & cShortCutCtrl)
        text += L"Ctrl+";
    if (pShortCut & cShortCutAlt)
        text += L"Alt+";
    return text + key;
}

TBasicAction::~TBasicAction()
{
    // A menu item or button that stays would otherwise leave its stale pointer here when it goes.
    const auto clients = std::move(fClients);
    for (const TClient& client : clients)
        if (client.Released)
            client.Released();
}

bool TBasicAction::Execute()
{
    if (fOnExecute) {
        fOnExecute(*this);
        return true;
    }
    return Application().ExecuteAction(*this);
}

bool TBasicAction::Update()
{
    if (!fOnUpdate)
        return false;
    fOnUpdate(*this);
    return true;
}

void TBasicAction::AddClient(const void* pClient, std::function<void()> pChanged, std::function<void()> pReleased)
{
    RemoveClient(pClient);
    fClients.push_back({pClient, std::move(pChanged), std::move(pReleased)});
}

void TBasicAction::RemoveClient(const void* pClient) noexcept
{
    std::erase_if(fClients, [pClient](const TClient& pEntry) { return pEntry.Client == pClient; });
}

void TBasicAction::Changed()
{
    const auto clients = fClients;
    for (const TClient& client : clients)
        if (client.Changed)
            client.Changed();
}

TAction::TAction(std::wstring pCaption, TShortCut pShortCut) : fCaption(std::move(pCaption)), fShortCut(pShortCut) {}

void TAction::SetCaption(std::wstring pCaption)
{
    if (pCaption != fCaption) {
        fCaption = std::move(pCaption);
        Changed();
    }
}

void TAction::SetHint(std::wstring pHint)
{
    if (pHint != fHint) {
        fHint = std::move(pHint);
        Changed();
    }
}

void TAction::SetShortCut(TShortCut pShortCut)
{
    if (pShortCut != fShortCut) {
        fShortCut = pShortCut;
        Changed();
    }
}

void TAction::SetChecked(bool pChecked)
{
    if (pChecked != fChecked) {
        fChecked = pChecked;
        Changed();
    }
}

void TAction::SetEnabled(bool pEnabled)
{
    if (pEnabled != fEnabled) {
        fEnabled = pEnabled;
        Changed();
    }
}

void TAction::SetVisible(bool pVisible)
{
    if (pVisible != fVisible) {
        fVisible = pVisible;
        Changed();
    }
}

void TAction::SetImageIndex(int pIndex)
{
    if (pIndex != fImageIndex) {
        fImageIndex = pIndex;
        Changed();
    }
}

bool TAction::Execute()
{
    Update();
    if (!fEnabled)
        return false;
    if (fAutoCheck)
        SetChecked(!fChecked);
    return TBasicAction::Execute();
}

TActionList::TActionList()
{
    ActionLists().push_back(this);
}

TActionList::~TActionList()
{
    std::erase(ActionLists(), this);
}

TBasicAction* TActionList::FindByName(std::wstring_view pName) const
{
    for (const auto& action : fActions)
        if (action->Name() == pName)
            return action.get();
    return nullptr;
}

bool TActionList::IsShortCut(TShortCut pShortCut)
{
    if (pShortCut == 0)
        return false;
    for (const auto& basic : fActions) {
        auto* action = dynamic_cast<TAction*>(basic.get());
        if (!action || action->ShortCut() != pShortCut)
            continue;
        action->Update();
        if (!action->Enabled() || !action->Visible())
            return false;
        action->SetTarget(nullptr);
        return action->Execute();
    }
    return false;
}

void TActionList::UpdateActions()
{
    for (const auto& action : fActions)
        action->Update();
}

void TActionList::UpdateAll()
{
    for (TActionList* list : std::vector<TActionList*>(ActionLists()))
        list->UpdateActions();
}

void TActionList::CheckGroup(TAction& pAction)
{
    if (pAction.GroupIndex() <= 0)
        return;
    for (const auto& basic : fActions)
        if (auto* action = dynamic_cast<TAction*>(basic.get());
            action && action != &pAction && action->GroupIndex() == pAction.GroupIndex())
            action->SetChecked(false);
}

} // namespace zub
