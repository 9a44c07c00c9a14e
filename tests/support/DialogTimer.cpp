#include "support/DialogTimer.h"

#include <map>

namespace zub::test {

namespace {

/// Thread timers carry no data: the running answerers by timer id. Main thread only.
std::map<UINT_PTR, TDialogTimer*>& Running()
{
    static std::map<UINT_PTR, TDialogTimer*> running;
    return running;
}

struct TSearch {
    const std::wstring& ClassName;
    HWND Found = nullptr;
};

BOOL CALLBACK FindVisible(HWND pWindow, LPARAM pSearch)
{
    auto& search = *reinterpret_cast<TSearch*>(pSearch);
    wchar_t name[64]{};
    GetClassNameW(pWindow, name, 64);
    if (IsWindowVisible(pWindow) && search.ClassName == name) {
        search.Found = pWindow;
        return FALSE;
    }
    return TRUE;
}

/// The first descendant of the class with the control id; the item dialog holds a list view with id 1 too.
HWND FindChild(HWND pDialog, const wchar_t* pClassName, int pId)
{
    struct TChildSearch {
        const wchar_t* ClassName;
        int Id;
        HWND Found = nullptr;
    } search{pClassName, pId};
    EnumChildWindows(
        pDialog,
        [](HWND pWindow, LPARAM pSearch) -> BOOL {
            auto& state = *reinterpret_cast<TChildSearch*>(pSearch);
            wchar_t name[64]{};
            GetClassNameW(pWindow, name, 64);
            if (GetDlgCtrlID(pWindow) == state.Id && _wcsicmp(name, state.ClassName) == 0) {
                state.Found = pWindow;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.Found;
}

void Click(HWND pDialog, int pId)
{
    if (HWND button = FindChild(pDialog, L"Button", pId))
        PostMessageW(button, BM_CLICK, 0, 0);
    else
        PostMessageW(pDialog, WM_COMMAND, MAKEWPARAM(pId, BN_CLICKED), 0);
}

/// The file name box of the shell's item dialog (as Wine and Windows number it).
constexpr int cItemDialogNameEdit = 1152;

} // namespace

TDialogTimer::TDialogTimer(TAction pAction, std::wstring pClassName)
    : fAction(std::move(pAction)), fClassName(std::move(pClassName))
{
    fTimer = SetTimer(nullptr, 0, 50, &TDialogTimer::Tick);
    Running()[fTimer] = this;
}

TDialogTimer::~TDialogTimer()
{
    if (fTimer) {
        KillTimer(nullptr, fTimer);
        Running().erase(fTimer);
    }
}

void CALLBACK TDialogTimer::Tick(HWND, UINT, UINT_PTR pTimer, DWORD)
{
    const auto found = Running().find(pTimer);
    if (found != Running().end())
        found->second->Check();
}

void TDialogTimer::Check()
{
    TSearch search{fClassName};
    EnumThreadWindows(GetCurrentThreadId(), &FindVisible, reinterpret_cast<LPARAM>(&search));
    // The first sighting lets the dialog finish its own set-up (selection, focus); the next one acts.
    if (!search.Found || search.Found != fSeen) {
        fSeen = search.Found;
        return;
    }
    KillTimer(nullptr, fTimer);
    Running().erase(fTimer);
    fTimer = 0;
    fAnswered = true;
    fAction(search.Found);
}

void TDialogTimer::PressOk(HWND pDialog)
{
    Click(pDialog, IDOK);
}

void TDialogTimer::ChooseName(HWND pDialog, const std::wstring& pName)
{
    HWND edit = FindChild(pDialog, L"Edit", cItemDialogNameEdit);
    if (!edit)
        if (HWND box = FindChild(pDialog, L"ComboBoxEx32", cItemDialogNameEdit))
            edit = FindWindowExW(box, nullptr, nullptr, nullptr);
    if (edit)
        SetWindowTextW(edit, pName.c_str());
    PressOk(pDialog);
}

void TDialogTimer::PressCancel(HWND pDialog)
{
    Click(pDialog, IDCANCEL);
}

} // namespace zub::test
