// The "parameters" file, through which a start without rights hands its command line to the instance that the
// elevation task starts. Any process of the user can write it, and the elevated one reads it, so the reader takes
// only a plain, small text file and removes it at once.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zub {

class TParameterFile {
public:
    TParameterFile() = delete;

    /// The longest command line Windows passes, in characters.
    static constexpr size_t cMaxCharacters = 32767;

    /// Replaces the file with pCommandLine in UTF-8 with its byte-order mark; false when it was not written.
    static bool Write(std::wstring_view pPath, std::wstring_view pCommandLine);
    /// The text of a plain file (no link, no second name of another file, no folder) of at most cMaxCharacters
    /// characters, decoded by its mark, else as UTF-8 when it is valid UTF-8, else in the ANSI code page; a final line
    /// break is dropped. nullopt when there is none or it is refused. Whatever it was, a file at the path is deleted (a
    /// link itself, never its target).
    static std::optional<std::wstring> Take(std::wstring_view pPath);
    static void Delete(std::wstring_view pPath);
};

} // namespace zub
