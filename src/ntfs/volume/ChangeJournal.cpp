#include "ntfs/volume/ChangeJournal.h"

#include "foundation/files/Directories.h"
#include "foundation/files/Files.h"
#include "foundation/messages/Debug.h"
#include "foundation/text/PathTests.h"
#include "ntfs/volume/ChangeJournalThread.h"
#include "platform/runtime/DateTime.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/TextCase.h"

namespace zub {

namespace {

constexpr std::wstring_view cInvalidDrive = L"Drive \"%s\" is no valid Change Journal drive.";
constexpr std::wstring_view cNoMoreRecords = L"No more records available in the change journal for drive \"%s\"";
constexpr std::wstring_view cErrorCode = L"%s %s: %d";
constexpr std::wstring_view cOpenedJournal =
    L"Operation invalid on opened Change Journal. Set Opened=False before perfoming this operation.";
constexpr std::wstring_view cClosedJournal =
    L"Operation invalid on closed Change Journal. Set Opened=True before perfoming this operation.";
constexpr std::wstring_view cReadError = L"Error while reading Change Journal data from drive \"%s\".";
constexpr uint64_t cMaxJournalGrowth = 0x100000000;
/// Opening waits out a deletion or creates a journal a few times at most, so that a volume that keeps answering
/// the same cannot hold the caller for ever.
constexpr int cMaxOpenAttempts = 4;

} // namespace

EChangeJournalException::EChangeJournalException(std::wstring pMessage, DWORD pErrorCode, std::source_location pWhere)
    : EZubException(std::move(pMessage), pWhere), fErrorCode(pErrorCode)
{
}

EChangeJournalReadException::EChangeJournalReadException(std::wstring pMessage, DWORD pErrorCode,
                                                         std::source_location pWhere)
    : EZubException(std::move(pMessage), pWhere), fErrorCode(pErrorCode)
{
}

TChangeJournal::TChangeJournal(std::wstring pDrive, bool pOpenOnCreate) : fDrive(std::move(pDrive))
{
    fDataBuffer.resize(cBufferSize);
    fNewRec.Buffer.resize(cBufferSize);
    Initialize();
    if (LongPathDirectoryExists(fDrive) && IsDriveOrShareRoot(fDrive)) {
        if (pOpenOnCreate) {
            OpenJournal();
        } else if (ActiveOnDrive()) {
            fMaxSize = static_cast<int64_t>(fJournalData.MaximumSize);
            fAllocDelta = static_cast<int64_t>(fJournalData.AllocationDelta);
        }
    }
}

TChangeJournal::~TChangeJournal()
{
    Close();
}

void TChangeJournal::Initialize()
{
    fDevice.reset();
    fOpened = false;
    fIsValid = -1;
    fMaxSize = 0;
    fAllocDelta = 0;
    fDataBytes = 0;
    fDataRetBytes = 0;
    fNextUSN = 0;
    fJournalData = {};
    fReadData = {};
    fReadData.ReasonMask = fFilter;
    fReadData.SetReturnOnlyOnClosedRecords(fReturnOnlyClosedRecords);
    fReadData.Timeout = fWaitForNewEntries ? static_cast<uint64_t>(fTimeOut) : 0;
    fReadData.BytesToWaitFor = fWaitForNewEntries ? static_cast<uint64_t>(std::max<int64_t>(fBytesToWaitFor, 1)) : 0;
}

void TChangeJournal::SetDrive(std::wstring pDrive)
{
    if (AsciiUpperCase(pDrive) == AsciiUpperCase(fDrive))
        return;
    Close();
    fDrive = std::move(pDrive);
    Initialize();
}

DWORD TChangeJournal::QueryChangeJournalData(IVolumeDevice* pDevice, TUsnJournalData& pJournalData)
{
    if (!pDevice)
        return ERROR_INVALID_HANDLE;
    std::vector<uint8_t> output(TUsnJournalData::cSize);
    DWORD returned = 0;
    if (const DWORD error = pDevice->Control(fsctl::cQueryUsnJournal, {}, output, returned))
        return error;
    const auto data = TUsnJournalData::Decode(TByteView(output.data(), returned));
    if (!data)
        return ERROR_INVALID_DATA;
    pJournalData = *data;
    return 0;
}

DWORD TChangeJournal::ActivateChangeJournalByHandle(IVolumeDevice* pDevice, uint64_t pMaximumAllocatedBytes,
                                                    uint64_t pAllocatedBytesDelta)
{
    if (!pDevice)
        return ERROR_INVALID_HANDLE;
    uint8_t input[16];
    PutLittleEndian(std::span(input), 0, pMaximumAllocatedBytes);
    PutLittleEndian(std::span(input), 8, pAllocatedBytesDelta);
    DWORD returned = 0;
    return pDevice->Control(fsctl::cCreateUsnJournal, input, {}, returned);
}

std::optional<TUsnRecord> TChangeJournal::NextUSNRecord(TByteView pBuffer, DWORD& pReturnedBytes)
{
    auto record = TUsnRecord::Decode(pBuffer.From(pReturnedBytes));
    if (record)
        pReturnedBytes += record->RecordLength;
    return record;
}

std::wstring TChangeJournal::GetTimeStampAsString(const TUsnRecord& pRecord)
{
    const FILETIME utc{static_cast<DWORD>(pRecord.TimeStamp), static_cast<DWORD>(pRecord.TimeStamp >> 32)};
    FILETIME local{};
    if (!FileTimeToLocalFileTime(&utc, &local))
        return {};
    const auto moment = FileTimeToDateTime(local);
    return moment ? DateTimeToStr(*moment) : std::wstring();
}

bool TChangeJournal::OpenDevice()
{
    if (fDevice)
        return true;
    try {
        fDevice = OpenVolumeDevice(fDrive);
        if (!fDevice)
            fLastError = ERROR_INVALID_HANDLE;
        return fDevice != nullptr;
    } catch (const EOSError& error) {
        fLastError = error.Code();
        return false;
    }
}

bool TChangeJournal::Valid()
{
    if (fIsValid < 0) {
        TUsnJournalData data;
        const DWORD error = OpenDevice() ? QueryChangeJournalData(fDevice.get(), data) : fLastError;
        fIsValid = error == 0 || error == cErrorJournalDeleteInProgress || error == cErrorJournalNotActive ? 1 : 0;
    }
    return fIsValid == 1;
}

bool TChangeJournal::ActiveOnDrive()
{
    return OpenDevice() && QueryChangeJournalData(fDevice.get(), fJournalData) == 0;
}

void TChangeJournal::RaiseInvalidDrive() const
{
    throw EChangeJournalException(Format(cInvalidDrive, fDrive), fLastError);
}

void TChangeJournal::RaiseError(DWORD pError) const
{
    throw EChangeJournalException(Format(cErrorCode, SystemErrorMessage(pError), L"Error Code", pError), pError);
}

bool TChangeJournal::ActivateOnDrive()
{
    if (!Valid())
        RaiseInvalidDrive();
    fLastError = ActivateChangeJournalByHandle(fDevice.get(), static_cast<uint64_t>(fMaxSize),
                                               static_cast<uint64_t>(fAllocDelta));
    return fLastError == 0;
}

void TChangeJournal::OpenJournal()
{
    for (int attempt = 0; attempt < cMaxOpenAttempts; ++attempt) {
        Close();
        // A volume without journals (not NTFS) is an error, not a journal that stays closed.
        if (!Valid())
            RaiseInvalidDrive();
        if (!OpenDevice())
            RaiseError(fLastError);
        const DWORD error = QueryChangeJournalData(fDevice.get(), fJournalData);
        if (error == cErrorJournalNotActive) {
            const DWORD created = ActivateChangeJournalByHandle(fDevice.get(), static_cast<uint64_t>(fMaxSize),
                                                                static_cast<uint64_t>(fAllocDelta));
            if (created == ERROR_INVALID_FUNCTION || created == ERROR_INVALID_PARAMETER)
                RaiseInvalidDrive();
            // Any other failure to create is final: opening again would meet the same inactive journal.
            if (created != 0)
                RaiseError(created);
            continue;
        }
        if (error == cErrorJournalDeleteInProgress) {
            uint8_t input[16] = {};
            PutLittleEndian(std::span(input), 8, uint64_t{2});
            DWORD returned = 0;
            const DWORD waited = fDevice->Control(fsctl::cDeleteUsnJournal, input, {}, returned);
            if (waited != 0)
                RaiseError(waited);
            continue;
        }
        if (error != 0)
            RaiseError(error);
        fReadData.UsnJournalID = fJournalData.UsnJournalID;
        fMaxSize = static_cast<int64_t>(fJournalData.MaximumSize);
        fAllocDelta = static_cast<int64_t>(fJournalData.AllocationDelta);
        fNextUSN = fJournalData.FirstUsn;
        fOpened = true;
        fLastError = 0;
        if (fOnNewRecordEvent)
            StartListener();
        return;
    }
    RaiseError(cErrorJournalNotActive);
}

void TChangeJournal::Close()
{
    TDebug::Write(L"TChangeJournal.Close <Begin><fDrive>" + fDrive + L"<fOpened>" + (fOpened ? L"True" : L"False"));
    StopListener();
    TDebug::Write(L"TChangeJournal.Close <Check fOpened><fDrive>" + fDrive + L"<fOpened>" +
                  (fOpened ? L"True" : L"False"));
    fDevice.reset();
    fNewRec.Device.reset();
    fNewRec.DataBytes = 0;
    fNewRec.DataRetBytes = 0;
    fOpened = false;
    fDataBytes = 0;
    fDataRetBytes = 0;
}

void TChangeJournal::SetOpened(bool pValue)
{
    if (pValue == fOpened)
        return;
    if (pValue)
        OpenJournal();
    else
        Close();
}

bool TChangeJournal::LoadData()
{
    fReadData.StartUsn = fNextUSN;
    uint8_t input[TReadUsnJournalData::cSize];
    fReadData.Encode(input);
    DWORD returned = 0;
    const DWORD error =
        fDevice ? fDevice->Control(fsctl::cReadUsnJournal, input, fDataBuffer, returned) : ERROR_INVALID_HANDLE;
    if (error != 0)
        throw EChangeJournalReadException(Format(cReadError, fDrive) + L"\r\n" + SystemErrorMessage(error), error);
    fDataBytes = returned;
    if (fDataBytes <= 8)
        return false;
    fDataRetBytes = 8;
    fNextUSN = TByteView(fDataBuffer).I64(0);
    return true;
}

void TChangeJournal::MoveFirst()
{
    if (!fOpened)
        throw EChangeJournalException(std::wstring(cClosedJournal));
    OpenJournal();
    LoadData();
}

void TChangeJournal::MoveToEnd()
{
    if (!fOpened)
        throw EChangeJournalException(std::wstring(cClosedJournal));
    OpenJournal();
    fNextUSN = fJournalData.NextUsn;
    LoadData();
}

TUsnRecord TChangeJournal::MoveNext()
{
    if (fDataBytes <= 8 || fDataRetBytes >= fDataBytes)
        throw EChangeJournalException(Format(cNoMoreRecords, fDrive));
    const auto record = NextUSNRecord(TByteView(fDataBuffer.data(), fDataBytes), fDataRetBytes);
    if (!record)
        throw EChangeJournalReadException(Format(cReadError, fDrive), ERROR_INVALID_DATA);
    if (fDataRetBytes >= fDataBytes)
        LoadData();
    return *record;
}

int64_t TChangeJournal::FetchNewRecord(TJournalReader& pReader, int64_t pNewUSN, TUsnRecord& pNewRecord)
{
    pNewRecord = {};
    pNewRecord.RecordLength = 0;
    if (pReader.DataRetBytes >= pReader.DataBytes) {
        if (!pReader.Device)
            pReader.Device = OpenVolumeDevice(fDrive);
        if (const DWORD error = QueryChangeJournalData(pReader.Device.get(), pReader.JournalData))
            throw EChangeJournalReadException(Format(cReadError, fDrive) + L"\r\n" + SystemErrorMessage(error), error);
        pReader.ReadData = {};
        pReader.ReadData.StartUsn = pNewUSN;
        pReader.ReadData.UsnJournalID = pReader.JournalData.UsnJournalID;
        pReader.ReadData.SetReturnOnlyOnClosedRecords(fReturnOnlyClosedRecords);
        pReader.ReadData.ReasonMask = fFilter;
        pReader.ReadData.Timeout = 0;
        pReader.ReadData.BytesToWaitFor = 1;
        uint8_t input[TReadUsnJournalData::cSize];
        pReader.ReadData.Encode(input);
        pReader.Buffer.resize(cBufferSize);
        DWORD returned = 0;
        const DWORD error = pReader.Device->Control(fsctl::cReadUsnJournal, input, pReader.Buffer, returned);
        if (error != 0)
            throw EChangeJournalReadException(Format(cReadError, fDrive) + L"\r\n" + SystemErrorMessage(error), error);
        pReader.DataBytes = std::min<DWORD>(returned, static_cast<DWORD>(pReader.Buffer.size()));
        pReader.DataRetBytes = 8;
    }
    const TByteView answer(pReader.Buffer.data(), pReader.DataBytes);
    const int64_t leading = answer.I64(0);
    // Eight bytes are the next USN alone: no record has come.
    if (pReader.DataBytes <= 8) {
        pReader.DataBytes = 0;
        pReader.DataRetBytes = 0;
        return answer.Contains(0, 8) ? leading : pNewUSN;
    }
    const auto record = TUsnRecord::Decode(answer.From(pReader.DataRetBytes));
    if (!record) {
        pReader.DataBytes = 0;
        pReader.DataRetBytes = 0;
        throw EChangeJournalReadException(Format(cReadError, fDrive), ERROR_INVALID_DATA);
    }
    pNewRecord = *record;
    if (pReader.DataRetBytes + record->RecordLength < pReader.DataBytes) {
        pReader.DataRetBytes += record->RecordLength;
        return answer.I64(pReader.DataRetBytes + 24);
    }
    pReader.DataBytes = 0;
    pReader.DataRetBytes = 0;
    return leading;
}

int64_t TChangeJournal::GetNewUSNRecord(int64_t pNewUSN, TUsnRecord& pNewRecord)
{
    if (!Valid())
        RaiseInvalidDrive();
    if (!fOpened)
        throw EChangeJournalException(std::wstring(cClosedJournal));
    return FetchNewRecord(fNewRec, pNewUSN, pNewRecord);
}

int64_t TChangeJournal::NextNewUSN()
{
    if (!OpenDevice())
        RaiseInvalidDrive();
    TUsnJournalData data;
    if (const DWORD error = QueryChangeJournalData(fDevice.get(), data))
        RaiseError(error);
    return data.NextUsn;
}

uint64_t TChangeJournal::GetRootFRN()
{
    if (fRootFRN == ~uint64_t{0}) {
        std::wstring root = fDrive;
        if (root.empty() || root.back() != L'\\')
            root += L'\\';
        fRootFRN = static_cast<uint64_t>(GetFileReferenceNumber(L"\\\\.\\" + root, true));
    }
    return fRootFRN;
}

void TChangeJournal::IgnoreUSNRecordsOlderThen(uint64_t pFileTime)
{
    fIgnoreOldRecordsDate = pFileTime;
    fIgnoreOldRecords = true;
}

void TChangeJournal::Deliver(const TUsnRecord& pRecord, int64_t pNextUsn)
{
    if (!fOnNewRecordEvent)
        return;
    if (fIgnoreOldRecords) {
        if (pRecord.TimeStamp <= fIgnoreOldRecordsDate)
            return;
        fIgnoreOldRecords = false;
        fIgnoreOldRecordsDate = 0;
    }
    fOnNewRecordEvent(TChangeJournalInfo{pRecord, pNextUsn, fDrive, fTablePreFix, fFollowReprasePoints});
}

void TChangeJournal::SetFilter(uint32_t pValue)
{
    if (pValue == fFilter)
        return;
    if (fOpened)
        throw EChangeJournalException(std::wstring(cOpenedJournal));
    fFilter = pValue;
    fReadData.ReasonMask = pValue;
}

void TChangeJournal::SetReturnOnlyClosedRecords(bool pValue)
{
    if (pValue == fReturnOnlyClosedRecords)
        return;
    if (fOpened)
        throw EChangeJournalException(std::wstring(cOpenedJournal));
    fReturnOnlyClosedRecords = pValue;
    fReadData.SetReturnOnlyOnClosedRecords(pValue);
}

void TChangeJournal::Activate(int64_t pMaxSize, int64_t pAllocDelta)
{
    const DWORD error = ActivateChangeJournalByHandle(fDevice.get(), static_cast<uint64_t>(pMaxSize),
                                                      static_cast<uint64_t>(pAllocDelta));
    if (error == ERROR_INVALID_FUNCTION)
        RaiseInvalidDrive();
    if (error != 0)
        RaiseError(error);
    OpenJournal();
}

void TChangeJournal::SetMaxSize(int64_t pValue)
{
    if (pValue <= 0 || pValue == fMaxSize)
        return;
    if (!ActiveOnDrive()) {
        fMaxSize = pValue;
        return;
    }
    // The journal only grows, and never beyond 4 GiB.
    if (pValue < fMaxSize || static_cast<uint64_t>(pValue) > cMaxJournalGrowth)
        return;
    fMaxSize = pValue;
    Activate(fMaxSize, fAllocDelta);
}

void TChangeJournal::SetAllocDelta(int64_t pValue)
{
    if (pValue <= 0 || pValue == fAllocDelta)
        return;
    if (!ActiveOnDrive()) {
        fAllocDelta = pValue;
        return;
    }
    if (pValue > fMaxSize)
        return;
    fAllocDelta = pValue;
    Activate(fMaxSize, fAllocDelta);
}

void TChangeJournal::SetWaitForNewEntries(bool pValue)
{
    if (pValue == fWaitForNewEntries)
        return;
    fWaitForNewEntries = pValue;
    fReadData.Timeout = pValue ? static_cast<uint64_t>(fTimeOut) : 0;
    fReadData.BytesToWaitFor = pValue ? static_cast<uint64_t>(std::max<int64_t>(fBytesToWaitFor, 1)) : 0;
    if (pValue && fOpened && fDataBytes <= 8)
        LoadData();
}

void TChangeJournal::SetTimeout(int64_t pValue)
{
    if (pValue < 0)
        return;
    fTimeOut = pValue;
    if (fWaitForNewEntries)
        fReadData.Timeout = static_cast<uint64_t>(pValue);
}

void TChangeJournal::SetBytesToWaitFor(int64_t pValue)
{
    if (pValue < 0)
        return;
    fBytesToWaitFor = pValue;
    if (fWaitForNewEntries)
        fReadData.BytesToWaitFor = static_cast<uint64_t>(pValue);
}

void TChangeJournal::SetEventStartUSN(int64_t pValue)
{
    if (pValue == fEventStartUSN)
        return;
    fEventStartUSN = pValue;
    if (fListenerThread) {
        StopListener();
        StartListener();
    }
}

void TChangeJournal::SetEventPriorety(int pValue)
{
    fThreadPriorety = pValue;
    if (fListenerThread)
        fListenerThread->SetPriority(pValue);
}

void TChangeJournal::SetOnNewRecordEvent(TUSN_Event pValue)
{
    StopListener();
    fOnNewRecordEvent = std::move(pValue);
    if (fOnNewRecordEvent && fOpened)
        StartListener();
}

void TChangeJournal::StartListener()
{
    if (fListenerThread && fListenerThread->Finished())
        StopListener();
    if (!fListenerThread) {
        const int64_t start = fEventStartUSN != 0 ? fEventStartUSN : fJournalData.NextUsn;
        fListenerThread = std::make_unique<TChangeJournalThread>(*this, start);
    }
    fEventStartUSN = 0;
    fListenerThread->SetPriority(fThreadPriorety);
    fListenerThread->Resume();
}

void TChangeJournal::StopListener()
{
    // The thread owns its device; closing cancels its blocking read and joins it before anything it uses goes.
    fListenerThread.reset();
}

void TChangeJournal::PauseNewRecordEvent()
{
    if (fListenerThread)
        fListenerThread->Pause();
}

void TChangeJournal::ContinueNewRecordEvent()
{
    if (fListenerThread)
        fListenerThread->Resume();
}

} // namespace zub
