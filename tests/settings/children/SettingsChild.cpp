// A program that the settings tests start with real switches: it makes the program's options in the folder named by
// its first argument, changes a value and writes the options if its command line allows it. The exit code tells
// whether it wrote (1) or not (0); 2 is a wrong call.
#include "foundation/core/Core.h"
#include "options/OptionsEnvironment.h"
#include "settings/GlobalOptions.h"

int wmain(int argc, wchar_t** argv)
{
    using namespace zub;
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    if (argc < 2)
        return 2;
    InitializeCore();
    SetOptionsFolders(argv[1], argv[1]);
    auto options = CreateGlobalOptions<TGlobalOptions>(nullptr);
    options->SetAutostartDelay(99);
    return options->WriteOptionsIfIntended() ? 1 : 0;
}
