// Commands that menus, buttons and shortcuts share: caption, hint, shortcut, checked, enabled and visible
// state, updated when the application is idle, and executed by their own handler or routed to the forms.
#pragma once

#include "platform/widgets/WidgetTypes.h"

#include <memory>
#include <string>
#include <vector>

namespace zub {

/// A key with modifiers: the virtual key in the low byte, cShortCutShift, cShortCutCtrl and cShortCutAlt above.
using TShortCut = std::uint16_t;
inline constexpr TShortCut cShortCutShift = 0x2000;
inline constexpr TShortCut cShortCutCtrl = 0x4000;
inline constexpr TShortCut cShortCutAlt = 0x8000;
constexpr TShortCut ShortCut(WORD pKey, TShiftState pShift)
{
    TShortCut result = static_cast<TShortCut>(pKey & 0xFF);
    if (HasShift(pShift, TShift::Shift))
        result |= cShortCutShift;
    if (HasShift(pShift, TShift::Ctrl))
        result |= cShortCutCtrl;
    if (HasShift(pShift, TShift::Alt))
        result |= cShortCutAlt;
    return result;
}
/// The shortcut as a menu shows it ("Ctrl+Shift+A", "F10", "Del").
std::wstring ShortCutToText(TShortCut pShortCut);

class TBasicAction {
public:
    TBasicAction() = default;
    TBasicAction(const TBasicAction&) = delete;
    TBasicAction& operator=(const TBasicAction&) = delete;
    virtual ~TBasicAction();

    const std::wstring& Name() const noexcept { return fName; }
    void SetName(std::wstring pName) { fName = std::move(pName); }
    std::intptr_t Tag() const noexcept { return fTag; }
    void SetTag(std::intptr_t pTag) noexcept { fTag = pTag; }
    /// The object the action was last executed for (the menu's pop-up component, the clicked control).
    void* Target() const noexcept { return fTarget; }
    void SetTarget(void* pTarget) noexcept { fTarget = pTarget; }

    /// Runs OnExecute, or offers the action to the application's forms; true when someone handled it.
    virtual bool Execute();
    /// Runs OnUpdate; true when it is assigned.
    virtual bool Update();
    void SetOnExecute(std::function<void(TBasicAction& pSender)> pHandler) { fOnExecute = std::move(pHandler); }
    const std::function<void(TBasicAction& pSender)>& OnExecute() const noexcept { return fOnExecute; }
    void SetOnUpdate(std::function<void(TBasicAction& pSender)> pHandler) { fOnUpdate = std::move(pHandler); }

    /// Clients (menu items, buttons) hear of every change of the action's state, and by pReleased of the action's
    /// end: a client may outlive its action and must then forget it.
    void AddClient(const void* pClient, std::function<void()> pChanged, std::function<void()> pReleased = {});
    void RemoveClient(const void* pClient) noexcept;

protected:
    void Changed();

private:
    std::wstring fName;
    std::intptr_t fTag = 0;
    void* fTarget = nullptr;
    std::function<void(TBasicAction&)> fOnExecute, fOnUpdate;
    struct TClient {
        const void* Client;
        std::function<void()> Changed, Released;
    };
    std::vector<TClient> fClients;
};

class TAction : public TBasicAction {
public:
    TAction() = default;
    explicit TAction(std::wstring pCaption, TShortCut pShortCut = 0);

    const std::wstring& Caption() const noexcept { return fCaption; }
    void SetCaption(std::wstring pCaption);
    const std::wstring& Hint() const noexcept { return fHint; }
    void SetHint(std::wstring pHint);
    TShortCut ShortCut() const noexcept { return fShortCut; }
    void SetShortCut(TShortCut pShortCut);
    bool Checked() const noexcept { return fChecked; }
    void SetChecked(bool pChecked);
    bool Enabled() const noexcept { return fEnabled; }
    void SetEnabled(bool pEnabled);
    bool Visible() const noexcept { return fVisible; }
    void SetVisible(bool pVisible);
    /// Executing the action toggles Checked first.
    bool AutoCheck() const noexcept { return fAutoCheck; }
    void SetAutoCheck(bool pAutoCheck) noexcept { fAutoCheck = pAutoCheck; }
    /// Actions of one group index above 0 are checked like radio items.
    int GroupIndex() const noexcept { return fGroupIndex; }
    void SetGroupIndex(int pGroupIndex) noexcept { fGroupIndex = pGroupIndex; }
    int ImageIndex() const noexcept { return fImageIndex; }
    void SetImageIndex(int pIndex);
    int HelpContext() const noexcept { return fHelpContext; }
    void SetHelpContext(int pContext) noexcept { fHelpContext = pContext; }
    const std::wstring& HelpKeyword() const noexcept { return fHelpKeyword; }
    void SetHelpKeyword(std::wstring pKeyword) { fHelpKeyword = std::move(pKeyword); }

    /// Only an enabled action executes.
    bool Execute() override;

private:
    std::wstring fCaption;
    std::wstring fHint;
    TShortCut fShortCut = 0;
    bool fChecked = false;
    bool fEnabled = true;
    bool fVisible = true;
    bool fAutoCheck = false;
    int fGroupIndex = 0;
    int fImageIndex = -1;
    int fHelpContext = 0;
    std::wstring fHelpKeyword;
};

/// Owns a form's actions; answers their shortcuts and updates them when the application is idle.
class TActionList {
public:
    TActionList();
    TActionList(const TActionList&) = delete;
    TActionList& operator=(const TActionList&) = delete;
    ~TActionList();

    template <class T = TAction, class... TArgs>
    T& Add(TArgs&&... pArgs)
    {
        auto action = std::make_unique<T>(std::forward<TArgs>(pArgs)...);
        T& result = *action;
        fActions.push_back(std::move(action));
        return result;
    }
    size_t Count() const noexcept { return fActions.size(); }
    TBasicAction& Action(size_t pIndex) const { return *fActions.at(pIndex); }
    TBasicAction* FindByName(std::wstring_view pName) const;
    /// Executes the enabled action with this shortcut; true when there was one.
    bool IsShortCut(TShortCut pShortCut);
    /// Runs every action's update handler.
    void UpdateActions();
    /// Runs the update handlers of every action list; the application calls it when idle.
    static void UpdateAll();
    /// The other actions of pAction's group are unchecked.
    void CheckGroup(TAction& pAction);

private:
    std::vector<std::unique_ptr<TBasicAction>> fActions;
};

} // namespace zub
