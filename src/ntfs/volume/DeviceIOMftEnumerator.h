/// The control-code reader: single records of a volume's file table by their number through the file system, and
/// the volume's file list through the USN enumeration. Images re-read changed records with it.
#pragma once

#include "ntfs/volume/BaseMftEnumerator.h"
#include "ntfs/volume/ChangeJournal.h"

#include <memory>
#include <vector>

namespace zub {

class TDeviceIOMftEnumerator : public TBaseMftEnumerator, private IFileRecordSource {
public:
    static constexpr size_t cEnumOutputSize = 1096;

    /// pDrive is a drive root such as "C:\". With pDevice the reader uses that device instead of opening the
    /// drive's. Failures are kept as the last error code.
    TDeviceIOMftEnumerator(std::wstring pDrive, TMftEnumOptions pOptions,
                           std::unique_ptr<IVolumeDevice> pDevice = nullptr);
    ~TDeviceIOMftEnumerator() override;

    /// The next entry of the volume's file list: with includeHardlinks read in full from its record, else only
    /// name, parent, attributes and record number from the enumeration. False at the end, and when the file
    /// system fails a record's read (its error is then the last error code).
    bool Next() override;
    int64_t GetCurrentMftRecordNumber() const override;
    /// The item of record pMftRecordNumber; the file system answers a record not in use with the nearest one in use
    /// below it, whose number the item then carries. Valid until the next call; other names via GetItemEntry(1..).
    bool GetMFTEntry(int64_t pMftRecordNumber, PMftItemData& pPMftItemData);
    /// The root folder's file reference as the change journal reports it; -1 on a Windows error.
    uint64_t GetRootFRN();
    /// The drive's change journal, created and activated on first use.
    TChangeJournal* ChangeJournal();
    void Reset();
    bool LoadNextBytes();
    void Setup_MFT_Enum_DataBuffer();

private:
    bool ReadFileRecord();
    bool NextUsnEntry();
    bool ReadClusters(int64_t pLcn, std::span<uint8_t> pBuffer) override;
    bool ReadExtensionRecord(int64_t pMftRecordNumber, std::vector<uint8_t>& pRecord) override;
    /// The record pMftRecordNumber through the control code: 0 or the Windows error; pReturnedNumber is the number
    /// of the record the file system gave.
    DWORD FetchRecord(int64_t pMftRecordNumber, int64_t& pReturnedNumber, std::vector<uint8_t>& pRecord);

    DWORD fReadBytes = 0;
    DWORD fOutBytesReturned = 0;
    /// Offset of the current USN record in the enumeration output; 0 before the first call.
    DWORD fCurrentUsn = 0;
    std::unique_ptr<TChangeJournal> fChangeJournal;
    bool fChangeJournalTried = false;
    TMftEnumData fInputJournalMftData;
    std::vector<uint8_t> fOutputJournalMftData;
    int64_t fInputMftData = -1;
    int64_t fReturnedMftRecordNumber = -1;
    bool fExtensionReadFailed = false;
    /// The last ReadFileRecord failed on the file system's answer, not on the record's content.
    bool fRecordReadFailed = false;
    std::vector<uint8_t> fOutputMftData;
    std::vector<uint8_t> fRecord;
};

} // namespace zub
