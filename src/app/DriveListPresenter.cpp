#include "app/DriveListPresenter.h"

#include "app/SearchTaskRules.h"

#include "foundation/core/OsFlags.h"
#include "foundation/dialogs/Dialog.h"
#include "foundation/drives/Drive.h"
#include "foundation/text/Path.h"
#include "ntfs/index/MftImages.h"
#include "platform/runtime/TextCase.h"
#include "settings/GlobalOptions.h"
#include "system/Process.h"

#include <algorithm>

namespace zub {

namespace {

constexpr wchar_t cAdministratorRights[] = L"You need administrator rights to perform a search with Brisklocate.";
constexpr wchar_t cErrorMessage[] = L"Error Message: ";

} // namespace

TDriveFacts TDriveFacts::System()
{
    return {
        .DriveKind = [](std::wstring_view pPath) -> unsigned { return GetDriveKind(pPath); },
        .FileSystem =
            [](std::wstring_view pPath) {
                return TVolumeInformationCache::GetDriveInformation(pPath, true).FileSystem;
            },
        .IsSubstDrive = [](std::wstring_view pPath) { return zub::IsSubstDrive(pPath); },
        .ForgetVolumeInformation =
            [](std::wstring_view pPath) { TVolumeInformationCache::RemoveDriveInformation(pPath); },
        .ShowError =
            [](const std::wstring& pText) {
                TDialog::ShowError(pText, TZubDialogType::dtError, TZubDialogButtons{TZubDialogButton::dbClose},
                                   TZubDialogResult::drClose);
            },
        .Open = [](const std::wstring& pPath) { TProcess::Start(pPath, {}, false, {}, false, {}); },
    };
}

TDriveListPresenter::TDriveListPresenter(IDriveListView& pDriveList, TMftImages& pImages, TGlobalOptions& pOptions,
                                         TDriveFacts pFacts)
    : fDriveList(pDriveList), fImages(pImages), fOptions(pOptions), fFacts(std::move(pFacts))
{
    fImages.SetOnInvalidMftImage(
        [this](TMftImages&, const std::wstring& pName, uint32_t pCode) { InvalidImageReported(pName, pCode); });
}

TDriveListPresenter::~TDriveListPresenter()
{
    fImages.SetOnInvalidMftImage(nullptr);
}

bool TDriveListPresenter::IsValidBLDrive(std::wstring_view pPath) const
{
    if (pPath.empty())
        return false;
    const unsigned kind = fFacts.DriveKind(pPath);
    if (kind != DRIVE_REMOVABLE && kind != DRIVE_FIXED)
        return false;
    return SameText(fFacts.FileSystem(pPath), L"NTFS") && !fFacts.IsSubstDrive(pPath);
}

void TDriveListPresenter::AddDriveItem(TDriveListRow& pItem, bool pIsInitializing, bool& pCanAdd)
{
    const std::wstring& path = pItem.Path;
    pCanAdd = IsValidBLDrive(path);
    if (!pCanAdd) {
        fFacts.ForgetVolumeInformation(path);
        return;
    }
    const bool remembered = std::ranges::find(fDrivesInDrivelist, path) != fDrivesInDrivelist.end();
    if (pIsInitializing) {
        if (fImages.ContainsDrive(path))
            return;
        fDrivesInDrivelist.push_back(path);
        if (fOptions.SearchDrives().ContainsPath(path)) {
            fImages.Add(path, true);
            pItem.Checked = true;
        }
        return;
    }
    if (fImages.ContainsDrive(path)) {
        pItem.Checked = true;
    } else if (!remembered) {
        fDrivesInDrivelist.push_back(path);
        pItem.Checked = fOptions.AutoCheckDrives();
        if (pItem.Checked)
            CheckStateChanged(path, true);
    }
}

void TDriveListPresenter::RemoveDriveItem(const std::wstring& pPath)
{
    for (size_t index = fDrivesInDrivelist.size(); index-- > 0;) {
        if (fDrivesInDrivelist[index] != pPath)
            continue;
        fDrivesInDrivelist.erase(fDrivesInDrivelist.begin() + static_cast<std::ptrdiff_t>(index));
        fFacts.ForgetVolumeInformation(pPath);
        RemoveDriveFromMftImages(pPath);
        fDriveList.RepaintDrives();
    }
}

void TDriveListPresenter::CheckStateChanged(const std::wstring& pPath, bool pChecked)
{
    if (pChecked)
        fImages.Add(pPath, true);
    else
        RemoveDriveFromMftImages(pPath);
}

void TDriveListPresenter::DoubleClick()
{
    if (const int selected = fDriveList.SelectedDrive(); selected >= 0)
        fFacts.Open(fDriveList.DrivePath(selected));
}

void TDriveListPresenter::Enter()
{
    if (fDriveList.DriveCount() > 0 && fDriveList.SelectedDrive() < 0)
        fDriveList.SelectDrive(0);
}

void TDriveListPresenter::RemoveDriveFromMftImages(std::wstring_view pPath)
{
    fImages.Remove(TPath::IncludeTrailingPathDelimiter(pPath));
}

bool TDriveListPresenter::DriveMatchesSearch(std::wstring_view pSearchPatterns) const
{
    if (fImages.Count() == 0)
        return false;
    std::vector<std::wstring> parts;
    std::wstring_view rest = pSearchPatterns;
    while (true) {
        const size_t end = rest.find(L';');
        // An empty part is no pattern.
        if (const std::wstring_view part = TrimmedText(rest.substr(0, end)); !part.empty())
            parts.emplace_back(part);
        if (end == std::wstring_view::npos)
            break;
        rest.remove_prefix(end + 1);
    }
    return std::ranges::any_of(parts, [this](const std::wstring& pPart) {
        if (TPath::IsRelative(pPart))
            return true;
        const int row = ReturnItemInList(TPath::GetDrive(pPart));
        return row >= 0 && fDriveList.DriveChecked(row);
    });
}

void TDriveListPresenter::UpdateMftImageData()
{
    TStringList drives;
    for (const std::wstring& drive : CheckedDrives())
        drives.Add(drive);
    fImages.AddRange(drives, true);
}

int TDriveListPresenter::ReturnItemInList(std::wstring_view pPath) const
{
    const std::wstring wanted = TPath::IncludeTrailingPathDelimiter(pPath);
    for (int index = 0; index < fDriveList.DriveCount(); ++index)
        if (SameText(TPath::IncludeTrailingPathDelimiter(fDriveList.DrivePath(index)), wanted))
            return index;
    return -1;
}

std::vector<std::wstring> TDriveListPresenter::CheckedDrives() const
{
    std::vector<std::wstring> drives;
    for (int index = 0; index < fDriveList.DriveCount(); ++index)
        if (fDriveList.DriveChecked(index))
            drives.push_back(fDriveList.DrivePath(index));
    return drives;
}

void TDriveListPresenter::InvalidImageReported(const std::wstring& pInvalidImageName, uint32_t pErrorCode)
{
    // A drive whose row went meanwhile has nothing to untick.
    if (const int row = ReturnItemInList(pInvalidImageName); row >= 0 && fDriveList.DriveChecked(row))
        fDriveList.SetDriveChecked(row, false);
    fErrorCode = pErrorCode;
    // The collection reports on the main thread, where the dialog runs at once.
    ShowInvalidImageError();
    fImages.Remove(pInvalidImageName);
}

std::wstring TDriveListPresenter::InvalidImageText(uint32_t pErrorCode)
{
    if (pErrorCode == cOutOfMemoryFilling || pErrorCode == cOutOfMemoryRefilling)
        return {};
    std::wstring system = cErrorMessage + GetSystemErrorText(pErrorCode);
    if (pErrorCode == cDiskFull)
        return system;
    return std::wstring(cAdministratorRights) + L"\r\n" + system;
}

void TDriveListPresenter::ShowInvalidImageError()
{
    if (const std::wstring text = InvalidImageText(fErrorCode); !text.empty())
        fFacts.ShowError(text);
}

} // namespace zub
