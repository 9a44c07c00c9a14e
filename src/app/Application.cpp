#include "app/Application.h"

#include "app/MainForm.h"
#include "app/ResourceIds.h"
#include "app/StartUp.h"
#include "app/StartUpRoad.h"
#include "ntfs/index/MftImages.h"
#include "platform/runtime/ScopeGuard.h"
#include "platform/widgets/Application.h"

namespace zub {

namespace {

constexpr wchar_t cApplicationTitle[] = L"Brisklocate";

} // namespace

int RunApplication(HINSTANCE pInstance)
{
    StartUp();
    const TScopeGuard shutDown([] { ShutDown(); });
    TApplication& application = Application();
    application.SetTitle(cApplicationTitle);
    application.SetIcon(LoadIconW(pInstance, MAKEINTRESOURCEW(IDI_MAIN)));
    // The window takes its switches from the road's command line: the hand-over file's text when this start read
    // it, else the process's own.
    TMainForm& form = application.CreateForm<TMainForm>(StartUpCommandLine());
    switch (StartUpWindowState()) {
    case TStartWindowState::swMinimized:
        form.SetWindowState(TWindowState::Minimized);
        break;
    case TStartWindowState::swNormal:
        // "MINIMIZED": the window minimises itself at its first show.
        form.SetWindowState(TWindowState::Normal);
        break;
    case TStartWindowState::swFront:
        // The first show restores the window and brings it to the front, also from a shortcut set to start
        // minimised: "MINIMIZED" and "TRAY" are the program's ways to start out of sight.
        break;
    }
    application.Run();
    // The window goes before the services it uses.
    application.ReleaseForm(form);
    application.ProcessMessages();
    TMftImages::FreeInstance();
    return 0;
}

} // namespace zub
