// The state of the update check that every options object carries, stored in its section "CheckForUpdateOptions".
#pragma once

#include "platform/runtime/DateTime.h"
#include "platform/runtime/PropertyInfo.h"

namespace zub {

class TCheckForUpdateOptions : public TPersistent {
    ZUB_PERSISTENT(TCheckForUpdateOptions, TPersistent)
public:
    TCheckForUpdateOptions() { Reset(); }
    static const TPropertyTable& Properties();

    /// No version known online, never checked, checking automatically.
    void Reset() noexcept;
    /// Whether all three values are those of Reset (then they are not written).
    bool IsEmpty() const noexcept;
    /// From another update-check state; assigning an object to itself changes nothing.
    void Assign(const TPersistent& pSource) override;

    /// A version's stored float form; -1 when none is known.
    double LatestOnlineVersion() const noexcept { return fLatestOnlineVersion; }
    void SetLatestOnlineVersion(double pValue) noexcept { fLatestOnlineVersion = pValue; }
    TDateTime LastAutomaticCheckForUpdate() const noexcept { return fLastAutomaticCheckForUpdate; }
    void SetLastAutomaticCheckForUpdate(TDateTime pValue) noexcept { fLastAutomaticCheckForUpdate = pValue; }
    bool CheckForUpdatesAutomatically() const noexcept { return fCheckForUpdatesAutomatically; }
    void SetCheckForUpdatesAutomatically(bool pValue) noexcept { fCheckForUpdatesAutomatically = pValue; }

private:
    double fLatestOnlineVersion = -1;
    TDateTime fLastAutomaticCheckForUpdate = 0;
    bool fCheckForUpdatesAutomatically = true;
};

} // namespace zub
