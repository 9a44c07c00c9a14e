#include "foundation/process/TemporaryFiles.h"

#include "foundation/core/Core.h"
#include "foundation/core/System.h"
#include "foundation/files/Files.h"
#include "foundation/files/SpecialFolders.h"
#include "platform/runtime/Locks.h"

#include <mutex>

namespace zub {

namespace {

TSlimLock gLock;
std::vector<std::wstring>& Names()
{
    static std::vector<std::wstring> names;
    return names;
}

std::wstring CreateTempFileName(std::wstring_view pFileExtension)
{
    std::wstring name = TProgramFolders::GetTempPath() + L"zub_" + std::to_wstring(GetCurrentThreadId()) +
                        std::to_wstring(TSystem::TickCount()) + std::to_wstring(Random(2147483647u));
    if (!pFileExtension.empty() && pFileExtension.front() != L'.')
        name += L'.';
    name += pFileExtension;
    return name;
}

} // namespace

std::wstring TTemporaryFiles::Get(std::wstring_view pFileExtension, bool pDeleteOnRestart)
{
    std::wstring name = CreateTempFileName(pFileExtension);
    if (pDeleteOnRestart)
        ScheduleDeleteAtRestart(name);
    else {
        std::lock_guard lock(gLock);
        Names().push_back(name);
    }
    return name;
}

bool TTemporaryFiles::IsListed(std::wstring_view pName)
{
    std::lock_guard lock(gLock);
    return std::find(Names().begin(), Names().end(), pName) != Names().end();
}

void TTemporaryFiles::Finalize()
{
    std::vector<std::wstring> names;
    {
        std::lock_guard lock(gLock);
        names.swap(Names());
    }
    for (const std::wstring& name : names) {
        if (LongPathDirectoryExists(name))
            DeleteDirectoryTree(name, true);
        else
            DeleteFileLong(name, true);
    }
}

} // namespace zub
