/*
 * Keeps totals of size, allocated space and file count, and in TSizeData also wasted space, CD
 * blocks, folders, compression bits and hard links. The totals are filled from a record set or
 * another size object, then added, subtracted or scaled, and finally turned into numbers, texts or
 * XML. GetPlainValue turns a view type into an unscaled number, and much of the formatting and
 * comparing builds on it; the compression rate has no plain value and is computed apart. Record
 * fields are read by position from a start index, in the order size, allocated, files, wasted, CD
 * blocks, hard links.
 */
#include "foundation/columns/SizeData.h"

#include "foundation/columns/Texts.h"
#include "foundation/core/Convert.h"
#include "foundation/core/Exceptions.h"
#include "foundation/text/StringUtils.h"
#include "platform/runtime/DispatchObject.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/NumberText.h"

#include <algorithm>
#include <cmath>

namespace zub {

namespace {

using enum TViewType;

/// Reads the fields of the current record; the record set must be neither empty nor at either end.
class TRecordReader {
public:
    TRecordReader(const TDispatchObject& pRecordSet, int32_t pStartIndex)
        : fRecordSet(pRecordSet), fStartIndex(pStartIndex)
    {
    }
    bool HasRecord() const
    {
        // The object itself is tested before its properties are read. In an empty record set both
        // EOF and BOF are true, and either one means that there is no current record to read.
        return fRecordSet && !fRecordSet.Get(L"EOF").AsBoolean() && !fRecordSet.Get(L"BOF").AsBoolean();
    }
    TOleVariant Field(int32_t pOffset) const
    {
        // The offset is relative to the start index, so the same group of fields can sit anywhere
        // in a wider row: start index 4 and offset 2 read field 6.
        return fRecordSet.GetObject(L"Fields").GetObject(L"Item", {TOleVariant(fStartIndex + pOffset)}).Get(L"Value");
    }
    int64_t Int64(int32_t pOffset, int64_t pDefault) const { return TVariant::ToInt64(Field(pOffset), pDefault); }
    int32_t Int(int32_t pOffset, int32_t pDefault) const { return TVariant::ToInt(Field(pOffset), pDefault); }

private:
    // Held by reference, so a reader must not outlive the record set it was made from.
    const TDispatchObject& fRecordSet;
    int32_t fStartIndex;
};

// The product is formed as a double, which is exact for whole numbers up to 2^53. Halves go to the
// even neighbour: 5 x 0.5 gives 2 and 7 x 0.5 gives 4.
int64_t RoundedProduct(int64_t pValue, double pFactor)
{
    return RoundHalfEven(static_cast<double>(pValue) * pFactor);
}

// A NaN fails both comparisons and gives 0.
int Sign(double pValue)
{
    return pValue < 0 ? -1 : pValue > 0 ? 1 : 0;
}

// Gives an empty text when the shell function fails.
std::wstring ShortByteSize(int64_t pSize)
{
    wchar_t buffer[64] = {};
    if (!StrFormatByteSizeW(pSize, buffer, static_cast<UINT>(std::size(buffer))))
        return {};
    return buffer;
}

// GetFormattedString hands these to the size format as a whole, before its switch on the other
// view types.
constexpr TViewTypes cSizeTexts{vt_Size, vt_Alloc, vt_Wasted, vt_CDSize, vt_AverageFileSize};

} // namespace

TBasicSizeData::TBasicSizeData(int64_t pInitialValue)
{
    // While this constructor runs, a derived object does not exist yet, so the call names this
    // class's version. TSizeData resets its own fields in its own constructor.
    TBasicSizeData::Reset(pInitialValue);
}

TBasicSizeData::TBasicSizeData(const IBasicSizeData& pSizeData)
{
    TBasicSizeData::Assign(&pSizeData);
}

// Without a current record the old values stay; they are not set to zero.
void TBasicSizeData::Assign(const TDispatchObject& pRecordSet, int32_t pStartIndex)
{
    const TRecordReader record(pRecordSet, pStartIndex);
    if (!record.HasRecord())
        return;
    fSize = record.Int64(0, 0);
    fAllocated = record.Int64(1, 0);
    fFiles = record.Int(2, 0);
}

// An excluded view type keeps the value this object already has. A null source resets everything
// to 0, whatever is excluded.
void TBasicSizeData::Assign(const IBasicSizeData* pSizeData, TViewTypes pExcludeTypes)
{
    if (!pSizeData) {
        Reset(0);
        return;
    }
    if (!pExcludeTypes.Contains(vt_Size))
        fSize = pSizeData->GetSize();
    if (!pExcludeTypes.Contains(vt_Alloc))
        fAllocated = pSizeData->GetAllocated();
    if (!pExcludeTypes.Contains(vt_Files))
        fFiles = pSizeData->GetFiles();
}

void TBasicSizeData::Add(const TDispatchObject& pRecordSet, int32_t pStartIndex)
{
    const TRecordReader record(pRecordSet, pStartIndex);
    if (!record.HasRecord())
        return;
    fSize += record.Int64(0, 0);
    fAllocated += record.Int64(1, 0);
    fFiles += record.Int(2, 0);
}

// The optional columns have no effect here; TSizeData's version uses them to add attributes.
TXMLAttributeList TBasicSizeData::XMLAttributes(std::wstring_view pAttributeNameValue, TViewTypes) const
{
    TXMLAttributeList attributes;
    if (!pAttributeNameValue.empty())
        attributes.emplace_back(L"name", pAttributeNameValue);
    attributes.emplace_back(L"Size", std::to_wstring(fSize));
    attributes.emplace_back(L"Allocated", std::to_wstring(fAllocated));
    attributes.emplace_back(L"Files", std::to_wstring(fFiles));
    return attributes;
}

void TBasicSizeData::WriteToXMLFile(IXMLElementWriter& pXMLWriter, std::wstring_view pTagName,
                                    std::wstring_view pAttributeNameValue, TViewTypes pOptionalColumns) const
{
    pXMLWriter.AddElement(pTagName, XMLAttributes(pAttributeNameValue, pOptionalColumns));
}

void TBasicSizeData::WriteToXMLNode(const TDispatchObject& pParentNode) const
{
    // A DOM element has to be created by the document it will live in. The parent must therefore
    // be a node inside a document, since a document node has no ownerDocument.
    const TDispatchObject document = pParentNode.GetObject(L"ownerDocument");
    const TDispatchObject element(document.Call(L"createElement", {TOleVariant(L"SizeData")}).AsDispatch());
    element.Call(L"setAttribute", {TOleVariant(L"Size"), TOleVariant(fSize)});
    element.Call(L"setAttribute", {TOleVariant(L"Allocated"), TOleVariant(fAllocated)});
    element.Call(L"setAttribute", {TOleVariant(L"Files"), TOleVariant(fFiles)});
    pParentNode.Call(L"appendChild", {TOleVariant(element.Object())});
}

void TBasicSizeData::Reset(int64_t pResetValue)
{
    fSize = fAllocated = fFiles = pResetValue;
}

void TBasicSizeData::Multiply(int32_t pFactor)
{
    fSize *= pFactor;
    fAllocated *= pFactor;
    fFiles *= pFactor;
}

// Each field is rounded on its own, so scaling by a fraction and then by its inverse need not
// restore the old values: 5 files x 0.5 give 2, and 2 x 2 gives 4.
void TBasicSizeData::Multiply(double pFactor)
{
    fSize = RoundedProduct(fSize, pFactor);
    fAllocated = RoundedProduct(fAllocated, pFactor);
    fFiles = RoundedProduct(fFiles, pFactor);
}

bool TBasicSizeData::IsZero() const
{
    return fSize == 0 && fAllocated == 0 && fFiles == 0;
}

void TBasicSizeData::Add(const TBasicSizeData& pSizeData)
{
    fSize += pSizeData.fSize;
    fAllocated += pSizeData.fAllocated;
    fFiles += pSizeData.fFiles;
}

void TBasicSizeData::Sub(const TBasicSizeData& pSizeData)
{
    fSize -= pSizeData.fSize;
    fAllocated -= pSizeData.fAllocated;
    fFiles -= pSizeData.fFiles;
}

int64_t TBasicSizeData::GetPlainValue(TViewType pViewType) const
{
    switch (pViewType) {
    case vt_Size:
    // A share needs a total that is not known here, so the plain value of a percent column is the
    // size itself.
    case vt_Percent:
        return fSize;
    case vt_Alloc:
        return fAllocated;
    case vt_Wasted:
        // Allocated space can be smaller than the size, for example with compressed files, and the
        // result then stays at 0. Size 1000 with 4096 allocated gives 3096; size 10000 with 4096
        // allocated gives 0.
        return std::max<int64_t>(fAllocated - fSize, 0);
    // Ten files with 5000 bytes in total give 10240 + 5000 = 15240.
    case vt_CDSize:
        // Half a 2048-byte block per file, on average.
        return RoundHalfEven(static_cast<double>(fFiles) * 1024) + fSize;
    case vt_Files:
        return fFiles;
    case vt_Folders:
        // This class keeps no folder count; TSizeData does.
        return 0;
    case vt_AverageFileSize:
        // The test avoids a division by zero and also covers a count that Sub has made negative.
        return fFiles <= 0 ? 0 : RoundHalfEven(static_cast<double>(fSize) / static_cast<double>(fFiles));
    default:
        // vt_CompressionRate ends up here too, which is why formatting and comparing deal with it
        // before they ask for a plain value.
        throw EUnknownEnumException::CreateForValue(pViewType);
    }
}

// Percent and compression rate come back as fractions, not as values up to 100, and leave
// pUsedUnit as the caller passed it. Size columns are scaled by the format, which gets pUsedUnit
// to fill in; other columns set it to suDefault.
double TBasicSizeData::GetFormattedValue(TViewType pViewType, const TSizeFormat& pSizeFormat, TSizeUnit& pUsedUnit,
                                         TViewType pDefaultViewTypeForPercent, double pRelativeValueForPercent) const
{
    // The small addend keeps the division defined when the total is 0. A value of 50 against 200
    // gives about 0.25. A total of -1 stands for no total and makes the result negative for a
    // positive value.
    if (pViewType == vt_Percent) {
        double value =
            static_cast<double>(GetPlainValue(pDefaultViewTypeForPercent)) / (pRelativeValueForPercent + 0.0001);
        // Shares of wasted space and CD size are held between 0 and 1: 300 against 200 gives 1
        // instead of 1.5, and a missing total gives 0.
        if (pDefaultViewTypeForPercent == vt_Wasted || pDefaultViewTypeForPercent == vt_CDSize) {
            value = std::min(value, 1.0);
            if (value <= 0)
                value = 0;
        }
        return value;
    }
    // The rate is the part of the size that was saved: 2500 allocated for 10000 bytes gives 0.75.
    // Without a saving it is 0, and the test for a zero size protects the division.
    if (pViewType == vt_CompressionRate)
        return fAllocated < fSize && fSize != 0 ? 1 - static_cast<double>(fAllocated) / static_cast<double>(fSize) : 0;
    if (IsSizeViewType(pViewType))
        return pSizeFormat.FormatValue(GetPlainValue(pViewType), pUsedUnit);
    pUsedUnit = TSizeUnit::suDefault;
    return static_cast<double>(GetPlainValue(pViewType));
}

double TBasicSizeData::GetFormattedValue(TViewType pViewType, const TSizeFormat& pSizeFormat,
                                         TViewType pDefaultViewTypeForPercent) const
{
    TSizeUnit usedUnit = TSizeUnit::suDefault;
    // No total is passed on, so a percent column has no meaningful share in this overload.
    return GetFormattedValue(pViewType, pSizeFormat, usedUnit, pDefaultViewTypeForPercent, -1);
}

std::wstring TBasicSizeData::GetFormattedString(TViewType pViewType, const TSizeFormat& pSizeFormat,
                                                TViewType pDefaultViewTypeForPercent,
                                                double pRelativeValueForPercent) const
{
    if (cSizeTexts.Contains(pViewType))
        return pSizeFormat.Format(GetPlainValue(pViewType));
    TSizeUnit usedUnit = TSizeUnit::suDefault;
    switch (pViewType) {
    case vt_Percent:
    case vt_CompressionRate: {
        const double value =
            GetFormattedValue(pViewType, pSizeFormat, usedUnit, pDefaultViewTypeForPercent, pRelativeValueForPercent);
        // A fraction outside 0 to 1 gives an empty text. This hides the negative result of a
        // missing total and the huge one of a total of 0.
        if (value >= 0 && value <= 1)
            return FormatPercent(value * 100, static_cast<uint32_t>(std::max(pSizeFormat.Decimals, 0)),
                                 pSizeFormat.IncludeUnit);
        return {};
    }
    case vt_Files:
    case vt_Folders: {
        // The last two arguments matter for percent columns and have no influence on a count.
        const double count = GetFormattedValue(pViewType, pSizeFormat, usedUnit, vt_Size, -1);
        if (pSizeFormat.IncludeUnit == TIncludeUnit::iuAlways || pSizeFormat.IncludeUnit == TIncludeUnit::iuExtended)
            return zub::Format(L"%.0n %s", count, GetViewTypeCaption(pViewType, false));
        return zub::Format(L"%.0n ", count);
    }
    default:
        // The value is narrowed to 32 bits, so this branch is meant for counts and not for byte
        // sizes. A view type without a plain value raises an exception in GetPlainValue.
        return FormatNumber(static_cast<int32_t>(GetPlainValue(pViewType)), {});
    }
}

bool TBasicSizeData::Equals(const TBasicSizeData& pSizeData) const
{
    return fSize == pSizeData.fSize && fAllocated == pSizeData.fAllocated && fFiles == pSizeData.fFiles;
}

int TBasicSizeData::Compare(const TBasicSizeData& pSizeData, TViewType pCompareType) const
{
    if (pCompareType == vt_CompressionRate) {
        const TSizeFormat format = TSizeFormat::Default();
        TSizeUnit unit = TSizeUnit::suDefault;
        // The rates are fractions, so the sign of their difference is taken; converting a
        // difference such as 0.3 to int would give 0 and make the two look equal.
        return Sign(GetFormattedValue(vt_CompressionRate, format, unit, vt_Size, -1) -
                    pSizeData.GetFormattedValue(vt_CompressionRate, format, unit, vt_Size, -1));
    }
    // Against a common total the shares rank in the same order as the sizes, so the sizes are
    // compared.
    const TViewType viewType = pCompareType == vt_Percent ? vt_Size : pCompareType;
    const int64_t mine = GetPlainValue(viewType), theirs = pSizeData.GetPlainValue(viewType);
    // Comparing instead of subtracting avoids an overflow and a narrowing of the 64-bit
    // difference.
    return mine < theirs ? -1 : mine > theirs ? 1 : 0;
}

std::wstring TBasicSizeData::ToString() const
{
    return zub::Format(L"%s: %s    %s: %s    %s: %d", columns_text::cSize, ShortByteSize(fSize),
                       columns_text::cAllocated, ShortByteSize(fAllocated), columns_text::cFiles, fFiles);
}

// Rounds up to the next multiple of the cluster size: 5000 bytes in clusters of 4096 give (1 + 1)
// x 4096 = 8192, while 8192 and 0 stay as they are.
int64_t TBasicSizeData::ToWholeClusters(int64_t pSize, intptr_t pClusterSize) noexcept
{
    // The zero test has to come first, because a remainder by zero is undefined. A cluster size of
    // 0 returns the size unrounded.
    if (pClusterSize == 0 || pSize % pClusterSize == 0)
        return pSize;
    return (pSize / pClusterSize + 1) * pClusterSize;
}

std::wstring TBasicSizeData::FormatNumber(int32_t pNumber, std::wstring_view pUnitString)
{
    const std::wstring number = zub::Format(L"%.0n", static_cast<double>(pNumber));
    return pUnitString.empty() ? number : ConcatWithSeparator(number, pUnitString, L" ");
}

// Expects a value already multiplied by 100; the number of decimals is passed to the format
// through the asterisk.
std::wstring TBasicSizeData::FormatPercent(double pPercentValue, uint32_t pDecimals, TIncludeUnit pIncludeUnit)
{
    std::wstring text = zub::Format(L"%1.*n", static_cast<int32_t>(pDecimals), pPercentValue);
    if (pIncludeUnit != TIncludeUnit::iuNoUnit)
        text += columns_text::cPercent;
    return text;
}

std::wstring TBasicSizeData::GetUnitString(TSizeUnit pUnit, TViewType pShowType)
{
    switch (pShowType) {
    case vt_Size:
    case vt_Alloc:
    case vt_Wasted:
    case vt_CDSize:
    case vt_AverageFileSize:
        return std::wstring(SizeUnitText(pUnit));
    case vt_Percent:
    case vt_CompressionRate:
        return std::wstring(columns_text::cPercent);
    case vt_Files:
        // The leading space lets the caller append the unit directly to a number.
        return L" " + std::wstring(columns_text::cFiles);
    default:
        return {};
    }
}

std::wstring TBasicSizeData::GetFormattedSizeGrowthPercentString(double pCurrentSize, double pComparedSize,
                                                                 int32_t pDecimals)
{
    // Equal arguments would leave a base of 0 for the division below.
    if (pCurrentSize == pComparedSize)
        return std::wstring(columns_text::cNotAvailable);
    // The base is the difference of the two arguments, so pComparedSize acts as the amount of
    // change: 150 and 50 give 150 / 100 - 1, shown as +50 percent. A negative growth brings its
    // own sign.
    const double growth = pCurrentSize / (pCurrentSize - pComparedSize + 0.0001) - 1;
    return zub::Format(L"%s%1.*n %%", growth > 0 ? L"+" : L"", pDecimals, growth * 100);
}

TSizeData::TSizeData(int64_t pInitialValue) : TBasicSizeData(pInitialValue)
{
    TSizeData::Reset(pInitialValue);
}

TSizeData::TSizeData(const ISizeData& pSizeData) : TBasicSizeData(0)
{
    // Sets the fields that Assign does not touch, among them the hard link count, which starts at
    // 1.
    TSizeData::Reset(0);
    TSizeData::Assign(&pSizeData);
}

// Folders and compression are not part of the record and keep their old values. The fallback for
// hard links is 1 here, but 0 in Add, where a missing value must not raise the sum.
void TSizeData::Assign(const TDispatchObject& pRecordSet, int32_t pStartIndex)
{
    const TRecordReader record(pRecordSet, pStartIndex);
    if (!record.HasRecord())
        return;
    TBasicSizeData::Assign(pRecordSet, pStartIndex);
    fWasted = record.Int64(3, 0);
    fCDSize = record.Int(4, 0);
    fHardlinks = record.Int(5, 1);
}

void TSizeData::Assign(const IBasicSizeData* pSizeData, TViewTypes pExcludeTypes)
{
    if (!pSizeData) {
        Reset(0);
        return;
    }
    TBasicSizeData::Assign(pSizeData, {});
    // A source that offers just the basic interface has no further values, so the remaining fields
    // stay as they are.
    const auto* full = dynamic_cast<const ISizeData*>(pSizeData);
    if (!full)
        return;
    if (!pExcludeTypes.Contains(vt_Wasted))
        fWasted = full->GetWasted();
    if (!pExcludeTypes.Contains(vt_CDSize))
        fCDSize = full->GetCDSize();
    if (!pExcludeTypes.Contains(vt_Folders))
        fFolders = full->GetFolders();
    if (!pExcludeTypes.Contains(vt_CompressionRate))
        fCompression = full->GetCompression();
}

void TSizeData::Add(const TDispatchObject& pRecordSet, int32_t pStartIndex)
{
    const TRecordReader record(pRecordSet, pStartIndex);
    if (!record.HasRecord())
        return;
    TBasicSizeData::Add(pRecordSet, pStartIndex);
    fWasted += record.Int64(3, 0);
    fCDSize += record.Int(4, 0);
    fHardlinks += record.Int(5, 0);
}

// The reset value goes to the totals, while compression and hard links return to fixed starting
// values. Reset(-1) puts wasted space and CD size into the unknown state that GetPlainValue reads
// as 0.
void TSizeData::Reset(int64_t pResetValue)
{
    TBasicSizeData::Reset(pResetValue);
    fWasted = fCDSize = pResetValue;
    fFolders = static_cast<int32_t>(pResetValue);
    fCompression = 0;
    fHardlinks = 1;
}

void TSizeData::Multiply(int32_t pFactor)
{
    TBasicSizeData::Multiply(static_cast<double>(pFactor));
    fWasted *= pFactor;
    fCDSize *= pFactor;
    fFolders *= pFactor;
}

// Compression bits and the hard link count are not amounts to be scaled and stay unchanged.
void TSizeData::Multiply(double pFactor)
{
    TBasicSizeData::Multiply(pFactor);
    fWasted = RoundedProduct(fWasted, pFactor);
    fCDSize = RoundedProduct(fCDSize, pFactor);
    fFolders = static_cast<int32_t>(RoundedProduct(fFolders, pFactor));
}

bool TSizeData::IsZero() const
{
    // One folder without any files is enough to make the object count as not zero.
    return TBasicSizeData::IsZero() && fFolders == 0;
}

int64_t TSizeData::GetPlainValue(TViewType pViewType) const
{
    switch (pViewType) {
    case vt_Wasted:
        // -1 marks an unknown value and must not reach a display or a sum as a number.
        return fWasted == -1 ? 0 : fWasted;
    case vt_CDSize:
        // The CD size is stored in blocks of 2048 bytes, so 3 blocks give 6144 bytes.
        return fCDSize == -1 ? 0 : fCDSize * 2048;
    case vt_Folders:
        return fFolders;
    case vt_Hardlinks:
        return fHardlinks;
    default:
        return TBasicSizeData::GetPlainValue(pViewType);
    }
}

bool TSizeData::Equals(const TBasicSizeData& pSizeData) const
{
    if (&pSizeData == this)
        return true;
    if (!TBasicSizeData::Equals(pSizeData))
        return false;
    const auto* full = dynamic_cast<const TSizeData*>(&pSizeData);
    // An object that is not a TSizeData is equal once the three basic totals match. Wasted space
    // and CD size take no part in the comparison.
    return !full ||
           (fFolders == full->fFolders && fCompression == full->fCompression && fHardlinks == full->fHardlinks);
}

void TSizeData::Add(const TSizeData& pSizeData)
{
    TBasicSizeData::Add(pSizeData);
    fWasted += pSizeData.fWasted;
    fCDSize += pSizeData.fCDSize;
    fFolders += pSizeData.fFolders;
    // The compression values are combined as bits: 1 and 2 give 3, and adding 1 again leaves 3.
    fCompression |= pSizeData.fCompression;
}

void TSizeData::Sub(const TSizeData& pSizeData)
{
    TBasicSizeData::Sub(pSizeData);
    fFolders -= pSizeData.fFolders;
    // An unknown value stays unknown. Subtracting 100 from -1 would give -101, which no longer
    // matches the marker and would be shown as a number.
    if (fWasted != -1)
        fWasted -= pSizeData.fWasted;
    if (fCDSize != -1)
        fCDSize -= pSizeData.fCDSize;
    fCompression |= pSizeData.fCompression;
}

TXMLAttributeList TSizeData::XMLAttributes(std::wstring_view pAttributeNameValue, TViewTypes pOptionalColumns) const
{
    TXMLAttributeList attributes;
    if (!pAttributeNameValue.empty())
        attributes.emplace_back(L"name", pAttributeNameValue);
    attributes.emplace_back(L"Size", std::to_wstring(fSize));
    attributes.emplace_back(L"Allocated", std::to_wstring(fAllocated));
    // Wasted and CDRom are written just when their view types are asked for, and CDRom is
    // converted from blocks to bytes. The other attributes do not depend on pOptionalColumns.
    if (pOptionalColumns.Contains(vt_Wasted))
        attributes.emplace_back(L"Wasted", std::to_wstring(fWasted));
    if (pOptionalColumns.Contains(vt_CDSize))
        attributes.emplace_back(L"CDRom", std::to_wstring(fCDSize * 2048));
    attributes.emplace_back(L"Files", std::to_wstring(fFiles));
    attributes.emplace_back(L"Folders", std::to_wstring(fFolders));
    attributes.emplace_back(L"Compression", std::to_wstring(fCompression));
    return attributes;
}

} // namespace zub
