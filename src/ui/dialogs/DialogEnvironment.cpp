/*
 * Holds the one set of system callbacks the dialogs ask, and fills each missing one with a default
 * that queries the real system. The set is created on first use; SetDialogEnvironment swaps it and
 * hands back the old one, so a caller can restore it later. Nothing here locks the shared set.
 */
#include "ui/dialogs/DialogEnvironment.h"

#include "options/GlobalOptions.h"
#include "options/OptionsEnvironment.h"
#include "system/Process.h"

#include <uxtheme.h>

namespace zub {

namespace {

/// The switch test of the options: "/" or "-" and the name, ignoring case.
bool OptionsHaveSwitch(std::wstring_view pName)
{
    const std::vector<std::wstring>& arguments = OptionsCommandLine();
    // Starts at 1 because the first argument is the program itself.
    for (size_t i = 1; i < arguments.size(); ++i) {
        const std::wstring& part = arguments[i];
        // The length test comes first: it keeps part[0] within a non-empty argument and demands
        // the whole name, so "/nogui" matches NOGUI but "/NOGUI2" does not.
        if (part.size() == pName.size() + 1 && (part[0] == L'/' || part[0] == L'-') &&
            CompareStringOrdinal(part.c_str() + 1, static_cast<int>(pName.size()), pName.data(),
                                 static_cast<int>(pName.size()), TRUE) == CSTR_EQUAL)
            return true;
    }
    return false;
}

TDialogEnvironment WithDefaults(TDialogEnvironment pEnvironment)
{
    if (!pEnvironment.NoGui)
        pEnvironment.NoGui = [] {
            // The options take the switch at their start and may be told otherwise since; without them, the switch.
            if (const TZubGlobalOptions* options = TZubGlobalOptions::Instance())
                return options->NOGUI();
            return OptionsHaveSwitch(L"NOGUI");
        };
    if (!pEnvironment.ThemesEnabled)
        pEnvironment.ThemesEnabled = [] { return IsAppThemed() != FALSE; };
    if (!pEnvironment.OpenAddress)
        pEnvironment.OpenAddress = [](const std::wstring& pAddress) {
            return TProcess::Start(pAddress, L"", false, L"", false, L"");
        };
    return pEnvironment;
}

TDialogEnvironment& Current()
{
    static TDialogEnvironment environment = WithDefaults({});
    return environment;
}

} // namespace

TDialogEnvironment SetDialogEnvironment(TDialogEnvironment pEnvironment)
{
    // The move empties the shared callbacks, so the next line must refill them before anything
    // asks the environment again.
    TDialogEnvironment previous = std::move(Current());
    Current() = WithDefaults(std::move(pEnvironment));
    return previous;
}

const TDialogEnvironment& DialogEnvironment()
{
    return Current();
}

} // namespace zub
