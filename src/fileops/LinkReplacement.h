// The replacement of a file by a link to another file with the same content, which keeps the file's path while
// freeing its space.
#pragma once

#include <cstdint>
#include <string>

namespace zub {

class IZubProgressControl;
class TZubFileStream;
class TZUBFileOperationProperties;

/// Replaces the file pPath by a link to pTargetPath (hard link, else symbolic link, else shortcut). The file goes
/// only once its link exists; the same path is refused (1), as are a missing target and different roots without
/// pAllowDifferentRoots (2) and access lists that cannot be merged (4). 0 on success.
uint32_t ReplaceFileByHardLink(const std::wstring& pPath, const std::wstring& pTargetPath, bool pAllowDifferentRoots,
                               IZubProgressControl* pProgressDialog, TZubFileStream* pLogFile,
                               TZUBFileOperationProperties* pLogProperties);

} // namespace zub
