#include "app/Application.h"

#include "app/MainForm.h"
#include "app/ResourceIds.h"
#include "app/StartUp.h"
#include "ntfs/index/MftImages.h"
#include "platform/runtime/ScopeGuard.h"
#include "platform/widgets/Application.h"

namespace zub {

namespace {

constexpr wchar_t cApplicationTitle[] = L"Brisklocate";

} // namespace

int RunApplication(HINSTANCE pInstance, int pShow)
{
    StartUp();
    const TScopeGuard shutDown([] { ShutDown(); });
    TApplication& application = Application();
    application.SetTitle(cApplicationTitle);
    application.SetIcon(LoadIconW(pInstance, MAKEINTRESOURCEW(IDI_MAIN)));
    TMainForm& form = application.CreateForm<TMainForm>();
    if (pShow == SW_SHOWMINNOACTIVE || pShow == SW_MINIMIZE || pShow == SW_SHOWMINIMIZED)
        form.SetWindowState(TWindowState::Minimized);
    application.Run();
    // The window goes before the services it uses.
    application.ReleaseForm(form);
    application.ProcessMessages();
    TMftImages::FreeInstance();
    return 0;
}

} // namespace zub
