// The shell's routines on texts of paths and objects that the whole program uses: the text of a shell answer, size
// texts in the shell's form, the shell's logical order of names and whether the process runs under WOW64.
#pragma once

#include "platform/runtime/ThreadErrorMode.h"

#include <shlobj.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace zub {

/// The text of a shell answer for pChild; '' when the shell cannot give it. Should the system lack the routine, the
/// user is told which component is missing and the application ends.
std::wstring StrRetToString(const STRRET& pStrRet, PCUITEMID_CHILD pChild);
/// The shell's size text: bytes with a unit ("9.76 KB"), or whole kilobytes ("10 KB") with pKiloBytes. '' for a
/// negative (unknown) size and when the shell cannot format.
std::wstring FormatByteSize(int64_t pSize, bool pKiloBytes = false);
/// The shell's logical order: digits compare as numbers, case is ignored. -1, 0 or 1.
int CompareLogical(std::wstring_view pText1, std::wstring_view pText2);
/// A 32-bit process on 64-bit Windows; false when the system cannot tell.
bool IsWow64() noexcept;

} // namespace zub
