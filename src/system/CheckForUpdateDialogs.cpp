// The two dialogs of the update check and the stored state of the automatic check.
#include "system/CheckForUpdateAction.h"

#include "foundation/core/ApplicationInfo.h"
#include "foundation/core/Maker.h"
#include "foundation/dialogs/Dialog.h"
#include "options/GlobalOptions.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/Handle.h"
#include "system/Process.h"
#include "system/ProductNumber.h"

namespace zub {

namespace {

constexpr std::wstring_view cAvailableTitle = L"Update Available";
constexpr std::wstring_view cAvailableText =
    L"A newer version (V%s) of %s is now available.\r\nDo you want to download the latest version?";
constexpr std::wstring_view cUpToDateTitle = L"Your version is up to date";
constexpr std::wstring_view cUpToDateText =
    L"There are no updates available.\r\nYou are already using the latest version of %s.";
constexpr std::wstring_view cCheckRegularly = L"&Check for updates regularly";
constexpr std::wstring_view cGoToDownload = L"&Go to Download Site";
constexpr std::wstring_view cGoToDownloadNote = L"Open the %s download web site.";
constexpr std::wstring_view cCancel = L"C&ancel";
constexpr std::wstring_view cCancelNote = L"Continue working with the current version.";
constexpr TModalResult cDownloadResult = 100;
constexpr TModalResult cCancelResult = 104;

constexpr std::wstring_view cDeactivatedValue = L"AutoCheckDeactivatedByUser";
constexpr std::wstring_view cLastCheckValue = L"LastAutoCheck";

std::wstring DialogCaption()
{
    return ApplicationTitle() + L" V" + TVersion::GetFileVersion(L"", false).ToString();
}

std::wstring SettingsKey()
{
    return L"SOFTWARE\\" + std::wstring(cMakerName) + L"\\" + ApplicationTitle();
}

TRegKeyHandle OpenSettingsKey(bool pCreate)
{
    HKEY key = nullptr;
    const std::wstring path = SettingsKey();
    const LSTATUS status =
        pCreate ? RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr)
                : RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key);
    return TRegKeyHandle(status == ERROR_SUCCESS ? key : nullptr);
}

} // namespace

std::wstring TCheckForUpdateAction::CheckBoxText(const TCheckForUpdateAction& pAction)
{
    return pAction.fAutomaticCheck ? std::wstring(cCheckRegularly) : std::wstring();
}

void TCheckForUpdateAction::StoreCheckBox(bool pChecked)
{
    if (fAutomaticCheck)
        SetAutoCheckDeactivatedByUser(!pChecked);
}

bool TCheckForUpdateAction::ShowUpdateAvailableDialog(TCheckForUpdateAction& pAction, std::wstring_view pNewVersion)
{
    const auto buttons = std::make_shared<TZubDialogCustomButtons>();
    buttons->Add(TZubDialogCustomButton::Create(std::wstring(cGoToDownload), zub::Format(cGoToDownloadNote, cMakerName),
                                                cDownloadResult));
    buttons->Add(TZubDialogCustomButton::Create(std::wstring(cCancel), std::wstring(cCancelNote), cCancelResult));
    bool checked = !pAction.fAutoCheckDeactivatedByUser;
    const TModalResult result = TDialog::ShowTaskDialog(
        zub::Format(cAvailableText, pNewVersion, ApplicationTitle()), std::wstring(cAvailableTitle), DialogCaption(),
        TZubDialogIcon::diInformation, buttons, cDownloadResult, CheckBoxText(pAction), checked);
    pAction.StoreCheckBox(checked);
    if (result != cDownloadResult)
        return false;
    TProcess::Start(DownloadPageUrl(GetProductNumber()), L"", false, L"", false, L"");
    return true;
}

void TCheckForUpdateAction::ShowUpToDateDialog(TCheckForUpdateAction& pAction)
{
    bool checked = !pAction.fAutoCheckDeactivatedByUser;
    TDialog::ShowTaskDialog(zub::Format(cUpToDateText, ApplicationTitle()), std::wstring(cUpToDateTitle),
                            DialogCaption(), TZubDialogIcon::diInformation, TZubDialogButtons{TZubDialogButton::dbOk},
                            TZubDialogResult::drOk, CheckBoxText(pAction), checked);
    pAction.StoreCheckBox(checked);
}

void TCheckForUpdateAction::SetAutoCheckDeactivatedByUser(bool pValue)
{
    fAutoCheckDeactivatedByUser = pValue;
    SaveAutoCheckSettings();
}

void TCheckForUpdateAction::LoadAutoCheckSettings()
{
    if (TZubGlobalOptions* options = TZubGlobalOptions::Instance()) {
        const TCheckForUpdateOptions& stored = *options->CheckForUpdateOptions();
        fAutoCheckDeactivatedByUser = !stored.CheckForUpdatesAutomatically();
        fLastAutoCheck = stored.LastAutomaticCheckForUpdate();
        if (fLastAutoCheck == 0) {
            // Never checked: the first automatic check comes one interval after the first start.
            fLastAutoCheck = ClockNow();
            SaveAutoCheckSettings();
        }
        return;
    }
    const TRegKeyHandle key = OpenSettingsKey(false);
    wchar_t flag[8] = {};
    DWORD size = sizeof flag - sizeof(wchar_t);
    if (key && RegQueryValueExW(key.Get(), std::wstring(cDeactivatedValue).c_str(), nullptr, nullptr,
                                reinterpret_cast<BYTE*>(flag), &size) == ERROR_SUCCESS)
        fAutoCheckDeactivatedByUser = std::wstring_view(flag) == L"1";
    double last = 0;
    size = sizeof last;
    DWORD type = 0;
    if (key &&
        RegQueryValueExW(key.Get(), std::wstring(cLastCheckValue).c_str(), nullptr, &type,
                         reinterpret_cast<BYTE*>(&last), &size) == ERROR_SUCCESS &&
        type == REG_BINARY && size == sizeof last)
        fLastAutoCheck = last;
    else {
        // As with the options object: without a stored time the interval starts now, and is remembered.
        fLastAutoCheck = ClockNow();
        SaveAutoCheckSettings();
    }
}

void TCheckForUpdateAction::SaveAutoCheckSettings()
{
    if (!fAutomaticCheck)
        return;
    if (TZubGlobalOptions* options = TZubGlobalOptions::Instance()) {
        TCheckForUpdateOptions& stored = *options->CheckForUpdateOptions();
        stored.SetCheckForUpdatesAutomatically(!fAutoCheckDeactivatedByUser);
        stored.SetLastAutomaticCheckForUpdate(fLastAutoCheck);
        return;
    }
    const TRegKeyHandle key = OpenSettingsKey(true);
    if (!key)
        return;
    const wchar_t* flag = fAutoCheckDeactivatedByUser ? L"1" : L"0";
    RegSetValueExW(key.Get(), std::wstring(cDeactivatedValue).c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(flag),
                   2 * sizeof(wchar_t));
    RegSetValueExW(key.Get(), std::wstring(cLastCheckValue).c_str(), 0, REG_BINARY,
                   reinterpret_cast<const BYTE*>(&fLastAutoCheck), sizeof fLastAutoCheck);
}

} // namespace zub
