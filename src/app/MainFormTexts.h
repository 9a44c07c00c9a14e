// The texts of the main window that users see, shared by the window and its collaborators.
#pragma once

namespace zub::MainFormTexts {

// Follows a prompt and a line break in the empty list while the search box is empty, so it starts
// without a break of its own.
inline constexpr wchar_t cUsage[] =
    L"Use the wildcards \"*\" or \"?\".\r\n"
    L"Absolute paths are allowed (e.g. \"C:\\Windows\\*.exe\").\r\n"
    L"Use double quotes for exact matching.\r\n"
    L"Use surrounding slashes for regular expressions (e.g. /C:\\\\Windows\\\\[^\\\\]*\\.[^\\\\]*$/).";
inline constexpr wchar_t cSelectDriveAndPattern[] =
    L"Please select a drive and specify a search pattern to start a search.";
inline constexpr wchar_t cSelectDrive[] = L"Please select a drive to start a search.";
inline constexpr wchar_t cEnterPattern[] = L"Please enter a search pattern to start the search.";
// Shown only when the box holds a pattern and images exist, since ComputeStatusTexts tests those
// two cases first.
inline constexpr wchar_t cPathDoesNotMatch[] = L"The entered search path does not match the selected drives.\r\n"
                                               L"Please activate the appropriate drive in the drive list.";
// While an image fills, SetStatusBarHintText puts this in the hint panel in place of whatever text
// it was given.
inline constexpr wchar_t cScanningMft[] = L"Scanning MFT ...";
inline constexpr wchar_t cNoResults[] = L"The search is complete. No matching results have been found.";
// Added on a new line below cNoResults when folders are left out; cOnlyFolders is the counterpart.
// With both kinds or neither included, no caution appears.
inline constexpr wchar_t cOnlyFiles[] = L"Caution. Only searched for files.";
inline constexpr wchar_t cOnlyFolders[] = L"Caution. Only searched for folders.";
// ResultCountText builds "Search Results: ", the row count, the result message, then the excluded
// count and cExcluded.
inline constexpr wchar_t cSearchResults[] = L"Search Results: ";
inline constexpr wchar_t cExcluded[] = L"Excluded";
// The number is appended directly, so the trailing space has to stay.
inline constexpr wchar_t cSelected[] = L"Selected: ";
inline constexpr wchar_t cFilterActive[] = L"Filter active";
inline constexpr wchar_t cNetworkDrives[] = L"Network drives cannot be searched.";
inline constexpr wchar_t cBrowseTitle[] = L"Choose a path to search.";
// A format string: the one %s must be filled before the text is shown.
inline constexpr wchar_t cOutOfMemory[] =
    L"Out of Memory. The results may be incomplete.\r\nTo avoid memory problems, please consider installing the "
    L"64bit version of %s.";
inline constexpr wchar_t cNotRenamed[] = L"Object could not be renamed.";
inline constexpr wchar_t cDriveListHint[] = L"List of NTFS formatted drives. Right Click for more actions ...";
inline constexpr wchar_t cTrayHint[] = L"Brisklocate - Double click to open";
inline constexpr wchar_t cTrayHintKey[] = L"or use ";
inline constexpr wchar_t cMinimizedToTray[] = L"Brisklocate has been minimized to the tray.";
// A format string that takes one integer.
inline constexpr wchar_t cUnknownUnit[] = L"Unknown unit type (%d)";
inline constexpr wchar_t cFind[] = L"Find:";
inline constexpr wchar_t cFiles[] = L"Files";
inline constexpr wchar_t cFolders[] = L"Folders";
inline constexpr wchar_t cUse[] = L"Use";
inline constexpr wchar_t cExcludeFilter[] = L"Exclude Filter";

} // namespace zub::MainFormTexts
