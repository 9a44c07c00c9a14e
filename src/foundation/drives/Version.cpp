/*
 * Builds, parses, prints and compares four-part version numbers and reads version resources from
 * files. GetFileInfo is the centre of the file side: it has CreateFileVersionInfo load the whole
 * resource, then picks or assembles the text asked for. GetFileVersion parses that text into a
 * TVersion, and GetFileVersionFloat squeezes it into one number. Product versions go through a
 * cache shared by all callers, and the program's own two versions are kept in function statics
 * after their first reading.
 */
#include "foundation/drives/Version.h"

#include "foundation/core/System.h"
#include "foundation/files/Files.h"
#include "foundation/text/Path.h"
#include "foundation/threads/ThreadSafeCache.h"
#include "platform/runtime/FormatSettings.h"
#include "platform/runtime/NumberText.h"
#include "platform/runtime/ScopeGuard.h"
#include "platform/runtime/TextCase.h"

#include <cmath>
#include <cwchar>
#include <cwctype>
#include <vector>

namespace zub {

namespace {

// Indexed by the driver subtype of the version resource, so the order must follow the system's
// VFT2_DRV constants: 1 is the printer driver, 10 the communications driver. The font list below
// follows the VFT2_FONT constants in the same way.
constexpr const wchar_t* cDriverFunctions[] = {L"Unknown Driver",  L"Printer Driver",       L"Keyboard Driver",
                                               L"Language Driver", L"Display Driver",       L"Mouse Driver",
                                               L"Network Driver",  L"System Driver",        L"InstallableDriver",
                                               L"Sound Driver",    L"Communications Driver"};
constexpr const wchar_t* cFontFunctions[] = {L"Unknown Font", L"Raster Font", L"Vector Font", L"Truetype Font"};

using TProductVersionCache = TThreadSafeCache<std::wstring, std::wstring>;

// As a local static the cache is made at its first use, so it does not depend on the order in
// which static objects of different files are set up.
TProductVersionCache& ProductVersionCache()
{
    static TProductVersionCache cache; // created once, also when two threads ask together
    return cache;
}

// Text that is no number counts as 0, and so does one outside the int range: "3000000000" gives 0
// and does not wrap to a negative part.
int PartAsInteger(std::wstring_view pPart)
{
    const std::optional<int64_t> number = TryStrToInt64(pPart);
    return number && *number >= INT32_MIN && *number <= INT32_MAX ? static_cast<int>(*number) : 0;
}

// pDigits is a minimum width filled with zeros: 0x409 with 4 digits gives "0409". A DWORD needs at
// most 8 digits, so the buffer holds it for the widths 4 and 8 used here.
std::wstring UpperHex(DWORD pValue, int pDigits)
{
    wchar_t text[16] = {};
    swprintf(text, std::size(text), L"%0*lX", pDigits, static_cast<unsigned long>(pValue));
    return text;
}

std::wstring FileFunctionOf(DWORD pType, DWORD pSubtype)
{
    switch (pType) {
    case VFT_UNKNOWN:
        return L"Unknown";
    case VFT_APP:
        return L"Application";
    case VFT_DLL:
        return L"DLL";
    case VFT_DRV:
        // A subtype past the end of the list gives an empty text; the bound must stay in front of
        // the array access.
        if (pSubtype < std::size(cDriverFunctions))
            return cDriverFunctions[pSubtype];
        return {};
    case VFT_FONT:
        if (pSubtype < std::size(cFontFunctions))
            return cFontFunctions[pSubtype];
        return {};
    case VFT_VXD:
        // For this type the subtype is an identifier and not an index into a list, so it is
        // printed as a number.
        return L"Virtual Defice Identifier = " + UpperHex(pSubtype, 8);
    case VFT_STATIC_LIB:
        return L"Static-link Library";
    default:
        return {};
    }
}

const wchar_t* FlagText(bool pFlag)
{
    return pFlag ? L"-1" : L"0";
}

} // namespace

TVersion TVersion::FromDouble(double pVersionNumber)
{
    // The hundredths are read with a small allowance: 2.03 x 100 is just below 203 in double precision.
    const int64_t hundredths = static_cast<int64_t>(std::trunc(pVersionNumber * 100 + 1e-6));
    // 10.25 gives 1025 hundredths: minor is 102 % 10 = 2 and revision 25 - 20 = 5, so the version
    // is 10.2.5.0. Each of the two decimals fills one field, so minor and revision cannot exceed 9
    // here.
    const int minor = static_cast<int>((hundredths / 10) % 10);
    return TVersion(static_cast<int>(std::trunc(pVersionNumber)), minor,
                    static_cast<int>(hundredths % 100) - minor * 10, 0);
}

// Sets the four numbers only; fExtraInfo keeps what it held.
void TVersion::Assign(int pMajor, int pMinor, int pRevision, int pBugfix)
{
    fMajor = pMajor;
    fMinor = pMinor;
    fRevision = pRevision;
    fBugfix = pBugfix;
}

TVersion TVersion::Parse(std::wstring_view pVersionStr)
{
    std::wstring_view text = pVersionStr;
    // Everything up to and including the blank is trimmed, so tabs and line ends go as well. An
    // inner blank left after this separates the numbers from the extra text.
    while (!text.empty() && text.front() <= L' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() <= L' ')
        text.remove_suffix(1);
    TVersion version;
    std::vector<std::wstring_view> parts;
    while (!text.empty()) {
        const size_t dot = text.find(L'.');
        std::wstring_view part = text.substr(0, dot);
        // The first blank ends the numbers. "1.2 beta.3" gives the parts "1" and "2" and the extra
        // text "beta.3": it is cut from text and not from part, so its own dots survive. The
        // offset fits both, because part begins where text begins.
        if (const size_t blank = part.find(L' '); blank != std::wstring_view::npos) {
            parts.push_back(part.substr(0, blank));
            version.fExtraInfo = text.substr(blank + 1);
            break;
        }
        parts.push_back(part);
        text = dot == std::wstring_view::npos ? std::wstring_view() : text.substr(dot + 1);
    }
    int* const fields[] = {&version.fMajor, &version.fMinor, &version.fRevision, &version.fBugfix};
    // Parts after the fourth are dropped, and fields without a part keep their initial value.
    for (size_t i = 0; i < std::size(fields) && i < parts.size(); ++i)
        *fields[i] = PartAsInteger(parts[i]);
    return version;
}

std::wstring TVersion::ToString() const
{
    std::wstring text = std::to_wstring(fMajor) + L"." + std::to_wstring(fMinor);
    if (fBugfix != 0)
        text += L"." + std::to_wstring(fRevision) + L"." + std::to_wstring(fBugfix);
    else if (fRevision != 0)
        text += L"." + std::to_wstring(fRevision);
    if (!fExtraInfo.empty())
        text += L" " + fExtraInfo;
    return text;
}

int TVersion::CompareTo(const TVersion& pVersion) const
{
    for (const auto& [mine, theirs] :
         {std::pair{fMajor, pVersion.fMajor}, {fMinor, pVersion.fMinor}, {fRevision, pVersion.fRevision}})
        if (mine != theirs)
            return mine > theirs ? 1 : -1;
    // The extra text decides only when all four numbers are equal.
    if (fBugfix == pVersion.fBugfix)
        return CompareText(fExtraInfo, pVersion.fExtraInfo);
    if (fBugfix == 0 || pVersion.fBugfix == 0)
        return 0;
    return fBugfix > pVersion.fBugfix ? 1 : -1;
}

TFileVersionInfo TVersion::CreateFileVersionInfo(std::wstring_view pAppNamePath)
{
    TFileVersionInfo info;
    const std::wstring path = TPath::GetUnicodeAPICallPath(pAppNamePath);
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
    // A file that is missing or has no version resource gives the record with its initial values,
    // not an exception.
    if (size == 0)
        return info;
    // The pointers that VerQueryValueW hands out below point into this buffer, so it must live
    // until the texts and flags have been copied to info.
    std::vector<std::byte> buffer(size);
    if (!GetFileVersionInfoW(path.c_str(), 0, size, buffer.data()))
        return info;
    DWORD* translation = nullptr;
    UINT length = 0;
    if (VerQueryValueW(buffer.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation), &length) &&
        translation && length >= sizeof(DWORD)) {
        const struct {
            std::wstring TFileVersionInfo::*Field;
            const wchar_t* Name;
        } texts[] = {
            {&TFileVersionInfo::CompanyName, L"CompanyName"},
            {&TFileVersionInfo::FileDescription, L"FileDescription"},
            {&TFileVersionInfo::FileVersion, L"FileVersion"},
            {&TFileVersionInfo::InternalName, L"InternalName"},
            {&TFileVersionInfo::LegalCopyRight, L"LegalCopyRight"},
            {&TFileVersionInfo::LegalTradeMarks, L"LegalTradeMarks"},
            {&TFileVersionInfo::OriginalFileName, L"OriginalFileName"},
            {&TFileVersionInfo::ProductName, L"ProductName"},
            {&TFileVersionInfo::ProductVersion, L"ProductVersion"},
            {&TFileVersionInfo::Comments, L"Comments"},
            {&TFileVersionInfo::SpecialBuildStr, L"SpecialBuild"},
            {&TFileVersionInfo::PrivateBuildStr, L"PrivateBuild"},
        };
        // Only the first language entry is used. Its low word is the language and its high word
        // the code page, and the block name wants them in that order: 0x04B00409 gives
        // "\StringFileInfo\040904B0\CompanyName".
        const DWORD first = *translation;
        for (const auto& [field, name] : texts) {
            const std::wstring block =
                L"\\StringFileInfo\\" + UpperHex(LOWORD(first), 4) + UpperHex(HIWORD(first), 4) + L"\\" + name;
            wchar_t* value = nullptr;
            UINT valueLength = 0;
            // A text the resource lacks leaves its field empty and does not stop the others.
            if (VerQueryValueW(buffer.data(), block.c_str(), reinterpret_cast<void**>(&value), &valueLength) && value)
                info.*field = value;
        }
    }
    for (size_t comma; (comma = info.FileVersion.find(L", ")) != std::wstring::npos;)
        info.FileVersion.replace(comma, 2, L".");
    VS_FIXEDFILEINFO* fixed = nullptr;
    if (VerQueryValueW(buffer.data(), L"\\", reinterpret_cast<void**>(&fixed), &length) && fixed &&
        length >= sizeof(VS_FIXEDFILEINFO)) {
        // The mask tells which flag bits are valid; a bit outside it is treated as clear.
        const DWORD flags = fixed->dwFileFlags & fixed->dwFileFlagsMask;
        info.DebugBuild = flags & VS_FF_DEBUG;
        info.PreRelease = flags & VS_FF_PRERELEASE;
        info.Patched = flags & VS_FF_PATCHED;
        info.PrivateBuild = flags & VS_FF_PRIVATEBUILD;
        info.InfoInferred = flags & VS_FF_INFOINFERRED;
        info.SpecialBuild = flags & VS_FF_SPECIALBUILD;
        info.FileFunction = FileFunctionOf(fixed->dwFileType, fixed->dwFileSubtype);
    }
    return info;
}

std::wstring TVersion::GetFileInfo(TFileInfoKey pKeyInfo, std::wstring_view pPath, bool pKeepLastAccessTime)
{
    std::wstring result;
    // A hit returns before the file is touched, so there is no access time to restore.
    if (pKeyInfo == TFileInfoKey::fiProductVersion &&
        ProductVersionCache().TryExtractFromCache(std::wstring(pPath), result))
        return result;
    const std::wstring path = pPath.empty() ? TSystem::GetExecutingFile() : std::wstring(pPath);
    FILETIME lastAccess{};
    // From here on the flag means that lastAccess holds a time to put back; it turns false when
    // none could be read.
    if (pKeepLastAccessTime) {
        try {
            pKeepLastAccessTime = GetObjectFileTime(path, lastAccess, int(TFileTimeKind::LastAccess));
        } catch (const EException&) { // a missing file has no time to keep
            pKeepLastAccessTime = false;
        }
    }
    // The guard stands before the reading so that the access time is restored on every way out,
    // also when an exception leaves the function. It captures by reference, so path and lastAccess
    // must be declared above it.
    const TScopeGuard restore([&] {
        if (pKeepLastAccessTime)
            SetObjectFileTimes(path, lastAccess, cTimeLastAccess, false, false);
    });
    const TFileVersionInfo info = CreateFileVersionInfo(path);
    switch (pKeyInfo) {
    case TFileInfoKey::fiVersionAll:
        // A file without version data gives " ()" here and not an empty text.
        result = info.ProductVersion + L" (" + info.FileVersion + L")";
        break;
    case TFileInfoKey::fiFileVersion:
        result = info.FileVersion;
        break;
    case TFileInfoKey::fiProductVersion:
        result = info.ProductVersion;
        break;
    case TFileInfoKey::fiInternalName:
        result = info.InternalName;
        break;
    case TFileInfoKey::fiProductName:
        result = info.ProductName;
        break;
    // The full listing is also the answer for a key that is not in the list.
    case TFileInfoKey::fiAll:
    default:
        result = L"CompanyName= " + info.CompanyName + L"\r\nFileDescription= " + info.FileDescription +
                 L"\r\nFileVersion= " + info.FileVersion + L"\r\nInternalName= " + info.InternalName +
                 L"\r\nLegalCopyRight= " + info.LegalCopyRight + L"\r\nLegalTradeMarks= " + info.LegalTradeMarks +
                 L"\r\nOriginalFileName= " + info.OriginalFileName + L"\r\nProductName= " + info.ProductName +
                 L"\r\nProductVersion= " + info.ProductVersion + L"\r\nComments= " + info.Comments +
                 L"\r\nSpecialBuildStr= " + info.SpecialBuildStr + L"\r\nPrivateBuildStr= " + info.PrivateBuildStr +
                 L"\r\nFileFunction= " + info.FileFunction + L"\r\nDebugBuild= " + FlagText(info.DebugBuild) +
                 L"\r\nPreRelease= " + FlagText(info.PreRelease) + L"\r\nSpecialBuild= " + FlagText(info.SpecialBuild) +
                 L"\r\nPrivateBuild= " + FlagText(info.PrivateBuild) + L"\r\nPatched= " + FlagText(info.Patched) +
                 L"\r\nInfoInferred= " + FlagText(info.InfoInferred);
        break;
    }
    // An empty result is stored too, so a file without a product version is remembered as such.
    if (pKeyInfo == TFileInfoKey::fiProductVersion)
        ProductVersionCache().Add(path, result);
    return result;
}

TVersion TVersion::GetFileVersion(std::wstring_view pPath, bool pKeepLastAccessTime)
{
    return Parse(GetFileInfo(TFileInfoKey::fiFileVersion, pPath, pKeepLastAccessTime));
}

double TVersion::GetFileVersionFloat(std::wstring_view pFileName, bool pKeepLastAccessTime)
{
    const std::wstring text = GetFileInfo(TFileInfoKey::fiFileVersion, pFileName, pKeepLastAccessTime);
    const size_t first = text.find(L'.');
    const size_t second = first == std::wstring::npos ? std::wstring::npos : text.find(L'.', first + 1);
    const size_t third = text.find(L'.', second == std::wstring::npos ? 0 : second + 1);
    const std::shared_ptr<const TFormatSettings> settings = TFormatSettings::Current();
    std::wstring number;
    if (second != std::wstring::npos) {
        number = text.substr(0, second);
        // The dot is replaced by the separator of the same settings that TryStrToFloat uses below;
        // otherwise the number would not be read where the decimal separator is a comma.
        number[first] = settings->DecimalSeparator;
    }
    // With two parts the "revision" is the major alone: 2.5 gives 2.
    const size_t start = second == std::wstring::npos ? 0 : second + 1;
    if (third != std::wstring::npos && third > start)
        number += text.substr(start, third - start);
    // A text without a dot, an empty one included, leaves number empty and gives -1.
    return TryStrToFloat(number, *settings).value_or(-1);
}

bool TVersion::ResFileEqualsAppFileVersion(std::wstring_view pResFileExtension)
{
    const std::wstring program = TSystem::GetExecutingFile();
    // pResFileExtension is expected without its dot, which is added here.
    const std::wstring resFile = TPath::RemoveFileExtension(program, L".exe") + L"." + std::wstring(pResFileExtension);
    return GetFileVersion(resFile, false).Equal(GetFileVersion(program, false));
}

std::wstring GetProgramFileVersion()
{
    // The empty path stands for the running program. The file is read at the first call only, and
    // the language makes threads that arrive during that reading wait for it.
    static const std::wstring version = TVersion::GetFileInfo(TFileInfoKey::fiFileVersion, {}, false);
    return version;
}

std::wstring GetProgramProductVersion()
{
    static const std::wstring version = TVersion::GetFileInfo(TFileInfoKey::fiProductVersion, {}, false);
    return version;
}

} // namespace zub
