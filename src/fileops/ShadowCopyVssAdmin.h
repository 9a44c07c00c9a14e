// Lists the shadow copies of the machine by running the system's tool "vssadmin list shadows" and reading its text.
#pragma once

#include "fileops/ShadowCopy.h"
#include "platform/runtime/FormatSettings.h"

#include <string>
#include <string_view>
#include <vector>

namespace zub {

/// Needs administrator rights; works from a 32-bit process too. Any thread.
class TVssAdminShadowCopyProvider final : public TCustomShadowCopyProvider {
public:
    static constexpr std::wstring_view cClassName = L"TVssAdminShadowCopyProvider";

    /// The class as the factory registers it.
    static TShadowCopyProviderClass ProviderClass();
    /// Refuses a user who is no administrator; pPath is not used.
    static bool TryCreateInstance(const std::wstring& pPath, IShadowCopyProviderRef& pInstance,
                                  std::wstring& pFailureReason);

    using TCustomShadowCopyProvider::GetShadowCopies;
    /// Runs the tool; empty when it cannot start or ends with an exit code other than 0.
    TShadowCopies GetShadowCopies() override;

    /// The tool's output lines read into shadow copies, with the dates in the user's formats.
    static TShadowCopies ParseListShadowsOutput(std::vector<std::wstring> pInput);
    static TShadowCopies ParseListShadowsOutput(std::vector<std::wstring> pInput, const TFormatSettings& pSettings);
    /// The creation time found in the text of one shadow-copy set; 0 when none can be read.
    static TDateTime SetDate(std::wstring_view pText, const TFormatSettings& pSettings);

    /// The program run in place of the system's "vssadmin" (tests); empty restores the system's.
    static void SetProgram(std::wstring pProgram);
};

} // namespace zub
