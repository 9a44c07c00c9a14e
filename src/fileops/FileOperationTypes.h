// The kinds of file operation, their flags and collision behaviours, and the map in which an operation reports the
// paths that failed.
#pragma once

#include "platform/runtime/EnumInfo.h"
#include "platform/runtime/EnumSet.h"

#include <cstdint>
#include <map>
#include <string>

namespace zub {

/// Stored as its ordinal.
enum class TFileOperationType : uint8_t { foMove, foCopy, foDelete, foZip, foExec, foCompress, foBurnDisc };
ZUB_ENUM_INFO(TFileOperationType, foMove, foCopy, foDelete, foZip, foExec, foCompress, foBurnDisc)

/// Bit n of the 16-bit flag word is the member of ordinal n.
enum class TFileOperationFlag : uint8_t {
    fofDeleteToRecycleBin,
    fofPreserveDirStructure,
    fofCheckLongPaths,
    fofCreateDestination,
    fofPreservePermissions,
    fofForce,
    fofDeleteEmptyFolders,
    fofNoErrors,
    fofNoConfirmations,
    fofSilent,
    fofMultiThreading,
    fofCreateShortCuts,
    fofCreateLinks,
    fofIncludeDriveInDestPath,
    fofDeleteFilesAfterOperation,
    fofAsync,
};
ZUB_ENUM_INFO(TFileOperationFlag, fofDeleteToRecycleBin, fofPreserveDirStructure, fofCheckLongPaths,
              fofCreateDestination, fofPreservePermissions, fofForce, fofDeleteEmptyFolders, fofNoErrors,
              fofNoConfirmations, fofSilent, fofMultiThreading, fofCreateShortCuts, fofCreateLinks,
              fofIncludeDriveInDestPath, fofDeleteFilesAfterOperation, fofAsync)
using TFileOperationFlags = TEnumSet<TFileOperationFlag>;

/// What a move or copy does with an existing destination file. Stored as its ordinal.
enum class TFileCollisionBehavior : uint8_t { fcbKeepExisting, fcbRenameExisting, fcbReplaceExisting };
ZUB_ENUM_INFO(TFileCollisionBehavior, fcbKeepExisting, fcbRenameExisting, fcbReplaceExisting)

/// The failed source paths of an operation with their Windows error codes, owned by the caller; a path that fails
/// twice keeps its latest code.
using TOperationErrors = std::map<std::wstring, int>;

/// The codes the operations give besides the system's own.
constexpr uint32_t cFoNotFound = 2;
constexpr uint32_t cFoPathNotFound = 3;
constexpr uint32_t cFoInvalidData = 13;
constexpr uint32_t cFoSharingViolation = 32;
constexpr uint32_t cFoFileExists = 80;
constexpr uint32_t cFoCannotCreateFolder = 161;
constexpr uint32_t cFoFileNameTooLong = 206;
constexpr uint32_t cFoDirectory = 267;
constexpr uint32_t cFoTooLargeForMedia = 1100;
constexpr uint32_t cFoCannotDeleteRoot = 1127;
constexpr uint32_t cFoCancelled = 1223;
constexpr uint32_t cFoUnknownArchive = 1392;

/// The length from which a path counts as long for the shell and for the undo script's plain commands.
constexpr size_t cFoMaxPath = 260;

} // namespace zub
