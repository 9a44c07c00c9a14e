#include "ntfs/volume/BaseMftEnumerator.h"

#include "platform/runtime/Exception.h"

namespace zub {

namespace {

constexpr size_t cMaxControlOutput = 16 * 1024 * 1024;
constexpr size_t cPreLoadBlock = 1024 * 1024;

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
