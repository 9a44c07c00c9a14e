// The size counters of a file, folder or drive (bytes, allocation, files and, in the full form, folders, slack,
// optical-media size, compression flags and hard links), their sums, comparisons and column texts.
#pragma once

#include "foundation/columns/SizeFormat.h"
#include "foundation/columns/ViewType.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace zub {

class TDispatchObject;

class IBasicSizeData {
public:
    virtual ~IBasicSizeData() = default;
    virtual void SetSize(int64_t pValue) = 0;
    virtual int64_t GetSize() const = 0;
    virtual void SetAllocated(int64_t pValue) = 0;
    virtual int64_t GetAllocated() const = 0;
    virtual void SetFiles(int64_t pValue) = 0;
    virtual int64_t GetFiles() const = 0;
};

class ISizeData : public virtual IBasicSizeData {
public:
    virtual void SetFolders(int32_t pValue) = 0;
    virtual int32_t GetFolders() const = 0;
    /// Blocks of 2048 bytes on optical media; -1 when not known.
    virtual void SetCDSize(int32_t pValue) = 0;
    virtual int32_t GetCDSize() const = 0;
    virtual void SetCompression(uint8_t pValue) = 0;
    virtual uint8_t GetCompression() const = 0;
    virtual void SetHardlinks(int32_t pValue) = 0;
    virtual int32_t GetHardlinks() const = 0;
    /// Slack bytes between the data and the end of its allocation; -1 when not known.
    virtual void SetWasted(int64_t pValue) = 0;
    virtual int64_t GetWasted() const = 0;
    virtual void Reset(int64_t pResetValue) = 0;
};

/// The attributes of one element of an XML report, in the order they are written.
using TXMLAttributeList = std::vector<std::pair<std::wstring, std::wstring>>;

/// Where size counters write their report element; the streaming XML writer of the options layer is one.
class IXMLElementWriter {
public:
    virtual ~IXMLElementWriter() = default;
    /// One empty element.
    virtual void AddElement(std::wstring_view pTagName, const TXMLAttributeList& pAttributes) = 0;
};

/// Bytes, allocated bytes and files. Not thread-safe; the creator owns it.
class TBasicSizeData : public virtual IBasicSizeData {
public:
    explicit TBasicSizeData(int64_t pInitialValue = 0);
    explicit TBasicSizeData(const IBasicSizeData& pSizeData);
    TBasicSizeData(const TBasicSizeData& pSizeData) : TBasicSizeData(static_cast<const IBasicSizeData&>(pSizeData)) {}
    TBasicSizeData& operator=(const TBasicSizeData&) = default;

    void SetSize(int64_t pValue) override { fSize = pValue; }
    int64_t GetSize() const override { return fSize; }
    void SetAllocated(int64_t pValue) override { fAllocated = pValue; }
    int64_t GetAllocated() const override { return fAllocated; }
    void SetFiles(int64_t pValue) override { fFiles = pValue; }
    int64_t GetFiles() const override { return fFiles; }

    /// Reads the current record of an ADO record set (an automation object): fields pStartIndex to +2 into size,
    /// allocation and files, Null as 0. Nothing when the record set is empty or at its beginning or end; field
    /// errors pass on as COM errors.
    virtual void Assign(const TDispatchObject& pRecordSet, int32_t pStartIndex);
    /// nullptr resets to 0; otherwise the counters not excluded by their view types are copied.
    virtual void Assign(const IBasicSizeData* pSizeData, TViewTypes pExcludeTypes = {});
    /// As the record-set Assign, adding the values read.
    virtual void Add(const TDispatchObject& pRecordSet, int32_t pStartIndex);
    /// The element pTagName with "name" (when pAttributeNameValue is not empty), "Size", "Allocated", "Files".
    virtual void WriteToXMLFile(IXMLElementWriter& pXMLWriter, std::wstring_view pTagName,
                                std::wstring_view pAttributeNameValue, TViewTypes pOptionalColumns) const;
    /// Appends an element "SizeData" with "Size", "Allocated" and "Files" to an XML DOM node (an automation object).
    void WriteToXMLNode(const TDispatchObject& pParentNode) const;
    virtual void Reset(int64_t pResetValue);
    virtual void Multiply(int32_t pFactor);
    /// Each counter becomes the product rounded to the nearest integer, halves to even.
    virtual void Multiply(double pFactor);
    virtual bool IsZero() const;

    void Add(const TBasicSizeData& pSizeData);
    void Sub(const TBasicSizeData& pSizeData);

