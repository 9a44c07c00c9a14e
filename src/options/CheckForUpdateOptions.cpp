#include "options/CheckForUpdateOptions.h"

namespace zub {

const TPropertyTable& TCheckForUpdateOptions::Properties()
{
    static const TPropertyTable table{
        Property<&TCheckForUpdateOptions::LatestOnlineVersion, &TCheckForUpdateOptions::SetLatestOnlineVersion>(
            L"LatestOnlineVersion"),
        Property<&TCheckForUpdateOptions::LastAutomaticCheckForUpdate,
                 &TCheckForUpdateOptions::SetLastAutomaticCheckForUpdate>(L"LastAutomaticCheckForUpdate")
            .AsDateTime(),
        Property<&TCheckForUpdateOptions::CheckForUpdatesAutomatically,
                 &TCheckForUpdateOptions::SetCheckForUpdatesAutomatically>(L"CheckForUpdatesAutomatically"),
    };
    return table;
}

void TCheckForUpdateOptions::Reset() noexcept
{
    fLatestOnlineVersion = -1;
    fLastAutomaticCheckForUpdate = 0;
    fCheckForUpdatesAutomatically = true;
}

bool TCheckForUpdateOptions::IsEmpty() const noexcept
{
    return fLatestOnlineVersion == -1 && fLastAutomaticCheckForUpdate == 0 && fCheckForUpdatesAutomatically;
}

void TCheckForUpdateOptions::Assign(const TPersistent& pSource)
{
    if (&pSource == this)
        return;
    if (const auto* source = dynamic_cast<const TCheckForUpdateOptions*>(&pSource)) {
        fLatestOnlineVersion = source->fLatestOnlineVersion;
        fLastAutomaticCheckForUpdate = source->fLastAutomaticCheckForUpdate;
        fCheckForUpdatesAutomatically = source->fCheckForUpdatesAutomatically;
    } else
        TPersistent::Assign(pSource);
}

} // namespace zub
