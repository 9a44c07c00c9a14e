// A path's local and UNC forms, through the computer's own shares and the mapped network drives, and the tests of
// which kind of folder a path lies in. Path algebra on text alone is TPath's; these need the machine's state.
#pragma once

#include <string>
#include <string_view>

namespace zub {

/// Every operation may run on any thread; the share cache refills itself once an hour.
class TPathForms {
public:
    /// The UNC form of a local path: through a share of this computer or a mapped drive; pPath, or '' with
    /// pReturnEmptyStringIfFails, when there is none.
    static std::wstring ToUNC(std::wstring_view pPath, bool pReturnEmptyStringIfFails = false);
    /// The local form of a UNC path of this computer's shares or administrative shares (\\PC\C$\x gives C:\x; other
    /// hosts only with pForceConversion); pPath, or '' with pReturnEmptyStringIfFails, when there is none.
    static std::wstring ToLocal(std::wstring_view pPath, bool pReturnEmptyStringIfFails = false,
                                bool pForceConversion = false);
    /// A UNC path unchanged; a mapped drive's UNC form; else the administrative share on pHostName (this computer
    /// when '').
    static std::wstring ToUNCCanonic(std::wstring_view pPath, std::wstring_view pHostName = {});
    static std::wstring MappedDriveToUNC(std::wstring_view pPath);
    /// The universal name of a path on a mapped drive; the path unchanged for anything else.
    static std::wstring GetUniversalName(std::wstring_view pPath);
    /// The local folder of the share root \\server\share; '' when the system cannot tell.
    static std::wstring NetShareToLocalPath(std::wstring_view pPath);
    static bool IsLocalPath(std::wstring_view pPath, bool pUnifyPath = true);
    /// The server of an absolute path, this computer's name for a local one; '' for a relative path.
    static std::wstring GetServerName(std::wstring_view pPath);
    /// Both paths lie on the same computer (local paths taken in their UNC form). Raises EInvalidArgumentValue for a
    /// path that has no server.
    static bool ServerEquals(std::wstring_view pUNCPath1, std::wstring_view pUNCPath2);
    /// The same path, also when one is written as UNC and the other locally (with pCheckAllPathConventions).
    static bool Equals(std::wstring_view pPath1, std::wstring_view pPath2, bool pMakeCanonic = false,
                       bool pCheckAllPathConventions = true);

    static bool IsSystemFolder(std::wstring_view pPath);
    static bool IsSystemVolumeInformationFolder(std::wstring_view pPath);
    /// The same test under its second name, which callers use too.
    static bool IsSystemVolumeVolumeInformationFolder(std::wstring_view pPath)
    {
        return IsSystemVolumeInformationFolder(pPath);
    }
    static bool IsRecycleBinFolder(std::wstring_view pPath);
    static bool IsShadowCopy(std::wstring_view pPath) noexcept;
    /// The current directory, without "\" except at a root.
    static std::wstring GetCurrentDir();
    /// "C:" of the current directory.
    static std::wstring GetCurrentDrive();
    static std::wstring GetWindowsPath();
    static std::wstring GetDotNetRootPath();

    /// Forgets what the share cache knows, so that the next conversion reads the shares again.
    static void ResetCache();
};

} // namespace zub
