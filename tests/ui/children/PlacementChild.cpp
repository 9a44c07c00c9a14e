// A program that the base form's tests start twice, so that a window placement travels from one process to the
// next: one run closes the form after moving, maximising or minimising it, the next opens it again and tells where it
// stands. The placement is kept in the options file of the folder named by the first argument, or, with "registry",
// in the registry alone.
//   placement_child <folder> options|registry save <left> <top> <width> <height> normal|maximized|minimized
//   placement_child <folder> options|registry restore
// A restore writes "<showCmd> <left> <top> <right> <bottom> <restored>" to placement.txt in the folder. The exit code
// is 0 when the run went through, 1 when something raised, 2 for a wrong call.
#include "foundation/core/Core.h"
#include "options/GlobalOptions.h"
#include "options/OptionsEnvironment.h"
#include "platform/runtime/MainThread.h"
#include "platform/widgets/Application.h"
#include "ui/ZUBForm.h"

#include <cstdio>
#include <string>

namespace {

using namespace zub;

constexpr wchar_t cTitle[] = L"PlacementChild";
constexpr wchar_t cFormName[] = L"PlacementForm";

void Pump()
{
    for (int i = 0; i < 20; ++i) {
        Application().ProcessMessages();
        Sleep(10);
    }
}

int Save(wchar_t** pArguments)
{
    TZUBForm form;
    form.SetName(cFormName);
    form.SetBounds(10, 10, 300, 200);
    form.Show();
    SetWindowPos(form.Handle(), nullptr, _wtoi(pArguments[0]), _wtoi(pArguments[1]), _wtoi(pArguments[2]),
                 _wtoi(pArguments[3]), SWP_NOZORDER);
    const std::wstring state = pArguments[4];
    if (state == L"maximized")
        form.SetWindowState(TWindowState::Maximized);
    else if (state == L"minimized")
        ShowWindow(form.Handle(), SW_SHOWMINIMIZED);
    Pump();
    form.Close();
    return 0;
}

int Restore(const std::wstring& pFolder)
{
    TZUBForm form;
    form.SetName(cFormName);
    form.SetBounds(10, 10, 300, 200);
    form.Show();
    Pump();
    WINDOWPLACEMENT placement{sizeof placement};
    GetWindowPlacement(form.Handle(), &placement);
    const bool restored = form.RestoreWindowPlacement();
    FILE* file = _wfopen((pFolder + L"\\placement.txt").c_str(), L"w");
    if (!file)
        return 1;
    const RECT& normal = placement.rcNormalPosition;
    std::fprintf(file, "%u %ld %ld %ld %ld %d\n", placement.showCmd, normal.left, normal.top, normal.right,
                 normal.bottom, restored ? 1 : 0);
    std::fclose(file);
    return 0;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    const std::wstring mode = argc >= 4 ? argv[3] : L"";
    if (!(mode == L"save" && argc == 9) && !(mode == L"restore" && argc == 4))
        return 2;
    if (FAILED(OleInitialize(nullptr)))
        return 2;
    TMainThread::Initialize();
    InitializeCore();
    Application().SetTitle(cTitle);
    const std::wstring folder = argv[1];
    const bool withOptions = std::wstring(argv[2]) == L"options";
    int result = 1;
    try {
        SetOptionsFolders(folder, folder);
        TGlobalOptionsPtr<TZubGlobalOptions> options;
        if (withOptions) {
            options = CreateGlobalOptions<TZubGlobalOptions>(nullptr, TSaveBeforeDestroy::sbdNever, true,
                                                             L"Settings.xml", 0, true);
            options->ReadOptions(false);
        }
        result = mode == L"save" ? Save(argv + 4) : Restore(folder);
        if (options && mode == L"save")
            options->WriteOptions();
    } catch (...) {
        result = 1;
    }
    TMainThread::Finalize();
    OleUninitialize();
    return result;
}
