// The deletion of result rows' files through the program's file operations.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace zub {

/// To the recycle bin, or for good with pPermanent; 0 when nothing failed, 1223 when the user cancelled, else the
/// code of the failure.
using TResultFileDeletion = std::function<uint32_t(const std::vector<std::wstring>& pPaths, bool pPermanent)>;

/// Runs the installed deletion; without one nothing is deleted and the answer is ERROR_NOT_SUPPORTED, so that the
/// rows stay.
uint32_t DeleteResultFiles(const std::vector<std::wstring>& pPaths, bool pPermanent);
/// Installed at start-up with the file operations; empty uninstalls.
void SetResultFileDeletion(TResultFileDeletion pDeletion);

} // namespace zub
