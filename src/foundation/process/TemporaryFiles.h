// Unique names for temporary files in the user's temporary folder, which go away at the end of the program or, on
// request, at the next restart of Windows. The caller creates the file (or folder) under the name.
#pragma once

#include <concepts>
#include <string>
#include <string_view>

namespace zub {

class TTemporaryFiles {
public:
    /// "zub_" + thread id + tick count + a random number, then "." and pFileExtension ("txt" and ".txt" alike).
    /// Without pDeleteOnRestart the name is deleted at Finalize, else at the next restart. Any thread.
    static std::wstring Get(std::wstring_view pFileExtension, bool pDeleteOnRestart = false);
    /// The same with the default extension of a file type of the file dialogs (TFileFilter). The file types live in
    /// a higher folder, so their FileFilterExtension is found where the call names one.
    template <class TFileType>
    requires requires(TFileType pFileType)
    {
        {
            FileFilterExtension(pFileType)
            } -> std::convertible_to<std::wstring_view>;
    }
    static std::wstring Get(TFileType pFileType, bool pDeleteOnRestart = false)
    {
        return Get(std::wstring_view(FileFilterExtension(pFileType)), pDeleteOnRestart);
    }
    /// Shutdown: deletes every listed name, a folder with its contents.
    static void Finalize();
    /// Whether the name waits for Finalize.
    static bool IsListed(std::wstring_view pName);
};

} // namespace zub
