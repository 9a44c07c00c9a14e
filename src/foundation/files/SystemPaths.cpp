/*
 * Two stateless helpers: one cuts the Windows folder down to its drive, the other passes its text
 * on to ExpandPathPlaceholders.
 */
#include "foundation/files/SystemPaths.h"

#include "foundation/files/PathChecks.h"
#include "foundation/files/PathForms.h"
#include "foundation/text/Path.h"

namespace zub {

std::wstring TSystemPaths::SystemRootDrive()
{
    return TPath::IncludeTrailingPathDelimiter(TPath::ExtractDrivePart(TPathForms::GetWindowsPath()));
}

std::wstring TSystemPaths::ExpandEnvironmentStrings(std::wstring_view pString)
{
    return ExpandPathPlaceholders(pString);
}

} // namespace zub
