#include "foundation/columns/ViewType.h"

#include "foundation/core/Exceptions.h"
#include "platform/runtime/TextCase.h"

#include <array>

namespace zub {

namespace {

/// Tags marked write-only are written into reports but not recognised when reading them.
enum class TTagUse : uint8_t { tuNone, tuReadWrite, tuWriteOnly };

struct TViewTypeText {
    std::wstring_view fShort, fLong, fTag;
    TTagUse fTagUse;
};

constexpr TTagUse cNo = TTagUse::tuNone, cRw = TTagUse::tuReadWrite, cWo = TTagUse::tuWriteOnly;

// Indexed by ordinal. An empty short caption marks a view type without a caption.
constexpr std::array<TViewTypeText, cViewTypeCount> cTexts{{
    {L"Name", L"Name", L"Name", cRw},
    {L"Full Path", L"Full Path", {}, cNo},
    {L"Size", L"Real Size", {}, cNo},
    {L"Allocated", L"Allocated Space", {}, cNo},
    {L"% of Parent", L"% of Parent", L"Percent", cRw},
    {L"Wasted", L"Wasted Space", {}, cNo},
    {L"Optical media size", L"Optical media size", {}, cNo},
    {L"Files", L"Files", {}, cNo},
    {L"Folders", L"Folders", {}, cNo},
    {L"Last Change", L"Last Change Date", {}, cNo},
    {L"Last Access", L"Last Access Date", {}, cNo},
    {L"Creation Date", L"Creation Date", {}, cNo},
    {L"Owner", L"Owner", L"Owner", cRw},
    {L"Attributes", L"Attributes", L"Attributes", cRw},
    {L"File Type", L"File Type", {}, cNo},
    {L"Extension", L"Extension", {}, cNo},
    {L"Path", L"Path (Without Name)", L"PathWithoutName", cRw},
    {L"Compr.", L"Compression Rate", L"CompressionRate", cRw},
    {L"Permissions", L"Permissions", L"Permissions", cRw},
    {L"Dir Level", L"Dir Level", L"DirLevel", cRw},
    {L"Avg. File Size", L"Avg. File Size", L"AverageFileSize", cRw},
    {L"File Version", L"File Version", {}, cNo},
    {L"Error", L"Error", L"ErrorMessage", cRw},
    {L"Annotation", L"Annotation", {}, cNo},
    {L"Title of Scan", L"Title of Scan", L"TitleOfScan", cRw},
    // The tag of the current date is spelt so in every report written so far.
    {L"Current Date", L"Current Date", L"CurrentData", cRw},
    {L"Hardlinks", L"Hardlinks", {}, cNo},
    {L"Alternate Data Streams", L"Alternate Data Streams", {}, cNo},
    {L"MD5 Checksum", L"MD5 Checksum", {}, cNo},
    {L"Full User Name", L"Full User Name", L"UserFullName", cRw},
    {L"User Comment", L"User Comment", L"UserComment", cRw},
    {L"Author", L"Author", {}, cNo},
    {L"Last Save Date", L"Last Save Date", {}, cNo},
    {L"Growth", L"Growth", L"SizeChange", cWo},
    {L"% Growth", L"% Growth", L"SizeChangePercent", cWo},
    {L"Growth last Week", L"Growth last Week", {}, cNo},
    {L"Growth last Month", L"Growth last Month", {}, cNo},
    {L"Path Length", L"Path Length", L"PathLength", cRw},
    {L"SHA256 Checksum", L"SHA256 Checksum", {}, cNo},
    {L"Inherited Permissions", L"Inherited Permissions", L"InheritPermissions", cRw},
    {L"Own Permissions", L"Own Permissions", L"OwnPermissions", cRw},
    {L"Link Target", L"Link Target", L"LinkTarget", cRw},
    {L"Files Increase", L"Files Increase", {}, cNo},
    {L"File Reference Number", L"File Reference Number", {}, cNo},
    {{}, {}, {}, cNo},
    {{}, {}, {}, cNo},
    {{}, {}, {}, cNo},
    {L"Cost", L"Cost", {}, cNo},
    {L"Description", L"Description", L"Description", cWo},
}};

// The order in which a tag is looked up; the first match wins.
constexpr TViewType cTagLookupOrder[] = {
    TViewType::vt_Name,
    TViewType::vt_Owner,
    TViewType::vt_DirLevel,
    TViewType::vt_AverageFileSize,
    TViewType::vt_Attributes,
    TViewType::vt_Permissions,
    TViewType::vt_CompressionRate,
    TViewType::vt_Error,
    TViewType::vt_UserFullName,
    TViewType::vt_UserComment,
    TViewType::vt_InheritPermissions,
    TViewType::vt_OwnPermissions,
    TViewType::vt_PathLength,
    TViewType::vt_LinkTarget,
    TViewType::vt_TitleOfScan,
    TViewType::vt_CurrentDate,
    TViewType::vt_PathWithoutName,
    TViewType::vt_Percent,
};

const TViewTypeText& TextOf(TViewType pViewType)
{
    const auto ordinal = static_cast<size_t>(pViewType);
    if (ordinal >= cTexts.size())
        throw EUnknownEnumException::CreateForValue(pViewType);
    return cTexts[ordinal];
}

constexpr TViewTypes cDateViewTypes{TViewType::vt_LastChange, TViewType::vt_LastAccess, TViewType::vt_CreationDate,
                                    TViewType::vt_CurrentDate, TViewType::vt_OfficeLastSaveDate};
constexpr TViewTypes cPercentViewTypes{TViewType::vt_Percent, TViewType::vt_CompressionRate,
                                       TViewType::vt_SizeChangePercent};
constexpr TViewTypes cSizeViewTypes{TViewType::vt_Size,
                                    TViewType::vt_Alloc,
                                    TViewType::vt_Wasted,
                                    TViewType::vt_CDSize,
                                    TViewType::vt_AverageFileSize,
                                    TViewType::vt_ADS,
                                    TViewType::vt_SizeChange,
                                    TViewType::vt_SizeChangeLastWeek,
                                    TViewType::vt_SizeChangeLastMonth};
constexpr TViewTypes cTextViewTypes{TViewType::vt_Name,
                                    TViewType::vt_FullPath,
                                    TViewType::vt_Owner,
                                    TViewType::vt_Attributes,
                                    TViewType::vt_FileType,
                                    TViewType::vt_Extension,
                                    TViewType::vt_PathWithoutName,
                                    TViewType::vt_Permissions,
                                    TViewType::vt_Version,
                                    TViewType::vt_Error,
                                    TViewType::vt_Annotation,
                                    TViewType::vt_TitleOfScan,
                                    TViewType::vt_MD5,
                                    TViewType::vt_OfficeAuthor,
                                    TViewType::vt_SHA256,
                                    TViewType::vt_InheritPermissions,
                                    TViewType::vt_OwnPermissions,
                                    TViewType::vt_LinkTarget};

} // namespace

std::wstring_view GetViewTypeCaption(TViewType pViewType, bool pLong)
{
    const TViewTypeText& text = TextOf(pViewType);
    if (text.fShort.empty())
        throw EUnknownEnumException::CreateForValue(pViewType);
    return pLong ? text.fLong : text.fShort;
}

bool IsDateViewType(TViewType pViewType) noexcept
{
    return cDateViewTypes.Contains(pViewType);
}

bool IsPercentViewType(TViewType pViewType) noexcept
{
    return cPercentViewTypes.Contains(pViewType);
}

bool IsSizeViewType(TViewType pViewType) noexcept
{
    return cSizeViewTypes.Contains(pViewType);
}

bool IsTextViewType(TViewType pViewType) noexcept
{
    return cTextViewTypes.Contains(pViewType);
}

std::wstring_view ViewTypeToXMLTagName(TViewType pViewType)
{
    const TViewTypeText& text = TextOf(pViewType);
    if (text.fTagUse == TTagUse::tuNone)
        throw EUnknownEnumException::CreateForValue(pViewType);
    return text.fTag;
}

bool GetViewTypeByXMLTagName(std::wstring_view pTagName, TViewType& pViewType) noexcept
{
    for (const TViewType viewType : cTagLookupOrder)
        if (SameText(pTagName, cTexts[static_cast<size_t>(viewType)].fTag)) {
            pViewType = viewType;
            return true;
        }
    pViewType = TViewType::vt_Name;
    return false;
}

} // namespace zub
