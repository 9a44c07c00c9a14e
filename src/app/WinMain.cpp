// Entry point of Brisklocate.exe.
#include "app/Application.h"

int WINAPI wWinMain(HINSTANCE pInstance, HINSTANCE, PWSTR, int pShow)
{
    return zub::RunApplication(pInstance, pShow);
}
