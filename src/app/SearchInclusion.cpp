/*
 * Registers a callback that reads both include options anew on each call, so later option changes
 * take effect.
 */
#include "app/SearchInclusion.h"

#include "ntfs/search/SearchOptions.h"
#include "settings/GlobalOptions.h"

namespace zub {

void InstallSearchInclusionSource()
{
    SetSearchInclusionSource([] {
        const TGlobalOptions& options = TGlobalOptions::GetInstance();
        return TSearchInclusion{options.IncludeFiles(), options.IncludeFolders()};
    });
}

} // namespace zub
