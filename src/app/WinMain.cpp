// Entry point of Brisklocate.exe.
#include "app/Application.h"

int WINAPI wWinMain(HINSTANCE pInstance, HINSTANCE, PWSTR, int)
{
    return zub::RunApplication(pInstance);
}
