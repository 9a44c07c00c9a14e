#include "enumerators/FileInformationColumns.h"

#include "enumerators/ColumnShell.h"
#include "enumerators/FileSystemShell.h"
#include "enumerators/OfficeDocumentProperties.h"
#include "foundation/core/Exceptions.h"
#include "foundation/core/OsFlags.h"
#include "foundation/drives/Hashes.h"
#include "foundation/drives/Version.h"
#include "foundation/files/FileLinks.h"
#include "foundation/files/Files.h"
#include "foundation/messages/CommonMessageManager.h"
#include "foundation/text/Attributes.h"
#include "foundation/text/DateUtils.h"
#include "foundation/text/Mask.h"
#include "foundation/text/Path.h"
#include "shell/ShellApi.h"
#include "system/ObjectSecurity.h"
#include "system/SID2Username.h"
#include "system/Security.h"
#include "system/User.h"

#include <cmath>

namespace zub {

namespace {

constexpr std::wstring_view cNoMatchingPid = L"ViewTypeToColumnID(): There is no matching PID for the passed TViewType";
constexpr std::wstring_view cTranslatedSid = L"Translated SID";
constexpr std::wstring_view cOfficeMasks =
    L"*.123;*.book;*.dic;*.doc;*.docx;*.dot;*.dot?;*.fm;*.frx;*.lex;*.lwp;*.mde;*.mdt;*.mpp;*.mwp;*.nk2;*.odp;*.odt;"
    L"*.odm;*.one*;*.pdf;*.pip;*.pot;*.potx;*.pps;*.ppt;*.ppt?;*.pwi;*.pub;*.rtf;*.sam;*.thmx;*.vdx;*.vsd;*.vss;"
    L"*.wk?;*.xla;*.xlam;*.xlk;*.xls;*.xls?;*.xlt;*.xlt?";

constexpr GUID cFmtIdStorage = {0xB725F130, 0x47EF, 0x101A, {0xA5, 0xF1, 0x02, 0x60, 0x8C, 0x9E, 0xEB, 0xAC}};
constexpr GUID cFmtIdOwner = {0x9B174B34, 0x40FF, 0x11D2, {0xA2, 0x7E, 0x00, 0xC0, 0x4F, 0xC3, 0x08, 0x71}};
constexpr GUID cFmtIdVersion = {0x0CEF7D53, 0xFA64, 0x11D1, {0xA2, 0x03, 0x00, 0x00, 0xF8, 0x1F, 0xED, 0xEE}};

struct TShellColumn {
    TViewType ViewType;
    SHCOLUMNID Key;
};
const TShellColumn cShellColumns[] = {
    {TViewType::vt_Name, {cFmtIdStorage, 10}},
    {TViewType::vt_Size, {cFmtIdStorage, 12}},
    {TViewType::vt_Alloc, {cFmtIdStorage, 18}},
    {TViewType::vt_LastChange, {cFmtIdStorage, 14}},
    {TViewType::vt_LastAccess, {cFmtIdStorage, 16}},
    {TViewType::vt_CreationDate, {cFmtIdStorage, 15}},
    {TViewType::vt_Owner, {cFmtIdOwner, 4}},
    {TViewType::vt_Attributes, {cFmtIdStorage, 13}},
    {TViewType::vt_FileType, {cFmtIdStorage, 4}},
    {TViewType::vt_OfficeAuthor, {cFmtIdSummaryInformation, cPidAuthor}},
    {TViewType::vt_OfficeLastSaveDate, {cFmtIdSummaryInformation, cPidLastSaveTime}},
};

/// Comment, title, then file description: the first that the item has describes it.
const PROPERTYKEY cDescriptionKeys[] = {
    {cFmtIdSummaryInformation, 6},
    {cFmtIdSummaryInformation, 2},
    {cFmtIdVersion, 3},
};

TColumnValue ReadThroughShell(std::wstring_view pPath, TViewType pViewType)
{
    const SHCOLUMNID key = ViewTypeToColumnID(pViewType);
    HRESULT result = S_OK;
    TColumnValue value = ColumnShell().GetDetailsEx(pPath, key, result);
    if (FAILED(result))
        TCommonMessageManager::Write(L"GetDetailsEx: " + GetSystemErrorText(static_cast<DWORD>(result)),
                                     TMessageLevel::mlDebug, L"FileInformationColumns");
    return value;
}

bool MatchesOfficeMasks(std::wstring_view pName)
{
    const std::wstring name(pName);
    if (const auto match = ShellEntryPoints().PathMatchSpecExW)
        return match(name.c_str(), std::wstring(cOfficeMasks).c_str(), PMSF_MULTIPLE) == S_OK;
    return TMask(cOfficeMasks).Matches(pName);
}

TColumnValue OfficeValue(std::wstring_view pPath, TViewType pViewType)
{
    if (IsVistaOrHigher()) {
        if (!MatchesOfficeMasks(TPath::ExtractFileName(pPath)))
            return std::wstring();
        return ReadThroughShell(pPath, pViewType);
    }
    if (pViewType == TViewType::vt_OfficeAuthor)
        return TOfficeDocumentProperties::ReadDocumentProperty(pPath, cFmtIdSummaryInformation, cPidAuthor);
    const TZubFileTime saved = TOfficeDocumentProperties::ReadDocumentLastSaveTime(pPath);
    if (saved == TZubFileTime())
        return {};
    const auto date = FileTimeToDateTime(saved);
    return date ? TColumnValue(TColumnDate{*date}) : TColumnValue();
}

TColumnValue DescriptionValue(std::wstring_view pPath)
{
    for (const PROPERTYKEY& key : cDescriptionKeys)
        if (TColumnValue value = ColumnShell().GetItemString(pPath, key); !IsNull(value))
            return value;
    // A recycle-bin folder of a user is named after the user's SID.
    const std::wstring name = TPath::ExtractFileName(pPath);
    TLocalSid sid;
    if (name.starts_with(L"S-1") && StringToSid(sid, name))
        return std::wstring(cTranslatedSid) + L": " + SidToUserName(SidOf(sid));
    return {};
}

TColumnValue CompressionRate(std::wstring_view pPath)
{
    const int64_t onDisk = GetCompressedFileSizeLong(pPath, false);
    const int64_t size = GetFileSizeLong(pPath);
    if (onDisk < 1 || size <= 0)
        return int64_t{0};
    // The default rounding mode takes halves to the even neighbour.
    return static_cast<int64_t>(
        std::nearbyint(100.0 - static_cast<double>(onDisk) / static_cast<double>(size) * 100.0));
}

TColumnValue FullPath(std::wstring_view pPath)
{
    if (!TPath::IsRelative(pPath))
        return std::wstring(pPath);
    const std::wstring path(pPath);
    const DWORD length = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (length == 0)
        return path;
    std::wstring full(length, L'\0');
    full.resize(GetFullPathNameW(path.c_str(), length, full.data(), nullptr));
    return full;
}

TColumnValue ComputeValue(std::wstring_view pPath, TViewType pViewType)
{
    using enum TViewType;
    switch (pViewType) {
    case vt_Name:
        return TPath::ExtractFileName(pPath);
    case vt_FullPath:
        return FullPath(pPath);
    case vt_CDSize: {
        const int64_t size = GetFileSizeLong(pPath);
        return size % 2048 == 0 ? size : (size / 2048 + 1) * 2048;
    }
    case vt_Files:
        return int64_t{1};
    case vt_Owner:
        return GetFileOwnerName(pPath);
    case vt_FileType:
        return FileSystemShell().GetFileType(TPath::ExtractFileExt(pPath));
    case vt_Extension:
        return TPath::ExtractFileExt(pPath);
    case vt_PathWithoutName: {
        const std::wstring folder = TPath::ExtractDirectory(pPath);
        return folder.empty() ? folder : TPath::IncludeTrailingPathDelimiter(folder);
    }
    case vt_CompressionRate:
        return CompressionRate(pPath);
    case vt_Permissions:
        return TFileSecurity::GetPermissions(pPath, TAclInheritance::aiAll, {});
    case vt_InheritPermissions:
        return TFileSecurity::GetPermissions(pPath, TAclInheritance::aiInheritedOnly, {});
    case vt_OwnPermissions:
        return TFileSecurity::GetPermissions(pPath, TAclInheritance::aiNonInheritedOnly, {});
    case vt_DirLevel:
        return int64_t{TPath::GetDepth(pPath, true)};
    case vt_AverageFileSize: {
        const TColumnValue size = GetColumnValue(pPath, vt_Size);
        if (const auto* number = std::get_if<int64_t>(&size))
            return static_cast<double>(*number);
        if (const auto* number = std::get_if<uint64_t>(&size))
            return static_cast<double>(*number);
        return {};
    }
    case vt_Version:
        return TVersion::GetFileInfo(TFileInfoKey::fiProductVersion, pPath, false);
    case vt_Hardlinks: {
        const int links = GetHardLinkCount(pPath, -1);
        return links < 0 ? TColumnValue() : TColumnValue(int64_t{links});
    }
    case vt_ADS:
        return GetAlternateStreamsSize(pPath);
    case vt_MD5:
        return TMD5::Calculate(pPath, true);
    case vt_SHA256:
        return TSHA256::Calculate(pPath, true);
    case vt_UserFullName:
        return TUser::GetUserFullName(GetFileOwnerName(pPath));
    case vt_UserComment:
        return TUser::GetUserComment(GetFileOwnerName(pPath));
    case vt_OfficeAuthor:
    case vt_OfficeLastSaveDate:
        return OfficeValue(pPath, pViewType);
    case vt_PathLength:
        return static_cast<int64_t>(pPath.size());
    case vt_LinkTarget:
        return GetReparsePointTarget(pPath, false);
    case vt_FRN:
        return static_cast<uint64_t>(GetFileReferenceNumber(pPath));
    case vt_Description:
        return DescriptionValue(pPath);
    default:
        return ReadThroughShell(pPath, pViewType);
    }
}

} // namespace

SHCOLUMNID ViewTypeToColumnID(TViewType pViewType)
{
    for (const auto& column : cShellColumns)
        if (column.ViewType == pViewType)
            return column.Key;
    throw EInvalidArgumentValue(L"pViewType", EnumName(pViewType), cNoMatchingPid);
}

TColumnValue GetColumnValue(std::wstring_view pPath, TViewType pViewType)
{
    TColumnValue value = ComputeValue(pPath, pViewType);
    if (IsDateViewType(pViewType))
        if (auto* date = std::get_if<TColumnDate>(&value))
            date->Value = TDateUtils::UTCToLocal(date->Value);
    return value;
}

std::wstring GetColumnText(std::wstring_view pPath, TViewType pViewType)
{
    const TColumnValue value = GetColumnValue(pPath, pViewType);
    if (pViewType == TViewType::vt_Attributes) {
        if (const auto* number = std::get_if<int64_t>(&value))
            return AttributesToString(static_cast<TAttributes>(*number));
        if (const auto* number = std::get_if<uint64_t>(&value))
            return AttributesToString(static_cast<TAttributes>(*number));
    }
    return ColumnValueText(value);
}

} // namespace zub
