/*
 * Keeps one module handle and two function pointers for the whole process, filled by Initialize
 * and handed out by the getters without a lock. The entry points are looked up separately, so
 * Loaded can be true while a getter still returns null. A pointer fetched earlier must not be
 * called after Finalize.
 */
#include "fileops/SystemRestorePoint.h"

#include "foundation/messages/MessageManager.h"
#include "platform/runtime/Handle.h"

#include <string>

namespace zub {

namespace {

constexpr wchar_t cLibrary[] = L"SRCLIENT.DLL";
constexpr wchar_t cNotPresent[] = L"Zub.NTFS.SystemRestorePoint: System Restore Interface Not Present";
constexpr wchar_t cNoSet[] = L"Zub.NTFS.SystemRestorePoint: Did not find SRSetRestorePointW";
constexpr wchar_t cNoRemove[] = L"Zub.NTFS.SystemRestorePoint: Did not find SRRemoveRestorePoint";

TModuleHandle& Library()
{
    static TModuleHandle library;
    return library;
}
TSystemRestorePoint::TSetRestorePoint gSet = nullptr;
TSystemRestorePoint::TRemoveRestorePoint gRemove = nullptr;

void WriteDebug(const wchar_t* pText)
{
    TMessageManager::Write(pText, TMessageLevel::mlDebug, {});
}

std::wstring SystemFolder()
{
    wchar_t folder[MAX_PATH] = {};
    const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
    // On success the length excludes the terminating null; a too small buffer yields the needed
    // size instead, and failure yields 0. Both become an empty string, which makes Initialize skip
    // the load.
    return length > 0 && length < MAX_PATH ? std::wstring(folder, length) : std::wstring();
}

} // namespace

void TSystemRestorePoint::Initialize()
{
    TModuleHandle& library = Library();
    // A repeated call changes nothing while the library is held; after a failed load it tries
    // again.
    if (library)
        return;
    // From the system folder only: an elevated process must not load a library of that name from elsewhere.
    const std::wstring folder = SystemFolder();
    if (!folder.empty())
        library.Reset(LoadLibraryExW((folder + L"\\" + cLibrary).c_str(), nullptr, 0));
    if (!library) {
        WriteDebug(cNotPresent);
        return;
    }
    gSet = reinterpret_cast<TSetRestorePoint>(GetProcAddress(library.Get(), "SRSetRestorePointW"));
    if (!gSet)
        WriteDebug(cNoSet);
    gRemove = reinterpret_cast<TRemoveRestorePoint>(GetProcAddress(library.Get(), "SRRemoveRestorePoint"));
    if (!gRemove)
        WriteDebug(cNoRemove);
}

void TSystemRestorePoint::Finalize()
{
    // The pointers go first, so that the getters never hand out an address in a released module.
    gSet = nullptr;
    gRemove = nullptr;
    Library().Reset();
}

bool TSystemRestorePoint::Loaded() noexcept
{
    return static_cast<bool>(Library());
}

TSystemRestorePoint::TSetRestorePoint TSystemRestorePoint::SetRestorePoint() noexcept
{
    return gSet;
}

TSystemRestorePoint::TRemoveRestorePoint TSystemRestorePoint::RemoveRestorePoint() noexcept
{
    return gRemove;
}

} // namespace zub
