// The system's version number (major, minor, revision, build and a free text) and the version resource of a file.
#pragma once

#include <compare>
#include <string>
#include <string_view>

namespace zub {

enum class TFileInfoKey { fiAll, fiVersionAll, fiFileVersion, fiProductVersion, fiInternalName, fiProductName };

/// Every text and flag of a file's version resource; all empty and False for a file without one.
struct TFileVersionInfo {
    std::wstring CompanyName, FileDescription, FileVersion, InternalName, LegalCopyRight, LegalTradeMarks,
        OriginalFileName, ProductName, ProductVersion, Comments, SpecialBuildStr, PrivateBuildStr, FileFunction;
    bool DebugBuild = false, PreRelease = false, SpecialBuild = false, PrivateBuild = false, Patched = false,
         InfoInferred = false;
};

/// A build number of 0 means none was given: it then equals any build number.
class TVersion {
public:
    TVersion() = default;
    TVersion(int pMajor, int pMinor, int pRevision, int pBugfix)
        : fMajor(pMajor), fMinor(pMinor), fRevision(pRevision), fBugfix(pBugfix)
    {
    }
    /// From a stored number major + minor / 10 + revision / 100: 2.03 gives 2.0.3.
    static TVersion FromDouble(double pVersionNumber);

    void Assign(int pMajor, int pMinor, int pRevision, int pBugfix);
    static TVersion Invalid() { return TVersion(-1, 0, 0, 0); }
    bool IsValid() const noexcept { return fMajor >= 0; }
    /// "2.0.3.332", "1.2 beta.3" (the text after the first blank is the extra text); missing or bad parts are 0.
    static TVersion Parse(std::wstring_view pVersionStr);
    /// 2.0.3.332, 2.0.3, 2.0.0.5, 2.0, each followed by " " and the extra text when there is one.
    std::wstring ToString() const;
    int CompareTo(const TVersion& pVersion) const;
    bool Equal(const TVersion& pVersion) const { return CompareTo(pVersion) == 0; }
    bool Greater(const TVersion& pVersion) const { return CompareTo(pVersion) > 0; }
    bool GreaterEqual(const TVersion& pVersion) const { return CompareTo(pVersion) >= 0; }
    bool Lesser(const TVersion& pVersion) const { return CompareTo(pVersion) < 0; }
    bool LesserEqual(const TVersion& pVersion) const { return CompareTo(pVersion) <= 0; }
    friend bool operator==(const TVersion& pLeft, const TVersion& pRight) { return pLeft.Equal(pRight); }
    friend std::weak_ordering operator<=>(const TVersion& pLeft, const TVersion& pRight)
    {
        return pLeft.CompareTo(pRight) <=> 0;
    }
    /// major + minor / 10, whatever the minor's size.
    double AsDouble() const noexcept { return fMajor + fMinor / 10.0; }
    /// major + minor / 10 + revision / 100: the stored form.
    double AsDoubleDetailed() const noexcept { return fMajor + fMinor / 10.0 + fRevision / 100.0; }

    int Major() const noexcept { return fMajor; }
    int Minor() const noexcept { return fMinor; }
    int Revision() const noexcept { return fRevision; }
    int Bugfix() const noexcept { return fBugfix; }
    const std::wstring& ExtraInfo() const noexcept { return fExtraInfo; }

    /// One text of the file's version resource ('' path: the running program); product versions are cached per path
    /// for a day. With pKeepLastAccessTime the file's last-access time is put back afterwards.
    static std::wstring GetFileInfo(TFileInfoKey pKeyInfo, std::wstring_view pPath, bool pKeepLastAccessTime);
    static TVersion GetFileVersion(std::wstring_view pPath, bool pKeepLastAccessTime);
    /// 2.0.3.332 gives 2.03, 2.0.3 gives 2.0, 2.5 gives 2; -1 when there is none.
    static double GetFileVersionFloat(std::wstring_view pFileName, bool pKeepLastAccessTime);
    static TFileVersionInfo CreateFileVersionInfo(std::wstring_view pAppNamePath);
    /// The file beside the program, with its name and pResFileExtension, has the program's file version.
    static bool ResFileEqualsAppFileVersion(std::wstring_view pResFileExtension);

private:
    int fMajor = 0;
    int fMinor = 0;
    int fRevision = 0;
    int fBugfix = 0;
    std::wstring fExtraInfo;
};

/// The running program's "FileVersion" text of its version resource; computed once.
std::wstring GetProgramFileVersion();
/// The running program's "ProductVersion" text of its version resource; computed once.
std::wstring GetProgramProductVersion();

} // namespace zub
