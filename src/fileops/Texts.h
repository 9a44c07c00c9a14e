// The texts of the file operations: log lines, messages and questions.
#pragma once

namespace zub::fileops_texts {

// The operation log.
inline constexpr wchar_t cStarting[] = L"Starting file operation at %s.";
inline constexpr wchar_t cFinished[] = L"Finished file operation at %s.";
inline constexpr wchar_t cCanceledAt[] = L"File operation canceled by user at %s.";
// Takes three integers in this order: with 5, 1 and 0 it reads "Affected objects: 5 | Failed
// objects: 1 | Invalid objects: 0".
inline constexpr wchar_t cCounts[] = L"Affected objects: %d | Failed objects: %d | Invalid objects: %d";
inline constexpr wchar_t cEmptyFoldersDeleted[] = L"Empty directories deleted: %d";
inline constexpr wchar_t cBurnPermissions[] =
    L"Please note that \"Preserve Permissions\" is not supported when burning to optical medium!";
// The verb comes first, then the destination. The capitalised forms of cCaptionVerbs fit here, as
// in "Copying the following objects to "D:\Data":".
inline constexpr wchar_t cCaptionTo[] = L"%s the following objects to \"%s\":";
inline constexpr wchar_t cCaption[] = L"%s the following objects:";
inline constexpr wchar_t cErrorPrefix[] = L"Error: ";
inline constexpr wchar_t cErrorForObject[] = L"Error for object \"%s\":";
// The verb stands inside the sentence, so it needs a lower-case form such as those in cErrorVerbs:
// "Error while copying file "a.txt"."
inline constexpr wchar_t cErrorWhile[] = L"Error while %s file \"%s\".";
inline constexpr wchar_t cObjectLine[] = L"\"%s\" => \"%s\"";
inline constexpr wchar_t cRecycleTerminated[] =
    L"\"Move Files to Recycle Bin\" operation terminated with the error message: %s";
// The 255 is part of the text and not a placeholder; if the limit changes, this line and
// cEndParking have to be edited by hand.
inline constexpr wchar_t cStartParking[] = L"Start moving files with path>255 characters to a temporary path:";
inline constexpr wchar_t cEndParking[] = L"End moving files with path>255 characters.";
inline constexpr wchar_t cLinkFailed[] = L"Failed to create link for \"%s\": %s";
// Three strings in fixed order: the two paths, then the reason. Swapped arguments would still
// format, but mislead the reader.
inline constexpr wchar_t cMergeFailed[] = L"Failed to merge permissions of \"%s\" and \"%s\": %s";
inline constexpr wchar_t cRootsDiffer[] = L"Root paths are not equal";
inline constexpr wchar_t cPreservePermissionsError[] = L"Error preserving the permissions of file \"%s\".";
inline constexpr wchar_t cZipCanceled[] = L"Operation was canceled by user.";

// Verbs.
inline constexpr const wchar_t* cCaptionVerbs[] = {L"Moving",    L"Copying",     L"Deleting", L"Zipping",
                                                   L"Executing", L"Compressing", L"Burning"};
// Runs parallel to cCaptionVerbs and cErrorVerbs: the same index names the same operation in all
// three, so index 1 gives "Copy", "Copying" and "copying". An entry added or moved in one array
// has to be added or moved in the others.
inline constexpr const wchar_t* cTitleVerbs[] = {L"Move",      L"Copy",     L"Deleting", L"Zipping",
                                                 L"Executing", L"Compress", L"Burning"};
inline constexpr const wchar_t* cErrorVerbs[] = {L"moving",    L"copying",     L"deleting", L"zipping",
                                                 L"executing", L"compressing", L"burning"};
inline constexpr wchar_t cTitleFiles[] = L"%s files...";
inline constexpr wchar_t cFrom[] = L"From \"%s\"";
inline constexpr wchar_t cFromTo[] = L"From \"%s\" to \"%s\"";

// Messages and questions.
inline constexpr wchar_t cCannotCreateFolder[] = L"Unable to create directory";
inline constexpr wchar_t cFolderMissing[] = L"Directory \"%s\" does not exist.";
inline constexpr wchar_t cFileMissing[] = L"A file \"%s\" does not exist.";
// ResolveCollision reports this when the existing file is to be kept, and also when replacing was
// asked for but an earlier source of the same call already filled that destination.
inline constexpr wchar_t cFileExists[] = L"A file \"%s\" already exists.";
inline constexpr wchar_t cHideAllErrors[] = L"Press \"Ignore\" to hide all errors.";
inline constexpr wchar_t cConfirmTitle[] = L"Confirm Delete Operation";
// %verb% is a named marker, not a conversion like %s, so it has to be replaced in a step of its
// own before the path is formatted in.
inline constexpr wchar_t cConfirmOne[] = L"Are you sure you want to %verb% \"%s\"?";
// With the verb from cVerbDelete and a count of 3 this becomes "Are you sure you want to delete
// permanently these 3 items?". The count must be an integer.
inline constexpr wchar_t cConfirmMany[] = L"Are you sure you want to %verb% these %d items?";
inline constexpr wchar_t cVerbRecycle[] = L"Delete";
inline constexpr wchar_t cVerbDelete[] = L"delete permanently";
inline constexpr wchar_t cSystemFolderWarning[] =
    L"You are attempting to %s files from a system folder. This may affect the stability of your system.";
inline constexpr wchar_t cSystemFolderTitle[] = L"Are you sure you want to %s \"%s\"?";
inline constexpr wchar_t cSystemFolderKey[] = L"{EC4BDF42-95FE-4833-ADB0-2586A0918E1B}";
inline constexpr wchar_t cLogCreateError[] = L"Error while creating log file \"%s\":";
inline constexpr wchar_t cUndoCreateError[] = L"Error while creating undo script file \"%s\":";
inline constexpr wchar_t cUndoExists[] = L"A file named \"%s\" already exists.";
inline constexpr wchar_t cPressCancel[] = L"Press \"Cancel\" to abort the operation.";
inline constexpr wchar_t cPressOk[] = L"Press \"OK\" to continue.";
inline constexpr wchar_t cNotRecycled[] = L"Some of the items could not be moved to the recycle bin.";
inline constexpr wchar_t cRemoveFromDisk[] = L"Do you want to remove these items from the disk?";
inline constexpr wchar_t cDeletionErrorTitle[] = L"Error While Deletion";
inline constexpr wchar_t cCouldNotDelete[] = L"The file \"%s\" could not be deleted.";
inline constexpr wchar_t cForceDeletion[] = L"Press \"Yes\" if you want to force the deletion.";
inline constexpr wchar_t cSamePath[] = L"Source and Destination file are equal.";
inline constexpr wchar_t cSubFolder[] = L"The destination directory is a sub directory of the source directory.";
inline constexpr wchar_t cIgnoreFile[] = L"Ignore this File?";
// Only the start of a sentence, hence no full stop; cLongerThan begins in lower case and supplies
// its end.
inline constexpr wchar_t cNewFileName[] = L"The new file name";
inline constexpr wchar_t cLongerThan[] = L"is longer than %d characters.";
inline constexpr wchar_t cExplorerLimit[] =
    L"The Windows Explorer cannot handle files with more than %d characters correctly.";
// The verb opens the sentence, so it needs a capitalised base form: "Copy the file anyway?".
inline constexpr wchar_t cAnyway[] = L"%s the file anyway?";
// ResolveCollision formats the path in and adds the system's error message on a new line. The
// existing file is then not replaced.
inline constexpr wchar_t cBackupError[] = L"Error while creating backup file \"%s\".";
inline constexpr wchar_t cReplaceQuestion[] = L"Are you sure you want to replace the existing file?";
inline constexpr wchar_t cZipError[] = L"Error while moving files to zip file \"%s\".";
inline constexpr wchar_t cBurnItemError[] = L"Error while burning file \"%s\" to disk";
inline constexpr wchar_t cUnknownOperation[] = L"ZUBFileOperation: Unknown operation type ";
// OperateSingleFile appends the number of the operation type to this text, hence the trailing
// space and the lack of a placeholder.
inline constexpr wchar_t cUnexpectedOperation[] = L"Unexpected enumerator passed for parameter pOperationType: ";

// The undo script.
inline constexpr wchar_t cUndoRule[] = L"REM #############################";
// TUndoScript::WriteHeader writes this behind "REM " with a prefix made from the current time. It
// has to stay on one line, since a second line would run as a command of the script.
inline constexpr wchar_t cUndoTitle[] = L"Undo Script for move operation (%s)";
// Formatted with the application title, this names the folder below the temporary path into which
// the undo script moves files whose paths are too long for Del. It therefore has to remain valid
// as a folder name.
inline constexpr wchar_t cMoveTrash[] = L"%s Move Trash";

} // namespace zub::fileops_texts
