/*
 * Answers questions about installed software by registry look-ups through TRegUtils alone, keeping
 * no state between calls. The program check only tries to open a key, while the PowerShell check
 * reads a text value and hands it to TVersion::Parse.
 */
#include "foundation/drives/SystemSoftware.h"

#include "foundation/drives/RegUtils.h"

namespace zub {

namespace {

constexpr std::wstring_view cUninstallKey = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
// The order decides the answer, since the first key with a non-empty text wins: newer engines must
// stay in front.
constexpr std::wstring_view cPowerShellKeys[] = {
    L"SOFTWARE\\Microsoft\\PowerShell\\3\\PowerShellEngine\\PowerShellVersion",
    L"SOFTWARE\\Microsoft\\PowerShell\\1\\PowerShellEngine\\PowerShellVersion",
};

} // namespace

bool TSystemSoftware::CheckIfProgramIsInstalled(std::wstring_view pProgramName)
{
    const std::wstring key = std::wstring(cUninstallKey) + std::wstring(pProgramName) + L"_is1";
    // Each view is asked for by its own flag, so the answer does not depend on whether this
    // process is 32-bit or 64-bit.
    return TRegUtils::HasAccess(key, KEY_READ | KEY_WOW64_64KEY, HKEY_LOCAL_MACHINE) ||
           TRegUtils::HasAccess(key, KEY_READ | KEY_WOW64_32KEY, HKEY_LOCAL_MACHINE);
}

TVersion TSystemSoftware::GetPowerShellVersion()
{
    for (const std::wstring_view key : cPowerShellKeys) {
        // A value of another type is no version either.
        std::wstring text;
        try {
            text = TRegUtils::GetKeyString(key, HKEY_LOCAL_MACHINE);
        } catch (const EException&) {
        }
        if (!text.empty())
            return TVersion::Parse(text);
    }
    return TVersion();
}

} // namespace zub