    /// The raw value of the counter behind a column; raises the EUnknownEnumException of TViewType for a column
    /// that is no counter.
    virtual int64_t GetPlainValue(TViewType pViewType) const;
    /// The value as a column holds it: a fraction for percentages, the scaled size for sizes, else the plain value.
    double GetFormattedValue(TViewType pViewType, const TSizeFormat& pSizeFormat, TSizeUnit& pUsedUnit,
                             TViewType pDefaultViewTypeForPercent, double pRelativeValueForPercent) const;
    double GetFormattedValue(TViewType pViewType, const TSizeFormat& pSizeFormat,
                             TViewType pDefaultViewTypeForPercent) const;
    /// The column text.
    virtual std::wstring GetFormattedString(TViewType pViewType, const TSizeFormat& pSizeFormat,
                                            TViewType pDefaultViewTypeForPercent,
                                            double pRelativeValueForPercent) const;
    /// For a TBasicSizeData: the three counters are equal. A TSizeData compares more (see there).
    virtual bool Equals(const TBasicSizeData& pSizeData) const;
    /// -1, 0 or 1 by the column's plain value; sizes for vt_Percent, rates for vt_CompressionRate.
    int Compare(const TBasicSizeData& pSizeData, TViewType pCompareType) const;
    /// "Size: 1.17 KB    Allocated: 4.00 KB    Files: 3".
    std::wstring ToString() const;

    static int64_t ToWholeClusters(int64_t pSize, intptr_t pClusterSize) noexcept;
    static std::wstring FormatNumber(int32_t pNumber, std::wstring_view pUnitString);
    static std::wstring FormatPercent(double pPercentValue, uint32_t pDecimals, TIncludeUnit pIncludeUnit);
    static std::wstring GetUnitString(TSizeUnit pUnit, TViewType pShowType);
    static std::wstring GetFormattedSizeGrowthPercentString(double pCurrentSize, double pComparedSize,
                                                            int32_t pDecimals);

protected:
    virtual TXMLAttributeList XMLAttributes(std::wstring_view pAttributeNameValue, TViewTypes pOptionalColumns) const;

    int64_t fSize = 0;
    int64_t fAllocated = 0;
    int64_t fFiles = 0;
};

/// The full counters of a folder or drive.
class TSizeData : public TBasicSizeData, public ISizeData {
public:
    explicit TSizeData(int64_t pInitialValue = 0);
    /// Counters 0 and one hard link, then a copy of pSizeData without exclusions.
    explicit TSizeData(const ISizeData& pSizeData);
    TSizeData(const TSizeData& pSizeData) : TSizeData(static_cast<const ISizeData&>(pSizeData)) {}
    TSizeData& operator=(const TSizeData&) = default;

    void SetFolders(int32_t pValue) override { fFolders = pValue; }
    int32_t GetFolders() const override { return fFolders; }
    void SetCDSize(int32_t pValue) override { fCDSize = pValue; }
    int32_t GetCDSize() const override { return static_cast<int32_t>(fCDSize); }
    void SetCompression(uint8_t pValue) override { fCompression = pValue; }
    uint8_t GetCompression() const override { return fCompression; }
    void SetHardlinks(int32_t pValue) override { fHardlinks = pValue; }
    int32_t GetHardlinks() const override { return fHardlinks; }
    void SetWasted(int64_t pValue) override { fWasted = pValue; }
    int64_t GetWasted() const override { return fWasted; }

    /// Also fields +3 to +5 into Wasted, CDSize and Hardlinks (a Null hard-link count gives 1).
    void Assign(const TDispatchObject& pRecordSet, int32_t pStartIndex) override;
    /// Size, allocation and files always; Wasted, CDSize, Folders and Compression unless excluded; never Hardlinks.
    void Assign(const IBasicSizeData* pSizeData, TViewTypes pExcludeTypes = {}) override;
    /// Also adds Wasted, CDSize and Hardlinks, Null as 0.
    void Add(const TDispatchObject& pRecordSet, int32_t pStartIndex) override;
    void Reset(int64_t pResetValue) override;
    void Multiply(int32_t pFactor) override;
    void Multiply(double pFactor) override;
    bool IsZero() const override;
    int64_t GetPlainValue(TViewType pViewType) const override;
    bool Equals(const TBasicSizeData& pSizeData) const override;

    using TBasicSizeData::Add;
    using TBasicSizeData::Sub;
    /// Compression becomes the or of both; Hardlinks stays.
    void Add(const TSizeData& pSizeData);
    /// An unknown (-1) Wasted or CDSize stays unknown.
    void Sub(const TSizeData& pSizeData);

protected:
    TXMLAttributeList XMLAttributes(std::wstring_view pAttributeNameValue, TViewTypes pOptionalColumns) const override;

private:
    int32_t fFolders = 0;
    uint8_t fCompression = 0;
    int64_t fWasted = 0;
    int64_t fCDSize = 0;
    int32_t fHardlinks = 1;
};

} // namespace zub
