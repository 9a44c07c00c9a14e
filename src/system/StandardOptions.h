// The standard switches that every form of the program family understands: "/SETADMINFLAG" with a shortcut,
// "/SHORTDATEFORMAT" with a format, "/USERNAME" with a user and "/PASSWORD" with a password, then the mail
// switches.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

namespace zub {

/// Logs the user on ("domain\user" or a plain name) with the password; 0 or the Windows error code.
using TLogonUser = std::function<uint32_t(std::wstring_view pUserName, std::wstring_view pPassword)>;
/// Handles the mail switches of the process arguments.
using TMailSwitches = std::function<void()>;

/// Installed by tests; an empty function restores the default: the logon is TUser::SupplyUser (the token cached per
/// user name), and the mail switches go to TMapiMessage::ProcessCommandLineOptions.
void SetStandardOptionsLogon(TLogonUser pLogon);
void SetStandardOptionsMail(TMailSwitches pMail);

/// Applies the standard switches of the process arguments; reports nothing (a missing shortcut or a failed logon
/// is skipped).
void HandleStandardOptions();

} // namespace zub
