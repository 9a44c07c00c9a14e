/*
 * Keeps a record of one object's properties and presents them as column texts, numbers, sort
 * results and a hint. The record is copied from another one or from the current object of an
 * enumerator, which must have been stepped with Next. Folder, name and full path are worked out
 * from one another when asked for and then stored, so a change to one must clear what depends on
 * it. Compare and GetLongHint build on the formatting methods, and HasSubFolders goes back to the
 * enumerator factory.
 */
#include "enumerators/HierarchicalObject.h"

#include "enumerators/FileSystemShell.h"
#include "enumerators/HierarchicalEnumeratorFactory.h"
#include "foundation/text/Path.h"
#include "foundation/text/PathTests.h"
#include "platform/runtime/TextCase.h"
#include "platform/runtime/TypeText.h"
#include "shell/ShellApi.h"

#include <cwctype>

namespace zub {

namespace {

constexpr std::wstring_view cFolderTypeText = L"Folder";
constexpr int cHintWidth = 30;
// Three blanks in a row inside a value mark the places where FormatHintLine starts a new line.
constexpr std::wstring_view cHintSeparator = L"   ";
constexpr std::wstring_view cLineBreak = L"\r\n";

// Shared by all objects and read at each formatting, so a change shows the next time a date is
// asked for.
TDateFormat gResultDateFormat = TDateFormat::dfDate;
// Null means padding by character count.
THintPadder gHintPadder = nullptr;

std::wstring PadByCharacters(std::wstring_view pText, int pSpaces)
{
    std::wstring result(pText);
    // A text that is already wide enough is returned whole, not cut. The test also guards the
    // unsigned subtraction, which would wrap round to a huge count for a longer text.
    if (result.size() < static_cast<size_t>(pSpaces))
        result.append(pSpaces - result.size(), L' ');
    return result;
}

std::wstring PadToHint(std::wstring_view pText)
{
    return (gHintPadder ? gHintPadder : PadByCharacters)(pText, cHintWidth);
}

int Sign(double pValue) noexcept
{
    return pValue < 0 ? -1 : (pValue > 0 ? 1 : 0);
}

TZubFileTime DateOf(IHierarchicalObject& pObject, TViewType pViewType)
{
    switch (pViewType) {
    case TViewType::vt_LastChange:
        return pObject.GetLastChangeDate();
    case TViewType::vt_LastAccess:
        return pObject.GetLastAccessDate();
    // Also reached by any view type that is no date, so callers must pass one of the three date
    // columns.
    default:
        return pObject.GetCreationDate();
    }
}

} // namespace

TDateFormat ResultDateFormat() noexcept
{
    return gResultDateFormat;
}

void SetResultDateFormat(TDateFormat pDateFormat) noexcept
{
    gResultDateFormat = pDateFormat;
}

void SetHintPadder(THintPadder pPadder) noexcept
{
    gHintPadder = pPadder;
}

TBaseHierarchicalObjectData::TBaseHierarchicalObjectData() noexcept = default;

TBaseHierarchicalObjectData::TBaseHierarchicalObjectData(const TBaseHierarchicalObjectData& pSource)
    : IHierarchicalObject()
{
    Assign(pSource);
}

TBaseHierarchicalObjectData::TBaseHierarchicalObjectData(IHierarchicalEnumerator& pEnumerator)
{
    AssignFromEnumerator(pEnumerator);
}

void TBaseHierarchicalObjectData::Assign(const TBaseHierarchicalObjectData& pSource)
{
    if (&pSource == this)
        return;
    fAttributes = pSource.fAttributes;
    fCreationDate = pSource.fCreationDate;
    fName = pSource.fName;
    fPath = pSource.fPath;
    fFullPath = pSource.fFullPath;
    fLastAccessDate = pSource.fLastAccessDate;
    fLastChangeDate = pSource.fLastChangeDate;
    fImageIndex = pSource.fImageIndex;
    fOwner = pSource.fOwner;
    fSize = pSource.fSize;
    fSizeOnDisk = pSource.fSizeOnDisk;
}

// Replaces the values with those of the enumerator's current object; the enumerator is not
// stepped.
void TBaseHierarchicalObjectData::AssignFromEnumerator(IHierarchicalEnumerator& pEnumerator)
{
    fPath = pEnumerator.GetEnumeratedPath();
    fAttributes = pEnumerator.GetAttributes();
    fCreationDate = pEnumerator.CreationDate();
    fLastAccessDate = pEnumerator.LastAccessDate();
    fLastChangeDate = pEnumerator.LastChangeDate();
    // The display name may differ from the object name, so the name column and the sort by name
    // follow what the enumerator wants shown.
    fName = pEnumerator.GetDisplayName();
    // Cleared and not read here, so that a reused record does not show the previous object's
    // owner.
    fOwner.Clear();
    fSize = pEnumerator.GetPlainSize();
    // The enumerator's own full path: for one standing on a single file, its folder is the file itself, and
    // combining it with the name would double the name.
    fFullPath = pEnumerator.GetFullPath();
    // Such an enumerator's folder is the file itself; the object's folder is the one the file is in.
    if (!fFullPath.Empty() && SameText(TPath::ExcludeTrailingPathDelimiter(fPath.Get()), fFullPath.Get()))
        fPath = TPath::IncludeTrailingPathDelimiter(TPath::ExtractDirectory(fFullPath.Get()));
    // An icon index that is already known is kept; Clear sets it back to -1, after which it is
    // read again. An enumerator without icons leaves it at -1.
    if (fImageIndex == -1)
        if (auto* visual = dynamic_cast<IHierarchicalEnumeratorVisual*>(&pEnumerator))
            fImageIndex = visual->GetImageIndex();
}

bool TBaseHierarchicalObjectData::Equals(TBaseHierarchicalObjectData& pFileData)
{
    // Asking for the full paths may fill in the stored paths of both objects, which is why the
    // argument is not const.
    return SamePath(GetFullPath(), pFileData.GetFullPath());
}

void TBaseHierarchicalObjectData::Invalidate()
{
    GetMetaDataCache().Invalidate();
}

std::wstring TBaseHierarchicalObjectData::GetPath()
{
    // Reads the full path only when that is set, while GetFullPath comes here only when it is not.
    // These opposite conditions keep the two methods from calling each other without end.
    if (fPath.Empty() && !fFullPath.Empty())
        fPath = TPath::GetParentFolder(GetFullPath());
    return fPath;
}

void TBaseHierarchicalObjectData::Clear()
{
    fCreationDate = {};
    fLastAccessDate = {};
    fLastChangeDate = {};
    fImageIndex = -1;
    fSize = -1;
    fAttributes = 0;
    fPath.Clear();
    fFullPath.Clear();
    fName.clear();
    fOwner.Clear();
    fIsValid.reset();
    fSizeOnDisk = cSizeOnDiskUnknown;
}

std::wstring TBaseHierarchicalObjectData::GetName()
{
    // Derived from the full path at the first request and then stored.
    if (fName.empty() && !fFullPath.Empty())
        fName = TPath::ExtractFileName(fFullPath.Get());
    return fName;
}

void TBaseHierarchicalObjectData::SetName(std::wstring_view pValue)
{
    // The folder may not be derived yet; once the full path is gone, nothing would be left to derive it from.
    GetPath();
    // Makes the next GetFullPath combine folder and new name: "C:\a\old.txt" set to "new.txt"
    // becomes "C:\a\new.txt". Only this record changes, not the object on disk.
    fFullPath.Clear();
    fName = pValue;
}

int64_t TBaseHierarchicalObjectData::GetSizeOnDisk()
{
    // Both special values mean that there is no allocation size to show, and the length takes its
    // place. A stored 0 is a real answer and is returned.
    if (fSizeOnDisk != cSizeOnDiskUnknown && fSizeOnDisk != -1)
        return fSizeOnDisk;
    return GetSize();
}

std::wstring TBaseHierarchicalObjectData::GetFullPath()
{
    if (fFullPath.Empty()) {
        const std::wstring path = GetPath();
        // Without a folder the full path stays empty even when a name is set, so a later call
        // tries again. The name is used as stored, because with no full path there is nothing to
        // derive it from.
        if (!path.empty())
            fFullPath = TPath::Combine(path, fName);
    }
    return fFullPath;
}

int TBaseHierarchicalObjectData::Compare(IHierarchicalObject& pHierarchicalObject, TViewType pCompareType)
{
    switch (pCompareType) {
    case TViewType::vt_Name: {
        const bool thisIsFolder = GetHierarchicalObjectType() == THierachicalObjectType::htFolder;
        const bool otherIsFolder = pHierarchicalObject.GetHierarchicalObjectType() == THierachicalObjectType::htFolder;
        // Folders come before files whatever their names; a caller that reverses the result for a
        // descending sort gets the folders last.
        if (thisIsFolder != otherIsFolder)
            return thisIsFolder ? -1 : 1;
        return CompareLogical(GetFormattedString(TViewType::vt_Name),
                              pHierarchicalObject.GetFormattedString(TViewType::vt_Name));
    }
    case TViewType::vt_Size:
    case TViewType::vt_Alloc:
        // The plain format on both sides keeps the chosen display unit out of the sort. Only the
        // sign is returned, because a difference of 3,000,000,000 would not fit an int.
        return Sign(GetFormattedValue(pCompareType, TSizeFormat::Plain()) -
                    pHierarchicalObject.GetFormattedValue(pCompareType, TSizeFormat::Plain()));
    case TViewType::vt_LastChange:
    case TViewType::vt_LastAccess:
    case TViewType::vt_CreationDate: {
        // Compares the times themselves and not their texts, so two changes on the same day still
        // sort by the hour when only dates are shown.
        const FILETIME mine = DateOf(*this, pCompareType), theirs = DateOf(pHierarchicalObject, pCompareType);
        return CompareFileTime(&mine, &theirs);
    }
    case TViewType::vt_FileType:
        // Sorts by extension and not by the text shown, which spares a shell lookup for each
        // comparison.
        return CompareLogical(GetFormattedString(TViewType::vt_Extension),
                              pHierarchicalObject.GetFormattedString(TViewType::vt_Extension));
    default:
        return CompareLogical(GetFormattedString(pCompareType), pHierarchicalObject.GetFormattedString(pCompareType));
    }
}

std::wstring TBaseHierarchicalObjectData::GetFormattedString(TViewType pViewType)
{
    switch (pViewType) {
    case TViewType::vt_Name:
        return GetName();
    case TViewType::vt_FullPath:
        return GetFullPath();
    case TViewType::vt_Size:
        return FormatByteSize(GetSize());
    case TViewType::vt_Alloc:
        return FormatByteSize(GetSizeOnDisk());
    case TViewType::vt_LastChange:
    case TViewType::vt_LastAccess:
    case TViewType::vt_CreationDate:
        return DateOf(*this, pViewType).ToString(ResultDateFormat());
    case TViewType::vt_Owner:
        return GetOwner();
    case TViewType::vt_Attributes:
        return AttributesToString(GetAttributes());
    case TViewType::vt_FileType: {
        // Answered before the extension is looked at, or a folder named "v1.2" would be shown as a
        // file of type ".2".
        if (GetHierarchicalObjectType() == THierachicalObjectType::htFolder)
            return std::wstring(cFolderTypeText);
        const std::wstring extension = TPath::ExtractFileExt(GetName());
        // Gives ".txt (Text Document)", for example. The type name comes from the installed shell
        // service, so a test can supply its own.
        return extension + L" (" + FileSystemShell().GetFileType(extension) + L")";
    }
    case TViewType::vt_Extension:
        return TPath::ExtractFileExt(GetName());
    case TViewType::vt_PathWithoutName:
        return GetPath();
    case TViewType::vt_DirLevel:
        return std::to_wstring(TPath::GetDepth(GetFullPath(), true));
    case TViewType::vt_PathLength:
        // Counts UTF-16 units, so a character outside the basic plane adds 2.
        return std::to_wstring(GetFullPath().size());
    default:
        return {};
    }
}

std::wstring TBaseHierarchicalObjectData::GetFormattedString(TViewType pViewType, const TSizeFormat& pSizeFormat,
                                                             int64_t)
{
    // A negative size leaves the column blank unless the object is valid.
    if (pViewType == TViewType::vt_Size)
        return GetSize() >= 0 || GetIsValid() ? pSizeFormat.Format(GetSize()) : std::wstring();
    if (pViewType == TViewType::vt_Alloc)
        return pSizeFormat.Format(GetSizeOnDisk());
    return GetFormattedString(pViewType);
}

double TBaseHierarchicalObjectData::GetFormattedValue(TViewType pViewType, const TSizeFormat& pSizeFormat)
{
    double value = 0;
    // The unit is dropped here, so a caller that compares two results needs a format that gives
    // both in the same unit.
    GetFormattedValue(pViewType, pSizeFormat, value);
    return value;
}

TSizeUnit TBaseHierarchicalObjectData::GetFormattedValue(TViewType pViewType, const TSizeFormat& pSizeFormat,
                                                         double& pValue)
{
    // Columns that are not sizes return the format's unit unchanged, where it has no meaning.
    TSizeUnit unit = pSizeFormat.SizeUnit;
    switch (pViewType) {
    case TViewType::vt_Size:
        pValue = pSizeFormat.FormatValue(GetSize(), unit);
        break;
    case TViewType::vt_Alloc:
        pValue = pSizeFormat.FormatValue(GetSizeOnDisk(), unit);
        break;
    case TViewType::vt_LastChange:
    case TViewType::vt_LastAccess:
    case TViewType::vt_CreationDate:
        pValue = DateOf(*this, pViewType).ToLocalDateTime();
        break;
    case TViewType::vt_Attributes:
        pValue = GetAttributes();
        break;
    case TViewType::vt_DirLevel:
        pValue = TPath::GetDepth(GetFullPath(), true);
        break;
    case TViewType::vt_PathLength:
        pValue = static_cast<double>(GetFullPath().size());
        break;
    default:
        // Text columns give 0, which the caller cannot tell from a real zero.
        pValue = 0;
        break;
    }
    return unit;
}

std::wstring TBaseHierarchicalObjectData::GetLongHint()
{
    std::wstring hint;
    for (const TViewType viewType : cHintColumns)
        hint += FormatHintLine(GetViewTypeCaption(viewType, false), GetFormattedString(viewType));
    // FormatHintLine ends its result with a line break on each of its paths, so the last one is
    // surplus. The size test covers an empty hint, where the subtraction would wrap round.
    if (hint.size() >= cLineBreak.size())
        hint.resize(hint.size() - cLineBreak.size());
    return hint;
}

// With padding by characters, caption "Type" and value "A   B" give two lines: "Type :" filled to
// 30 characters and followed by "A", then 30 blanks followed by "B".
std::wstring TBaseHierarchicalObjectData::FormatHintLine(std::wstring_view pCaption, std::wstring_view pValue)
{
    const std::wstring caption = std::wstring(pCaption) + L" :";
    if (pValue.find(cHintSeparator) != std::wstring_view::npos) {
        std::wstring result;
        bool first = true;
        size_t start = 0;
        // The start equals the length when the value ends with a separator; substr still accepts
        // that position, and the empty part is dropped below.
        while (start <= pValue.size()) {
            const size_t end = pValue.find(cHintSeparator, start);
            const auto part =
                type_text::TrimWhiteSpace(pValue.substr(start, end == std::wstring_view::npos ? end : end - start));
            // Longer runs of blanks produce empty parts, which are skipped. The first part is
            // written even when empty, since it carries the caption.
            if (!part.empty() || first) {
                result += PadToHint(first ? std::wstring_view(caption) : std::wstring_view());
                result += part;
                result += cLineBreak;
                first = false;
            }
            if (end == std::wstring_view::npos)
                break;
            start = end + cHintSeparator.size();
        }
        return result;
    }
    if (!pValue.empty())
        return PadToHint(caption) + std::wstring(pValue) + std::wstring(cLineBreak);
    // An empty value leaves the bare caption, without colon or padding.
    return std::wstring(pCaption) + std::wstring(cLineBreak);
}

THierachicalObjectType TBaseHierarchicalObjectData::GetHierarchicalObjectType()
{
    return (GetAttributes() & FILE_ATTRIBUTE_DIRECTORY) != 0 ? THierachicalObjectType::htFolder
                                                             : THierachicalObjectType::htFile;
}

bool TBaseHierarchicalObjectData::IsRoot()
{
    // True when the name is the whole path, as for a drive shown as "C:\" whose full path is also
    // "C:\".
    return SameText(GetName(), GetFullPath());
}

bool TBaseHierarchicalObjectData::HasSubFolders()
{
    if (GetHierarchicalObjectType() != THierachicalObjectType::htFolder)
        return false;
    // Opens a new walk at each call, which may touch the disk or the network, so the answer is
    // current but not free.
    const auto enumerator = GetHierarchicalEnumerator({});
    if (!enumerator)
        return false;
    // Stops at the first folder; a link to a folder counts as one too, since links are not tested.
    while (enumerator->Next())
        if (enumerator->IsFolder())
            return true;
    return false;
}

IHierarchicalEnumeratorRef
TBaseHierarchicalObjectData::GetHierarchicalEnumerator(THierarchicalEnumeratorFlags pAdditionalOptions)
{
    // The 0 states that the cluster size is not known. The path goes through the factory's rules,
    // so a registered kind may answer it in place of the default enumerator.
    return THierarchicalEnumeratorFactory::CreateForPath(GetFullPath(),
                                                         THierarchicalEnumeratorOptions::Create(pAdditionalOptions, 0));
}

} // namespace zub
