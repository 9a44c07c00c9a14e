// The system icons and type names of the result rows, asked of the shell once per type: a search shows thousands of
// rows of a few dozen types, and the shell's answer for a path walks the path's folders and the registry each time.
// Files of a type whose icon is the file's own (programs, shortcuts, icon files) are still asked by path, and so are
// folders that may carry an icon of their own.
#pragma once

#include "foundation/text/Attributes.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace zub {

class IFileSystemShell;

/// Main thread only. Answers as the installed IFileSystemShell does; a newly installed shell empties the cache.
class TResultTypeIcons {
public:
    /// Whether files with the extension (with its dot, lower case) may each show an icon of their own.
    using TOwnIconProbe = std::function<bool(std::wstring_view pExtension)>;

    /// Without a probe, the registry's file types decide.
    explicit TResultTypeIcons(TOwnIconProbe pOwnIcon = {});

    /// The small icon of a row named pName: the type's for a plain file or folder, else pByPath's answer.
    int IconIndex(std::wstring_view pName, TAttributes pAttributes, const std::function<int()>& pByPath);
    /// The shell's type name of an extension with its dot ("Text Document" for ".txt"); '' when unknown.
    const std::wstring& TypeName(std::wstring_view pExtension);

    /// The cache of the program's result rows.
    static TResultTypeIcons& Shared();

private:
    /// Forgets what another shell answered.
    void Follow(IFileSystemShell& pShell);

    TOwnIconProbe fOwnIcon;
    IFileSystemShell* fShell = nullptr;
    /// By lower-case extension: the icon, or cOwnIcon.
    std::map<std::wstring, int, std::less<>> fIcons;
    std::map<std::wstring, std::wstring, std::less<>> fTypeNames;
    int fFolderIcon = 0;
    bool fFolderIconKnown = false;
};

/// The registry's answer: the type is one of those whose files the shell always asks, its default icon is the
/// file itself ("%1"), or an icon handler chooses one per file.
bool TypeHasOwnIcons(std::wstring_view pExtension);

} // namespace zub
