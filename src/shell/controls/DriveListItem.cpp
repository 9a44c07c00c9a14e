// The row of a drive: its space and free percentage, the colour of its bar, the throttle of its space requests and
// its caption, which shows the path until the shell's display name has come.
#include "foundation/text/Path.h"
#include "foundation/text/PathTests.h"
#include "foundation/threads/ThreadPool.h"
#include "platform/runtime/Clock.h"
#include "shell/ShellViewWorkItems.h"
#include "shell/controls/DriveList.h"
#include "shell/controls/ListItems.h"

namespace zub {

namespace {

constexpr std::wstring_view cNetworkRoot = L"\\\\*";

} // namespace

TZubDriveListItem::TZubDriveListItem()
{
    ResetSizeInfo();
}

TZubDriveList* TZubDriveListItem::DriveList() const noexcept
{
    return dynamic_cast<TZubDriveList*>(ListView());
}

void TZubDriveListItem::SetSpace(int64_t pTotalSpace, int64_t pFreeSpace) noexcept
{
    // Only stores the numbers. Texts, order and bar follow when the caller refreshes them.
    fTotalSpace = pTotalSpace;
    fFreeSpace = pFreeSpace;
}

double TZubDriveListItem::PercentFree() const noexcept
{
    // An unknown (-1) or empty (0) total gives 0.0 and is never divided by; 50 free of 200 gives
    // 25.0.
    return fTotalSpace > 0 ? static_cast<double>(fFreeSpace) / static_cast<double>(fTotalSpace) * 100.0 : 0.0;
}

UINT TZubDriveListItem::DriveType()
{
    // 0 means not asked yet. It is also DRIVE_UNKNOWN, so a drive of unknown type is asked for
    // again each time.
    if (fDriveType == 0)
        fDriveType = GetDriveTypeW(Path().c_str());
    return fDriveType;
}

TColor TZubDriveListItem::BarColor(TColor pStatusColor, int pWarnLevel, int pErrorLevel)
{
    if (DriveType() == DRIVE_CDROM)
        return pStatusColor;
    const double percent = PercentFree();
    // The stricter level is tested first. With levels 2 and 8, 1 % gets the error colour, 5 % the
    // warning colour and 8 % the normal one. The percentage is not rounded here, so 1.6 % still
    // counts as below 2 although it is shown as 2 %.
    if (percent < pErrorLevel)
        return 0x0000FF;
    if (percent < pWarnLevel)
        return 0x00FFFF;
    return pStatusColor;
}

// Answering true also starts the next waiting time, so call it only when a request will really
// follow. A refusal leaves the old time in place.
bool TZubDriveListItem::SpaceRequestDue()
{
    const uint64_t now = Clock().TickCount();
    if (fLastRequestTickCount != 0) {
        const uint64_t passed = now - fLastRequestTickCount;
        if (passed < cRequestInterval)
            return false;
        if (fTotalSpace == 0 && passed < cEmptyDriveInterval)
            return false;
    }
    fLastRequestTickCount = now;
    return true;
}

bool TZubDriveListItem::GetChecked()
{
    return GetCheckState() == TZubSelectionState::ssChecked;
}

std::wstring TZubDriveListItem::GetCaption()
{
    const std::wstring& stored = StoredCaption();
    if (!stored.empty())
        return stored;
    const std::wstring path = Path();
    std::wstring result;
    TZubDriveList* list = DriveList();
    // The work item is kept in the row, so the name is requested only once as long as it stays
    // there.
    if (list && list->ShowShellObjectNames() && !fGetShellObjectNameWorkItem) {
        if (TWorkerThreadPool* pool = GlobalThreadPool()) {
            fGetShellObjectNameWorkItem = std::make_shared<TGetShellObjectNameWorkItem>(
                path, list, reinterpret_cast<TWorkItemTag>(this), reinterpret_cast<TWorkItemTag>(list));
            pool->AddWorkItem(fGetShellObjectNameWorkItem);
        }
        result = IsDriveOrShareRoot(path) || IsUncPath(path)
                     ? path
                     : TPath::ExtractFileName(TPath::ExcludeTrailingPathDelimiter(path));
    } else {
        result = path == cNetworkRoot ? std::wstring() : path;
    }
    // The row shows its path until a display name arrives.
    SetCaption(path);
    return result;
}

void TZubDriveListItem::ResetSizeInfo()
{
    // Time 0 lets the next space request through at once, and -1 keeps an unknown drive apart from
    // an empty one, which has to wait longer.
    fLastRequestTickCount = 0;
    fTotalSpace = -1;
    TZubFileListItem::ResetSizeInfo();
}

} // namespace zub
