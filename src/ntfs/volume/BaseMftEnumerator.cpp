#include "ntfs/volume/BaseMftEnumerator.h"

#include "foundation/core/System.h"
#include "platform/runtime/Exception.h"
#include "platform/runtime/Format.h"

namespace zub {

namespace {

constexpr size_t cMaxControlOutput = size_t{16} * 1024 * 1024;
constexpr size_t cPreLoadBlock = size_t{1024} * 1024;
constexpr uint64_t cMemoryCap = 0x73333333;
/// What a storage needs for one record of the table.
constexpr int64_t cBytesPerRecord = 600;

} // namespace

std::u16string RootNameOfDrive(std::wstring_view pDrive)
{
    while (!pDrive.empty() && (pDrive.back() == L'\\' || pDrive.back() == L'/'))
        pDrive.remove_suffix(1);
    return std::u16string(pDrive.begin(), pDrive.end());
}

DWORD TMft::GetNtfsVolumeData(IVolumeDevice& pDevice, TNtfsVolumeData& pData)
{
    std::vector<uint8_t> output(TNtfsVolumeData::cSize);
    DWORD returned = 0;
    if (const DWORD error = pDevice.Control(fsctl::cGetNtfsVolumeData, {}, output, returned))
        return error;
    const auto data = TNtfsVolumeData::Decode(TByteView(output.data(), returned));
    if (!data || data->BytesPerFileRecordSegment == 0 || data->BytesPerCluster == 0)
        return ERROR_UNRECOGNIZED_VOLUME;
    pData = *data;
    return 0;
}

bool TMft::GetLastUsedMftRecordNumber(IVolumeDevice& pDevice, const TNtfsVolumeData& pData, int64_t& pMftRecordNumber)
{
    pMftRecordNumber = -1;
    const int64_t last = pData.MftValidDataLength / pData.BytesPerFileRecordSegment - 1;
    if (last < 0)
        return false;
    std::vector<uint8_t> output;
    DWORD returned = 0;
    uint8_t input[8];
    std::memcpy(input, &last, sizeof input);
    if (ControlWithGrowingOutput(pDevice, false, fsctl::cGetNtfsFileRecord, input, output, returned,
                                 pData.BytesPerFileRecordSegment + 16, cMaxControlOutput) ||
        returned < 8)
        return false;
    pMftRecordNumber = TByteView(output).I64(0);
    return true;
}

bool TMft::GetLastUsedMftRecordNumber(std::wstring_view pDrive, int64_t& pMftRecordNumber)
{
    pMftRecordNumber = -1;
    try {
        const auto device = OpenVolumeDevice(pDrive);
        TNtfsVolumeData data;
        return GetNtfsVolumeData(*device, data) == 0 && GetLastUsedMftRecordNumber(*device, data, pMftRecordNumber);
    } catch (const EOSError&) {
        return false;
    }
}

bool TMft::PreLoadMft(std::wstring_view pDrive)
{
    try {
        const auto device = OpenVolumeDevice(pDrive);
        TNtfsVolumeData data;
        if (GetNtfsVolumeData(*device, data) != 0)
            return false;
        TAlignedBuffer block(cPreLoadBlock);
        const uint64_t start = static_cast<uint64_t>(data.MftStartLcn) * data.BytesPerCluster;
        uint64_t done = 0;
        do {
            device->Read(start + done, block.Span(0, cPreLoadBlock));
            done += cPreLoadBlock;
        } while (done < static_cast<uint64_t>(std::max<int64_t>(data.MftValidDataLength, 0)));
        return true;
    } catch (const EOSError&) {
        return false;
    }
}

bool TMft::HasSufficientMemory(std::wstring_view pDrive)
{
    int64_t lastUsed = -1;
    if (!GetLastUsedMftRecordNumber(pDrive, lastUsed))
        return false;
    return HasSufficientMemory(lastUsed, TSystem::GetFreeAvailableMemory(), TSystem::GetWorkingSetSize());
}

bool TMft::HasSufficientMemory(int64_t pLastUsedMftRecordNumber, uint64_t pFreeMemory, int64_t pWorkingSetSize)
{
    const int64_t available = static_cast<int64_t>(std::min<uint64_t>(pFreeMemory, cMemoryCap)) - pWorkingSetSize;
    if (pLastUsedMftRecordNumber * cBytesPerRecord > available) {
        OutputDebugStringW(Format(L"TMft.HasSufficientMemory : Not sufficient memory to fill the MFTStorage (%d MFT "
                                  L"entries / %d Bytes memory available).",
                                  pLastUsedMftRecordNumber, available)
                               .c_str());
        return false;
    }
    return true;
}

TBaseMftEnumerator::TBaseMftEnumerator(std::wstring pDrive, std::unique_ptr<IVolumeDevice> pDevice,
                                       TMftEnumOptions pOptions)
    : fDrive(std::move(pDrive)), fDevice(std::move(pDevice)), fOptions(pOptions)
{
    try {
        if (!fDevice)
            fDevice = OpenVolumeDevice(fDrive);
    } catch (const EOSError& error) {
        fLastErrorCode = error.Code();
        return;
    }
    // An opener may answer no device at all: the reader stays uninitialised, as for one that failed.
    if (!fDevice) {
        fLastErrorCode = ERROR_INVALID_HANDLE;
        return;
    }
    TNtfsVolumeData data;
    if (const DWORD error = TMft::GetNtfsVolumeData(*fDevice, data)) {
        fLastErrorCode = error;
        return;
    }
    fBytesPerFileRecordSegment = data.BytesPerFileRecordSegment;
    fBytesPerCluster = data.BytesPerCluster;
    fBytesPerSector = data.BytesPerSector ? data.BytesPerSector : 512;
    fMftStartLcn = data.MftStartLcn;
    fMftValidDataLength = data.MftValidDataLength;
    fLastMftRecordNumber = data.MftValidDataLength / data.BytesPerFileRecordSegment;
    fLoadedVolumeData = true;
    // Records after the last one in use are never read.
    if (TMft::GetLastUsedMftRecordNumber(*fDevice, data, fLastUsedRecordNumber))
        fMftValidDataLength = (fLastUsedRecordNumber + 1) * data.BytesPerFileRecordSegment;
    fParser = std::make_unique<TFileRecordParser>(RootNameOfDrive(fDrive), fBytesPerCluster, fLastMftRecordNumber);
    fIsInitialized = true;
}

PMftItemData TBaseMftEnumerator::GetItemEntry(int pPosition)
{
    return fParser ? fParser->GetItemEntry(pPosition) : nullptr;
}

TAttributes TBaseMftEnumerator::GetAttributes() const
{
    return fParser ? fParser->Current().MftHardlinkData.MftCommonHardlinkData.Attributes : cAttributesUnread;
}

void TBaseMftEnumerator::ResetData()
{
    if (fParser)
        fParser->ResetData();
}

} // namespace zub
