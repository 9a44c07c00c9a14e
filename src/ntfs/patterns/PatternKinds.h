// What a name pattern is matched against, whether it includes or excludes, and how its text is read; with the
// captions that the pattern list editor shows.
#pragma once

#include "platform/runtime/EnumSet.h"

#include <cstdint>
#include <string>

namespace zub {

enum class TPatternTarget : uint8_t {
    /// The name of an object that is not a folder.
    ptaFileName,
    ptaFullPath,
    /// The owner account name of the object.
    ptaOwner,
    /// The name of the folder that holds the object.
    ptaParentFolderName,
    /// The name of any folder on the object's path.
    ptaAnyParentFolderName,
    /// The name of an object that is a folder.
    ptaFolderName,
    /// The name of any object.
    ptaObjectName,
    /// The text inside the file.
    ptaFileContent,
};
ZUB_ENUM_INFO(TPatternTarget, ptaFileName, ptaFullPath, ptaOwner, ptaParentFolderName, ptaAnyParentFolderName,
              ptaFolderName, ptaObjectName, ptaFileContent)
using TPatternTargets = TEnumSet<TPatternTarget>;

enum class TPatternType : uint8_t { ptyInclude, ptyExclude };
ZUB_ENUM_INFO(TPatternType, ptyInclude, ptyExclude)
using TPatternTypes = TEnumSet<TPatternType>;

enum class TPatternClass : uint8_t { pcWildcard, pcRegEx, pcExact };
ZUB_ENUM_INFO(TPatternClass, pcWildcard, pcRegEx, pcExact)

/// The captions; a value outside its enumeration raises EUnknownEnumException.
std::wstring PatternClassToString(TPatternClass pPatternClass);
std::wstring PatternTargetToString(TPatternTarget pPatternTarget);
std::wstring PatternTypeToString(TPatternType pPatternType);

/// The lowest member of the set; an empty set raises EInvalidOperation "TPatternTargets is empty.".
TPatternTarget FirstPatternTarget(TPatternTargets pPatternTargets);

} // namespace zub
