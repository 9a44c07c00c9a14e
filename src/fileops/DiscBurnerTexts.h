// The texts of the disc burner: messages, medium judgements, progress and the insert-disc prompt.
#pragma once

namespace zub::burner_texts {

inline constexpr wchar_t cNoBurnerDevice[] = L"Fatal error. No burner device found on your system.";
// Adjacent literals join into one text, so the space before the closing quote of the first one is
// what keeps "or" and "directories" apart.
inline constexpr wchar_t cTooLarge[] = L"The selected files and directories are too large. Cannot burn files or "
                                       L"directories which are larger than the inserted media.";
inline constexpr wchar_t cBurningAborted[] = L"Burning of disc aborted.";
inline constexpr wchar_t cNoPaths[] = L"No paths to burn";
inline constexpr wchar_t cFileUnreadable[] = L"File does not exist or cannot be read.";
// Unlike cFileUnreadable, which also covers a file that does not exist, this text speaks of a
// failed read alone.
inline constexpr wchar_t cFileReadError[] = L"File cannot be read.";
inline constexpr wchar_t cDirectoryMissing[] = L"Directory cannot be opened or does not exist.";
inline constexpr wchar_t cDirectoryReadError[] = L"Directory cannot be read.";

// Judgements of the medium.
inline constexpr wchar_t cNoMedia[] = L"No media inserted or media not supported.";
inline constexpr wchar_t cNotWritable[] = L"The media is not writable";
inline constexpr wchar_t cNotEmpty[] = L"The media is not empty.";
inline constexpr wchar_t cReady[] = L"The media is ready";
inline constexpr wchar_t cDamaged[] = L"The media is damaged.";
inline constexpr wchar_t cWriteProtected[] = L"The media is write-protected.";
// Close to cNotWritable in wording, yet a separate text: a change to one leaves the other as it
// is.
inline constexpr wchar_t cSessionNotWritable[] = L"The media you inserted is not writable.";
inline constexpr wchar_t cFinalized[] = L"The media is already finalized.";

// Progress.
inline constexpr wchar_t cProgress[] = L"Progress: %d %%";
// The phase texts from here on have no placeholder and can be shown as they stand, whereas
// cProgress needs one integer: 42 gives "Progress: 42 %", since the doubled percent sign prints as
// one.
inline constexpr wchar_t cValidating[] = L"Validating current media...";
inline constexpr wchar_t cInitializing[] = L"Initializing hardware...";
inline constexpr wchar_t cOptimizing[] = L"Optimizing laser intensity...";
inline constexpr wchar_t cLeadOut[] = L"Writing Lead-Out...";
inline constexpr wchar_t cCompleted[] = L"Burning completed";
inline constexpr wchar_t cVerifying[] = L"Verifying media...";

// The insert-disc prompt.
inline constexpr wchar_t cDiscsFinished[] = L"%u disc(s) finished of %u estimated disc(s).";
// The quoted word has to match the caption of the prompt's button, or the user is told to press
// something that is not there.
inline constexpr wchar_t cInsertDisc[] = L"Please insert a writeable disc to continue or press \"Cancel\" to abort...";

// The missing service.
inline constexpr wchar_t cInitializationError[] = L"Error while initializing burn component (IMAPI 2.0): ";
inline constexpr wchar_t cFeaturePackNote[] =
    L"Note: In order to burn CDs/DVDs on Windows XP, the \"Windows Feature Pack for Storage 1.0\" "
    L"(IMAPI_XP_SRV2003_x86.exe) needs to be installed.";
// Makes sense only in a dialog that offers a Yes button.
inline constexpr wchar_t cOpenDownloadPage[] = L"Press \"Yes\" to open the Microsoft download website.";

} // namespace zub::burner_texts
