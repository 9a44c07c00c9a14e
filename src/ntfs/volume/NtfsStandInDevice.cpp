#include "ntfs/volume/NtfsStandInDevice.h"

#include "ntfs/format/FileRecord.h"
#include "ntfs/format/WireLayouts.h"
#include "platform/runtime/Exception.h"

#include <algorithm>

namespace zub {

namespace {

constexpr size_t cBootSectorRead = 4096;

bool IsNotSupported(DWORD pError) noexcept
{
    return pError == ERROR_NOT_SUPPORTED || pError == ERROR_INVALID_FUNCTION;
}

using TDataExtents = std::vector<std::pair<TNonResidentHeader, std::vector<TDataRun>>>;

/// The unnamed $DATA extents of a record, and its attribute list: the value when resident, else the attribute.
void CollectDataExtents(TByteView pRecord, TDataExtents& pExtents, TAttributeRef* pList)
{
    TAttributeWalker walker(pRecord);
    TAttributeRef attribute;
    while (walker.Next(attribute)) {
        if (attribute.Type == TAttributeType::AttributeList && pList)
            *pList = attribute;
        if (attribute.Type != TAttributeType::Data || !attribute.NonResident || attribute.NameLength != 0)
            continue;
        const auto header = ReadNonResidentHeader(attribute.Bytes);
        bool damaged = false;
        auto runs = DecodeDataRuns(attribute.Bytes, &damaged);
        if (header && !damaged)
            pExtents.emplace_back(*header, std::move(runs));
    }
}

/// The content of a non-resident attribute, read through its runs: 0 or the Windows error.
DWORD ReadNonResidentValue(IVolumeDevice& pDevice, const TMftGeometry& pGeometry, TByteView pAttribute,
                           std::vector<uint8_t>& pValue)
{
    const auto header = ReadNonResidentHeader(pAttribute);
    bool damaged = false;
    const auto runs = DecodeDataRuns(pAttribute, &damaged);
    if (!header || damaged || header->FirstVcn != 0 || header->DataSize < 0 ||
        static_cast<uint64_t>(header->DataSize) > TFileRecordParser::cMaxAttributeListSize)
        return ERROR_FILE_CORRUPT;
    const auto size = static_cast<uint64_t>(header->DataSize);
    const auto extents = MapContentRange(runs, pGeometry.BytesPerCluster, 0, size);
    if (size > 0 && extents.empty())
        return ERROR_FILE_CORRUPT;
    pValue.resize(size);
    size_t done = 0;
    for (const auto& extent : extents) {
        const auto part = std::span(pValue).subspan(done, static_cast<size_t>(extent.Length));
        if (const DWORD error = ReadUnaligned(pDevice, pGeometry.BytesPerSector, extent.Offset, part))
            return error;
        done += part.size();
    }
    return 0;
}

/// The records that an attribute list names for unnamed $DATA, each once, in ascending order.
std::vector<int64_t> ListedDataRecords(TByteView pList)
{
    std::vector<int64_t> listed;
    for (uint64_t position = 0; pList.Contains(position, 0x18);) {
        const uint16_t length = pList.U16(position + 4);
        if (length < 0x18)
            break;
        if (pList.U32(position) == static_cast<uint32_t>(TAttributeType::Data) && pList.U8(position + 6) == 0)
            listed.push_back(MftReferenceToRecordNumber(pList.U64(position + 0x10)));
        position += length;
    }
    std::sort(listed.begin(), listed.end());
    listed.erase(std::unique(listed.begin(), listed.end()), listed.end());
    return listed;
}

/// The runs of the extents that follow on from VCN 0 without a gap; pValidDataLength from the first extent.
std::vector<TDataRun> ChainedRuns(TDataExtents& pExtents, int64_t* pValidDataLength)
{
    std::sort(pExtents.begin(), pExtents.end(),
              [](const auto& pLeft, const auto& pRight) { return pLeft.first.FirstVcn < pRight.first.FirstVcn; });
    std::vector<TDataRun> runs;
    int64_t nextVcn = 0;
    for (const auto& [header, extentRuns] : pExtents) {
        if (header.FirstVcn != nextVcn)
            continue;
        runs.insert(runs.end(), extentRuns.begin(), extentRuns.end());
        nextVcn = header.LastVcn + 1;
        if (header.FirstVcn == 0 && pValidDataLength)
            *pValidDataLength = header.ValidDataLength;
    }
    return runs;
}

} // namespace

TNtfsStandInDevice::TNtfsStandInDevice(std::unique_ptr<IVolumeDevice> pInner) : fInner(std::move(pInner)) {}

DWORD TNtfsStandInDevice::Read(uint64_t pOffset, std::span<uint8_t> pBuffer)
{
    return fInner->Read(pOffset, pBuffer);
}

std::unique_ptr<IPendingRead> TNtfsStandInDevice::BeginRead(uint64_t pOffset, std::span<uint8_t> pBuffer)
{
    return fInner->BeginRead(pOffset, pBuffer);
}

void TNtfsStandInDevice::CancelControl()
{
    fInner->CancelControl();
}

bool TNtfsStandInDevice::DecideStandIn()
{
    if (!fStandingIn) {
        // Chosen by what the system answers: Windows knows the control code, Wine answers "not supported".
        std::vector<uint8_t> probe(TNtfsVolumeData::cSize);
        DWORD returned = 0;
        fStandingIn = IsNotSupported(fInner->Control(fsctl::cGetNtfsVolumeData, {}, probe, returned));
    }
    return *fStandingIn;
}

DWORD TNtfsStandInDevice::Control(DWORD pCode, std::span<const uint8_t> pInput, std::span<uint8_t> pOutput,
                                  DWORD& pReturned)
{
    pReturned = 0;
    const bool answeredHere =
        pCode == fsctl::cGetNtfsVolumeData || pCode == fsctl::cGetNtfsFileRecord || pCode == fsctl::cEnumUsnData;
    if (!answeredHere || !DecideStandIn())
        return fInner->Control(pCode, pInput, pOutput, pReturned);
    try {
        // A new fill starts with the volume data: it gets the table as it is now.
        if (pCode == fsctl::cGetNtfsVolumeData && fTable)
            ReloadTable();
        if (const DWORD error = LoadTable())
            return error;
        switch (pCode) {
        case fsctl::cGetNtfsVolumeData:
            return VolumeData(pOutput, pReturned);
        case fsctl::cGetNtfsFileRecord:
            return FileRecord(pInput, pOutput, pReturned);
        default:
            return EnumUsnData(pInput, pOutput, pReturned);
        }
    } catch (const EOSError& error) {
        return error.Code();
    } catch (const std::bad_alloc&) {
        return ERROR_NOT_ENOUGH_MEMORY;
    }
}

DWORD TNtfsStandInDevice::ControlMftFile(DWORD pCode, std::span<const uint8_t> pInput, std::span<uint8_t> pOutput,
                                         DWORD& pReturned)
{
    pReturned = 0;
    // Wine "succeeds" here with a made-up extent, so the answer of the volume data decides.
    if (pCode != fsctl::cGetRetrievalPointers || !DecideStandIn())
        return fInner->ControlMftFile(pCode, pInput, pOutput, pReturned);
    try {
        if (const DWORD error = LoadTable())
            return error;
        return RetrievalPointers(pInput, pOutput, pReturned);
    } catch (const EOSError& error) {
        return error.Code();
    }
}

DWORD TNtfsStandInDevice::ReloadTable()
{
    // The file system extends the table as its free records run out: a record past the known end sends us back to
    // record 0 for the current runs and length. Should that fail, the table as known stays.
    std::unique_ptr<TMftTable> known = std::move(fTable);
    const int64_t knownLength = fMftValidDataLength;
    const DWORD error = LoadTable();
    if (error != 0) {
        fTable = std::move(known);
        fMftValidDataLength = knownLength;
    }
    return error;
}

DWORD TNtfsStandInDevice::LoadTable()
{
    if (fTable)
        return 0;
    TAlignedBuffer sector(cBootSectorRead);
    if (const DWORD error = fInner->Read(0, sector.Span(0, cBootSectorRead)))
        return error;
    const auto boot = TNtfsBootSector::Decode(TByteView(sector.Data(), cBootSectorRead));
    if (!boot)
        return ERROR_UNRECOGNIZED_VOLUME;
    fNumberSectors = boot->NumberSectors;
    fMftStartLcn = boot->MftStartLcn;
    fMft2StartLcn = boot->Mft2StartLcn;
    fSerialNumber = boot->VolumeSerialNumber;
    const TMftGeometry geometry{boot->BytesPerSector, boot->BytesPerCluster, boot->BytesPerFileRecord};

    // Record 0 describes the table itself; its first run starts at the boot sector's cluster, and further runs may
    // lie in extension records that the first runs already cover.
    std::vector<uint8_t> record(geometry.BytesPerFileRecord);
    if (const DWORD error = ReadUnaligned(*fInner, geometry.BytesPerSector,
                                          static_cast<uint64_t>(boot->MftStartLcn) * geometry.BytesPerCluster, record))
        return error;
    if (!IsValidFileRecord(TByteView(record)) || !FixupFileRecord(record))
        return ERROR_FILE_CORRUPT;
    TDataExtents extents;
    TAttributeRef list;
    CollectDataExtents(TByteView(record), extents, &list);
    // A table in thousands of pieces keeps its attribute list outside the record.
    std::vector<uint8_t> listContent;
    TByteView listValue = list.Value;
    if (list.NonResident) {
        if (const DWORD error = ReadNonResidentValue(*fInner, geometry, list.Bytes, listContent))
            return error;
        listValue = TByteView(listContent);
    }
    auto bootstrap = std::make_unique<TMftTable>(*fInner, geometry, ChainedRuns(extents, nullptr));
    if (bootstrap->Runs().empty())
        return ERROR_FILE_CORRUPT;
    for (const int64_t number : ListedDataRecords(listValue)) {
        if (number == 0)
            continue;
        std::vector<uint8_t> extension;
        DWORD error = bootstrap->ReadRecord(number, extension);
        if (error == ERROR_INVALID_PARAMETER) {
            // The record lies in a run that an extension read before it named.
            bootstrap = std::make_unique<TMftTable>(*fInner, geometry, ChainedRuns(extents, nullptr));
            error = bootstrap->ReadRecord(number, extension);
        }
        if (error != 0 && error != ERROR_INVALID_PARAMETER)
            return error;
        if (error == 0 && IsFileRecord(TByteView(extension)))
            CollectDataExtents(TByteView(extension), extents, nullptr);
    }
    int64_t validDataLength = 0;
    auto table = std::make_unique<TMftTable>(*fInner, geometry, ChainedRuns(extents, &validDataLength));
    // Runs that end before the valid data mean a lost or damaged extent: the load fails rather than leave out the
    // records beyond them.
    if (validDataLength < 0 || static_cast<uint64_t>(validDataLength) > table->CoveredBytes())
        return ERROR_FILE_CORRUPT;
    fTable = std::move(table);
    fMftValidDataLength = validDataLength;
    return 0;
}

DWORD TNtfsStandInDevice::VolumeData(std::span<uint8_t> pOutput, DWORD& pReturned)
{
    if (pOutput.size() < TNtfsVolumeData::cSize)
        return ERROR_INSUFFICIENT_BUFFER;
    const auto& geometry = fTable->Geometry();
    TNtfsVolumeData data;
    data.VolumeSerialNumber = fSerialNumber;
    data.NumberSectors = fNumberSectors;
    data.TotalClusters = fNumberSectors / std::max<int64_t>(1, geometry.BytesPerCluster / geometry.BytesPerSector);
    data.BytesPerSector = geometry.BytesPerSector;
    data.BytesPerCluster = geometry.BytesPerCluster;
    data.BytesPerFileRecordSegment = geometry.BytesPerFileRecord;
    data.MftValidDataLength = fMftValidDataLength;
    data.MftStartLcn = fMftStartLcn;
    data.Mft2StartLcn = fMft2StartLcn;
    data.Encode(pOutput);
    pReturned = TNtfsVolumeData::cSize;
    return 0;
}

DWORD TNtfsStandInDevice::FileRecord(std::span<const uint8_t> pInput, std::span<uint8_t> pOutput, DWORD& pReturned)
{
    const TByteView input(pInput);
    if (!input.Contains(0, 8) || input.I64(0) < 0)
        return ERROR_INVALID_PARAMETER;
    if (pOutput.size() < file_record_output::cHeaderSize)
        return ERROR_INSUFFICIENT_BUFFER;
    const uint32_t size = fTable->Geometry().BytesPerFileRecord;
    if (input.I64(0) >= fMftValidDataLength / size)
        ReloadTable();
    const int64_t count = fMftValidDataLength / size;
    // The nearest record in use at or below the one asked for, as the file system answers.
    for (int64_t number = std::min(input.I64(0), count - 1); number >= 0; --number) {
        if (const DWORD error = fTable->ReadRecord(number, fRecord))
            return error;
        const TByteView record(fRecord);
        if (!IsFileRecord(record) || !(record.U16(file_record::cFlags) & file_record::cFlagInUse))
            continue;
        PutLittleEndian(pOutput, 0, number);
        PutLittleEndian(pOutput, 8, size);
        const size_t fits = std::min<size_t>(size, pOutput.size() - file_record_output::cHeaderSize);
        std::memcpy(pOutput.data() + file_record_output::cHeaderSize, fRecord.data(), fits);
        pReturned = static_cast<DWORD>(file_record_output::cHeaderSize + fits);
        return fits < size ? ERROR_MORE_DATA : 0;
    }
    return ERROR_FILE_NOT_FOUND;
}

DWORD TNtfsStandInDevice::RetrievalPointers(std::span<const uint8_t> pInput, std::span<uint8_t> pOutput,
                                            DWORD& pReturned)
{
    const TByteView input(pInput);
    if (!input.Contains(0, 8))
        return ERROR_INVALID_PARAMETER;
    if (pOutput.size() < retrieval_pointers::cHeaderSize + retrieval_pointers::cExtentSize)
        return ERROR_INSUFFICIENT_BUFFER;
    const int64_t start = input.I64(0);
    const auto& runs = fTable->Runs();
    auto first =
        std::find_if(runs.begin(), runs.end(), [&](const TDataRun& pRun) { return pRun.Vcn + pRun.Length > start; });
    if (start < 0 || first == runs.end())
        return ERROR_HANDLE_EOF;
    const size_t room = (pOutput.size() - retrieval_pointers::cHeaderSize) / retrieval_pointers::cExtentSize;
    const size_t count = std::min<size_t>(room, static_cast<size_t>(runs.end() - first));
    PutLittleEndian(pOutput, 0, static_cast<uint32_t>(count));
    PutLittleEndian(pOutput, 8, first->Vcn);
    for (size_t i = 0; i < count; ++i) {
        const TDataRun& run = first[static_cast<ptrdiff_t>(i)];
        const size_t at = retrieval_pointers::cHeaderSize + i * retrieval_pointers::cExtentSize;
        PutLittleEndian(pOutput, at, run.Vcn + run.Length);
        PutLittleEndian(pOutput, at + 8, run.IsSparse() ? int64_t{-1} : run.Lcn);
    }
    pReturned = static_cast<DWORD>(retrieval_pointers::cHeaderSize + count * retrieval_pointers::cExtentSize);
    return count < static_cast<size_t>(runs.end() - first) ? ERROR_MORE_DATA : 0;
}

DWORD TNtfsStandInDevice::EnumUsnData(std::span<const uint8_t> pInput, std::span<uint8_t> pOutput, DWORD& pReturned)
{
    const auto request = TMftEnumData::Decode(TByteView(pInput));
    if (!request)
        return ERROR_INVALID_PARAMETER;
    if (pOutput.size() < 8 + TUsnRecord::cHeaderSize)
        return ERROR_INSUFFICIENT_BUFFER;
    const auto& geometry = fTable->Geometry();
    const int64_t count = fMftValidDataLength / geometry.BytesPerFileRecord;
    TFileRecordParser parser(u"", geometry.BytesPerCluster, count);
    size_t used = 8;
    int64_t number = MftReferenceToRecordNumber(request->StartFileReferenceNumber);
    bool any = false;
    // Without a journal there is no USN to compare with the request's range: every record counts as written
    // before it.
    for (; number >= 0 && number < count; ++number) {
        if (const DWORD error = fTable->ReadRecord(number, fRecord))
            return error;
        const TByteView record(fRecord);
        if (!IsValidFileRecord(record) || !(record.U16(file_record::cFlags) & file_record::cFlagInUse) ||
            MftReferenceToRecordNumber(record.U64(file_record::cBaseFileRecord)) != 0)
            continue;
        parser.ResetData();
        if (!parser.ParseItem(record, number, *fTable) || parser.GetNumberOfHardlinks() == 0)
            continue;
        const TMftItemData& item = *parser.GetItemEntry(0);
        TUsnRecord usn;
        usn.FileReferenceNumber = static_cast<uint64_t>(number) | uint64_t{record.U16(file_record::cSequenceNumber)}
                                                                      << 48;
        usn.ParentFileReferenceNumber = parser.FirstParentReference();
        usn.FileAttributes = item.MftHardlinkData.MftCommonHardlinkData.Attributes;
        usn.FileName = number == cRootMftRecordNumber ? u"." : item.Name();
        if (usn.EncodedLength() > pOutput.size() - used) {
            if (!any)
                return ERROR_INSUFFICIENT_BUFFER;
            break;
        }
        usn.Encode(pOutput.subspan(used));
        used += usn.EncodedLength();
        any = true;
    }
    if (!any)
        return ERROR_HANDLE_EOF;
    PutLittleEndian(pOutput, 0, static_cast<uint64_t>(number));
    pReturned = static_cast<DWORD>(used);
    return 0;
}

} // namespace zub
