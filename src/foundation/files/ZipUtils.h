// Two routines around zip archives: taking one file out of an archive by its file name, and finding the entry that
// stands for a given disk path.
#pragma once

#include <string>
#include <string_view>

namespace zub {

class TZipFile;

/// Extracts the first entry whose last name part equals pFileName (ASCII case ignored; folder entries skipped) into
/// pTargetFolder, which is created when missing: under its stored path with pWithPath, else under that name part.
/// Returns the path written (pTargetFolder + "\" + the name part without pWithPath), or '' when the archive holds no
/// such entry. An archive that cannot be read raises EZipException.
std::wstring ExtractFileFromZip(std::wstring_view pZipFile, std::wstring_view pTargetFolder,
                                std::wstring_view pFileName, bool pWithPath);

/// The index of the entry that stands for the disk path pPath, or -1: with pWithDrive the path with its drive
/// letter as first folder ("_UNC_" for a share), else with pWithPath the path below its drive or share root, else
/// its last component; "\" is matched as "/", case ignored.
int FindFileInZip(const TZipFile& pZipper, std::wstring_view pPath, bool pWithPath, bool pWithDrive);

} // namespace zub
