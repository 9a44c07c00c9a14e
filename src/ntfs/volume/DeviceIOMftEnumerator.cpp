#include "ntfs/volume/DeviceIOMftEnumerator.h"

#include "ntfs/format/FileRecord.h"
#include "platform/runtime/Exception.h"

namespace zub {

namespace {

constexpr size_t cMaxRecordOutput = size_t{1024} * 1024;

} // namespace

TDeviceIOMftEnumerator::TDeviceIOMftEnumerator(std::wstring pDrive, TMftEnumOptions pOptions,
                                               std::unique_ptr<IVolumeDevice> pDevice)
    : TBaseMftEnumerator(std::move(pDrive), std::move(pDevice), pOptions), fOutputJournalMftData(cEnumOutputSize)
{
    Reset();
    if (IsInitialized())
        Setup_MFT_Enum_DataBuffer();
}

TDeviceIOMftEnumerator::~TDeviceIOMftEnumerator() = default;

void TDeviceIOMftEnumerator::Reset()
{
    fInputMftData = -1;
    fReadBytes = 0;
    fOutBytesReturned = 0;
    fCurrentUsn = 0;
    fInputJournalMftData = {};
    std::fill(fOutputJournalMftData.begin(), fOutputJournalMftData.end(), uint8_t{0});
}

TChangeJournal* TDeviceIOMftEnumerator::ChangeJournal()
{
    if (!fChangeJournalTried) {
        fChangeJournalTried = true;
        std::wstring drive = Drive();
        if (drive.empty() || drive.back() != L'\\')
            drive += L'\\';
        try {
            fChangeJournal = std::make_unique<TChangeJournal>(drive, false);
            if (!fChangeJournal->ActivateOnDrive())
                SetLastErrorCode(fChangeJournal->LastError());
        } catch (const EChangeJournalException& error) {
            SetLastErrorCode(error.ErrorCode() ? error.ErrorCode() : ERROR_INVALID_FUNCTION);
        } catch (const EOSError& error) {
            SetLastErrorCode(error.Code());
        }
    }
    return fChangeJournal.get();
}

uint64_t TDeviceIOMftEnumerator::GetRootFRN()
{
    TChangeJournal* journal = ChangeJournal();
    if (!journal)
        return ~uint64_t{0};
    try {
        return journal->GetRootFRN();
    } catch (const EOSError& error) {
        SetLastErrorCode(error.Code());
        return ~uint64_t{0};
    }
}

void TDeviceIOMftEnumerator::Setup_MFT_Enum_DataBuffer()
{
    TChangeJournal* journal = ChangeJournal();
    TUsnJournalData data;
    const DWORD error = TChangeJournal::QueryChangeJournalData(journal ? journal->DriveHandle() : nullptr, data);
    if (error != 0) {
        SetLastErrorCode(error);
        return;
    }
    fInputJournalMftData.StartFileReferenceNumber = 0;
    fInputJournalMftData.LowUsn = 0;
    fInputJournalMftData.HighUsn = data.NextUsn;
}

DWORD TDeviceIOMftEnumerator::FetchRecord(int64_t pMftRecordNumber, int64_t& pReturnedNumber,
                                          std::vector<uint8_t>& pRecord)
{
    uint8_t input[8];
    std::memcpy(input, &pMftRecordNumber, sizeof input);
    DWORD returned = 0;
    const DWORD error = ControlWithGrowingOutput(*Device(), false, fsctl::cGetNtfsFileRecord, input, fOutputMftData,
                                                 returned, BytesPerFileRecordSegment() + 16, cMaxRecordOutput);
    if (error != 0)
        return error;
    const TByteView output(fOutputMftData.data(), std::min<size_t>(returned, fOutputMftData.size()));
    const uint32_t length = output.U32(8);
    if (!output.Contains(file_record_output::cHeaderSize, length) || length == 0)
        return ERROR_INVALID_DATA;
    pReturnedNumber = output.I64(0);
    const TByteView record = output.Sub(file_record_output::cHeaderSize, length);
    pRecord.assign(record.Data(), record.Data() + record.Size());
    return 0;
}

bool TDeviceIOMftEnumerator::ReadFileRecord()
{
    if (!Device() || !IsInitialized())
        return false;
    fRecordReadFailed = true;
    const DWORD error = FetchRecord(fInputMftData, fReturnedMftRecordNumber, fRecord);
    if (error != 0) {
        SetLastErrorCode(error);
        return false;
    }
    // The file system hands records out already fixed up. An extension that could not be read leaves the item
    // without some of its names or sizes, so the item as a whole fails.
    fExtensionReadFailed = false;
    const bool parsed = Parser().ParseItem(TByteView(fRecord), fReturnedMftRecordNumber, *this);
    fRecordReadFailed = fExtensionReadFailed;
    return parsed && !fExtensionReadFailed;
}

bool TDeviceIOMftEnumerator::ReadClusters(int64_t pLcn, std::span<uint8_t> pBuffer)
{
    if (pLcn < 0)
        return false;
    const DWORD error =
        ReadUnaligned(*Device(), BytesPerSector(), static_cast<uint64_t>(pLcn) * BytesPerCluster(), pBuffer);
    if (error != 0) {
        SetLastErrorCode(error);
        fExtensionReadFailed = true;
        return false;
    }
    return true;
}

bool TDeviceIOMftEnumerator::ReadExtensionRecord(int64_t pMftRecordNumber, std::vector<uint8_t>& pRecord)
{
    int64_t returned = -1;
    const DWORD error = FetchRecord(pMftRecordNumber, returned, pRecord);
    if (error != 0) {
        SetLastErrorCode(error);
        fExtensionReadFailed = true;
        return false;
    }
    // A freed extension record is answered with a lower neighbour, which belongs to another item.
    return returned == pMftRecordNumber;
}

bool TDeviceIOMftEnumerator::GetMFTEntry(int64_t pMftRecordNumber, PMftItemData& pPMftItemData)
{
    pPMftItemData = nullptr;
    ResetData();
    fInputMftData = pMftRecordNumber;
    if (!ReadFileRecord() || GetNumberOfHardlinks() == 0 ||
        Parser().Current().MftHardlinkData.MftUniqueHardlinkData.Name.empty())
        return false;
    pPMftItemData = GetItemEntry(0);
    return pPMftItemData != nullptr;
}

bool TDeviceIOMftEnumerator::LoadNextBytes()
{
    fInputJournalMftData.StartFileReferenceNumber = TByteView(fOutputJournalMftData).U64(0);
    TChangeJournal* journal = ChangeJournal();
    if (!journal)
        return false;
    IVolumeDevice* device = Device();
    uint8_t input[TMftEnumData::cSize];
    fInputJournalMftData.Encode(input);
    fOutBytesReturned = 0;
    const DWORD error = device->Control(fsctl::cEnumUsnData, input, fOutputJournalMftData, fOutBytesReturned);
    if (error != 0) {
        SetLastErrorCode(error);
        return false;
    }
    fOutBytesReturned = std::min<DWORD>(fOutBytesReturned, static_cast<DWORD>(fOutputJournalMftData.size()));
    if (fOutBytesReturned <= 8)
        return false;
    fCurrentUsn = 8;
    const auto record = TUsnRecord::Decode(TByteView(fOutputJournalMftData.data(), fOutBytesReturned).From(8));
    if (!record)
        return false;
    fReadBytes = record->RecordLength + 8;
    return true;
}

bool TDeviceIOMftEnumerator::NextUsnEntry()
{
    const TByteView output(fOutputJournalMftData.data(), fOutBytesReturned);
    std::optional<TUsnRecord> record;
    if (fCurrentUsn != 0 && fReadBytes < fOutBytesReturned) {
        record = TUsnRecord::Decode(output.From(fReadBytes));
        if (!record)
            return false;
        fCurrentUsn = fReadBytes;
        fReadBytes += record->RecordLength;
    } else {
        if (!LoadNextBytes())
            return false;
        record = TUsnRecord::Decode(TByteView(fOutputJournalMftData.data(), fOutBytesReturned).From(fCurrentUsn));
    }
    if (!GetOptions().includeHardlinks) {
        auto& item = Parser().Current();
        item.MftHardlinkData.MftUniqueHardlinkData.Name = record->FileName;
        item.MftHardlinkData.MftUniqueHardlinkData.parentMftRecordNumber =
            MftReferenceToRecordNumber(record->ParentFileReferenceNumber);
        item.MftHardlinkData.MftCommonHardlinkData.Attributes = record->FileAttributes;
        item.MftHardlinkData.MftCommonHardlinkData.MftRecordNumber =
            MftReferenceToRecordNumber(record->FileReferenceNumber);
        item.NumberOfHardlinks = 1;
    }
    fInputMftData = MftReferenceToRecordNumber(record->FileReferenceNumber);
    return true;
}

bool TDeviceIOMftEnumerator::Next()
{
    if (!IsInitialized())
        return false;
    if (!GetOptions().includeHardlinks) {
        const bool found = NextUsnEntry();
        if (found)
            fReturnedMftRecordNumber = fInputMftData;
        return found;
    }
    // A record freed since the enumeration listed it is answered with a lower neighbour, which was or will be
    // listed itself: such an entry is passed over, as is a damaged record. A record the file system does not give
    // ends the enumeration with its error.
    while (NextUsnEntry()) {
        const int64_t listed = fInputMftData;
        if (ReadFileRecord()) {
            if (fReturnedMftRecordNumber == listed)
                return true;
        } else if (fRecordReadFailed) {
            return false;
        }
    }
    return false;
}

int64_t TDeviceIOMftEnumerator::GetCurrentMftRecordNumber() const
{
    return fReturnedMftRecordNumber;
}

} // namespace zub
