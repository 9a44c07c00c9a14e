#include "ntfs/format/FileRecordParser.h"

#include "ntfs/format/NameCopy.h"

#include <algorithm>
#include <limits>

namespace zub {

namespace {

/// pTotal + pValue, held at the ends of the range: a damaged record may claim any size.
void AddSize(int64_t& pTotal, int64_t pValue) noexcept
{
    if (__builtin_add_overflow(pTotal, pValue, &pTotal))
        pTotal = pValue < 0 ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
}

constexpr uint64_t cStandardInformationSize = 0x24;
constexpr uint64_t cFileNameHeaderSize = 0x42;
constexpr uint32_t cFileNameIsDirectory = 0x10000000;
constexpr uint8_t cNamespaceDos = 2;
constexpr uint64_t cListEntryMinimum = 0x18;
constexpr size_t cHardlinkGrowth = 32;

void AssignName(std::u16string& pTarget, TByteView pBytes, uint64_t pOffset, size_t pLength)
{
    if (!pBytes.Contains(pOffset, pLength * 2)) {
        pTarget.resize(pLength);
        return;
    }
    const uint8_t* name = pBytes.Data() + pOffset;
    // As in CopyNameInto, the size handed to the operation is not used.
    pTarget.resize_and_overwrite(pLength, [name, pLength](char16_t* pData, size_t) noexcept {
        CopyNameBytes(pData, name, pLength * 2);
        return pLength;
    });
}

} // namespace

TFileRecordParser::TFileRecordParser(std::u16string pDriveName, uint32_t pBytesPerCluster, int64_t pRecordCount)
    : fDriveName(std::move(pDriveName)), fBytesPerCluster(pBytesPerCluster), fRecordCount(pRecordCount),
      fAdditionalHardlinkData(cHardlinkGrowth)
{
    ResetData();
}

void TFileRecordParser::ResetData()
{
    fCurrent.Reset();
    fExtensionQueue.clear();
    fExtensionsSeen.clear();
    fUsingAttributeList = false;
    fBaseMftRecordNumber = -1;
    fOutsideReadFailed = false;
}

void TFileRecordParser::BeginItem(int64_t pMftRecordNumber)
{
    fBaseMftRecordNumber = pMftRecordNumber;
    fCurrent.NumberOfHardlinks = 0;
    fCurrent.MftFileSizeData.Reset();
    fUsingAttributeList = false;
    fExtensionQueue.clear();
    fExtensionsSeen.clear();
    fOutsideReadFailed = false;
}

int64_t TFileRecordParser::TakeQueuedExtension()
{
    const int64_t next = fExtensionQueue.front();
    fExtensionQueue.pop_front();
    return next;
}

bool TFileRecordParser::ParseItem(TByteView pRecord, int64_t pMftRecordNumber, IFileRecordSource& pSource)
{
    BeginItem(pMftRecordNumber);
    if (!ParseAttributes(pRecord, pSource) || fOutsideReadFailed)
        return false;
    while (HasQueuedExtension()) {
        if (!fUsingAttributeList) {
            fCurrent.MftHardlinkData.MftCommonHardlinkData.MftRecordNumber = fBaseMftRecordNumber;
            fUsingAttributeList = true;
        }
        const int64_t extension = TakeQueuedExtension();
        if (!pSource.ReadExtensionRecord(extension, fExtensionRecord))
            continue;
        const TByteView record(fExtensionRecord);
        // Only a record that says it extends this base record is taken; anything else is damage.
        if (!IsFileRecord(record) ||
            MftReferenceToRecordNumber(record.U64(file_record::cBaseFileRecord)) != fBaseMftRecordNumber)
            continue;
        ParseAttributes(record, pSource);
        if (fOutsideReadFailed)
            return false;
    }
    return true;
}

bool TFileRecordParser::ParseAttributes(TByteView pRecord, IFileRecordSource& pSource)
{
    TAttributeWalker walker(pRecord);
    TAttributeRef attribute;
    while (walker.Next(attribute)) {
        if (static_cast<uint32_t>(attribute.Type) > static_cast<uint32_t>(TAttributeType::Data))
            return true;
        switch (attribute.Type) {
        case TAttributeType::StandardInformation:
            ReadStandardInformation(attribute);
            break;
        case TAttributeType::AttributeList:
            ReadAttributeList(attribute, pSource);
            break;
        case TAttributeType::FileName:
            ReadFileName(attribute);
            break;
        case TAttributeType::Data:
            ReadData(attribute);
            break;
        default:
            break;
        }
    }
    return !walker.Damaged();
}

void TFileRecordParser::ReadStandardInformation(const TAttributeRef& pAttribute)
{
    const TByteView value = pAttribute.Value;
    if (pAttribute.NonResident || !value.Contains(0, cStandardInformationSize))
        return;
    auto& common = fCurrent.MftHardlinkData.MftCommonHardlinkData;
    common.CreationDate = value.U64(0x00);
    common.LastChangeDate = value.U64(0x08);
    common.LastAccessDate = value.U64(0x18);
    common.Attributes = value.U32(0x20);
}

void TFileRecordParser::ReadFileName(const TAttributeRef& pAttribute)
{
    const TByteView value = pAttribute.Value;
    if (pAttribute.NonResident || !value.Contains(0, cFileNameHeaderSize))
        return;
    const size_t length = value.U8(0x40);
    if (!value.Contains(cFileNameHeaderSize, length * 2) || value.U8(0x41) == cNamespaceDos)
        return;
    const int number = ++fCurrent.NumberOfHardlinks;
    const int64_t parent = MftReferenceToRecordNumber(value.U64(0x00));
    auto& unique = fCurrent.MftHardlinkData.MftUniqueHardlinkData;
    if (number == 1) {
        // The first name goes straight into the item; the list of names gets it only when a second one comes.
        auto& common = fCurrent.MftHardlinkData.MftCommonHardlinkData;
        common.MftRecordNumber = fBaseMftRecordNumber;
        fFirstParentReference = value.U64(0x00);
        unique.parentMftRecordNumber = parent;
        AssignName(unique.Name, value, cFileNameHeaderSize, length);
        if (parent == fBaseMftRecordNumber) {
            unique.parentMftRecordNumber = 0;
            unique.Name = fDriveName;
        }
        if (value.U32(0x38) & cFileNameIsDirectory)
            common.Attributes |= cAttributeDirectory;
        return;
    }
    if (static_cast<size_t>(number) > fAdditionalHardlinkData.size())
        fAdditionalHardlinkData.resize(fAdditionalHardlinkData.size() + cHardlinkGrowth);
    if (number == 2)
        fAdditionalHardlinkData[0] = unique;
    auto& slot = fAdditionalHardlinkData[number - 1];
    slot.parentMftRecordNumber = parent;
    AssignName(slot.Name, value, cFileNameHeaderSize, length);
}

void TFileRecordParser::ReadData(const TAttributeRef& pAttribute)
{
    auto& sizes = fCurrent.MftFileSizeData;
    const TAttributes attributes = fCurrent.MftHardlinkData.MftCommonHardlinkData.Attributes;
    if (pAttribute.NonResident) {
        const auto header = ReadNonResidentHeader(pAttribute.Bytes);
        // Sizes are valid only in the extent that starts the stream; later extents repeat or omit them.
        if (!header || header->FirstVcn != 0)
            return;
        if (pAttribute.NameLength != 0) {
            AddSize(sizes.ADSSize, header->DataSize);
            return;
        }
        AddSize(sizes.Size, header->DataSize);
        if (header->CompressionUnit != 0)
            AddSize(sizes.CompressedSize, header->CompressedSize);
        else if (!(attributes & cAttributeCompressed))
            sizes.CompressedSize = sizes.Size;
        return;
    }
    const auto length = static_cast<int64_t>(pAttribute.Value.Size());
    if (pAttribute.NameLength != 0) {
        sizes.ADSSize += length;
        return;
    }
    sizes.Size += length;
    if (attributes & cAttributeCompressed)
        sizes.CompressedSize += fBytesPerCluster;
    else
        sizes.CompressedSize = sizes.Size;
}

void TFileRecordParser::ReadAttributeList(const TAttributeRef& pAttribute, IFileRecordSource& pSource)
{
    std::vector<uint8_t> outside;
    TByteView list = pAttribute.Value;
    if (pAttribute.NonResident) {
        auto content = ReadNonResidentAttribute(pAttribute.Bytes, pSource);
        // An unread list would read as zeros and hide the item's other records: the item's parse fails instead.
        if (!content) {
            fOutsideReadFailed = true;
            return;
        }
        outside = std::move(*content);
        list = TByteView(outside);
    }
    uint64_t position = 0;
    while (position < list.Size() && list.Contains(position, cListEntryMinimum)) {
        const uint16_t length = list.U16(position + 0x04);
        if (length < cListEntryMinimum || !list.Contains(position, length))
            break;
        const uint16_t listedType = static_cast<uint16_t>(list.U32(position));
        if (listedType == static_cast<uint16_t>(TAttributeType::FileName) ||
            listedType == static_cast<uint16_t>(TAttributeType::Data))
            QueueExtension(MftReferenceToRecordNumber(list.U64(position + 0x10)));
        position += length;
    }
}

void TFileRecordParser::QueueExtension(int64_t pMftRecordNumber)
{
    if (pMftRecordNumber < 0 || pMftRecordNumber == fBaseMftRecordNumber || pMftRecordNumber > fRecordCount ||
        fExtensionsSeen.size() >= cMaxExtensionRecords ||
        std::find(fExtensionsSeen.begin(), fExtensionsSeen.end(), pMftRecordNumber) != fExtensionsSeen.end())
        return;
    fExtensionsSeen.push_back(pMftRecordNumber);
    fExtensionQueue.push_back(pMftRecordNumber);
}

std::optional<std::vector<uint8_t>> TFileRecordParser::ReadNonResidentAttribute(TByteView pAttribute,
                                                                                IFileRecordSource& pSource)
{
    const auto header = ReadNonResidentHeader(pAttribute);
    if (!header || fBytesPerCluster == 0 || static_cast<uint64_t>(header->DataSize) > cMaxAttributeListSize)
        return std::vector<uint8_t>{};
    const uint64_t clusters = (static_cast<uint64_t>(header->DataSize) + fBytesPerCluster - 1) / fBytesPerCluster;
    std::vector<uint8_t> content(clusters * fBytesPerCluster);
    int64_t vcn = header->FirstVcn;
    uint64_t done = 0;
    while (done < clusters) {
        const auto run = FindRunOfVcn(pAttribute, vcn);
        if (!run)
            break;
        const uint64_t take = std::min<uint64_t>(static_cast<uint64_t>(run->ClustersLeft), clusters - done);
        if (run->Lcn >= 0 && !pSource.ReadClusters(run->Lcn, std::span(content).subspan(done * fBytesPerCluster,
                                                                                        take * fBytesPerCluster)))
            return std::nullopt;
        done += take;
        vcn += static_cast<int64_t>(take);
    }
    content.resize(static_cast<size_t>(header->DataSize));
    return content;
}

PMftItemData TFileRecordParser::GetItemEntry(int pPosition)
{
    if (pPosition < 0 || pPosition >= fCurrent.NumberOfHardlinks)
        return nullptr;
    if (pPosition > 0 || fCurrent.NumberOfHardlinks > 1)
        fCurrent.MftHardlinkData.MftUniqueHardlinkData = fAdditionalHardlinkData[pPosition];
    return &fCurrent;
}

} // namespace zub
