// Feeds arbitrary bytes to every decoder of volume structures: FILE records with their extension records and
// attribute lists, mapping pairs, boot sectors, control-code answers and change-journal records. Built for the host
// with the sanitizers; a finding is a crash, a sanitizer report or a hang.
#include "ntfs/format/DataRuns.h"
#include "ntfs/format/FileRecord.h"
#include "ntfs/format/FileRecordParser.h"
#include "ntfs/format/WireLayouts.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

using namespace zub;

constexpr uint32_t cCluster = 512;
/// Keeps the names' lengths observable, so that reading them is not optimised away.
size_t gNameUnits = 0;

/// The rest of the input as a tiny volume: record n is the n-th block, cluster n the n-th 512 bytes.
class TInputSource : public IFileRecordSource {
public:
    TInputSource(TByteView pBytes, uint32_t pRecordSize) : fBytes(pBytes), fRecordSize(pRecordSize) {}

    bool ReadClusters(int64_t pLcn, std::span<uint8_t> pBuffer) override
    {
        const TByteView part = fBytes.Sub(static_cast<uint64_t>(pLcn) * cCluster, pBuffer.size());
        if (part.Empty())
            return false;
        std::memcpy(pBuffer.data(), part.Data(), part.Size());
        return true;
    }
    bool ReadExtensionRecord(int64_t pMftRecordNumber, std::vector<uint8_t>& pRecord) override
    {
        const TByteView part = fBytes.Sub(static_cast<uint64_t>(pMftRecordNumber) * fRecordSize, fRecordSize);
        if (part.Empty())
            return false;
        pRecord.assign(part.Data(), part.Data() + part.Size());
        if (IsFileRecord(TByteView(pRecord)))
            FixupFileRecord(pRecord);
        return true;
    }

private:
    TByteView fBytes;
    uint32_t fRecordSize;
};

void ParseRecords(TByteView pInput, uint32_t pRecordSize)
{
    TInputSource source(pInput, pRecordSize);
    TFileRecordParser parser(u"C:", cCluster, static_cast<int64_t>(pInput.Size() / pRecordSize) + 2);
    for (uint64_t at = 0; at + pRecordSize <= pInput.Size() && at < 16 * pRecordSize; at += pRecordSize) {
        std::vector<uint8_t> record(pInput.Data() + at, pInput.Data() + at + pRecordSize);
        if (!IsValidFileRecord(TByteView(record)) || !FixupFileRecord(record))
            continue;
        if (!parser.ParseItem(TByteView(record), static_cast<int64_t>(at / pRecordSize), source))
            continue;
        size_t names = 0;
        for (int i = 0; i <= parser.GetNumberOfHardlinks(); ++i) {
            if (const PMftItemData item = parser.GetItemEntry(i))
                names += item->Name().size();
        }
        gNameUnits += names;
    }
}

void DecodeAttributes(TByteView pInput)
{
    std::vector<uint8_t> record(pInput.Data(), pInput.Data() + pInput.Size());
    FixupFileRecord(record);
    TAttributeWalker walker{TByteView(record)};
    TAttributeRef attribute;
    while (walker.Next(attribute)) {
        if (!attribute.NonResident)
            continue;
        const auto runs = DecodeDataRuns(attribute.Bytes);
        FindRunOfVcn(attribute.Bytes, 3);
        MapContentRange(runs, 4096, 1024, 8192);
    }
}

void DecodeAnswers(TByteView pInput)
{
    TNtfsVolumeData::Decode(pInput);
    TNtfsBootSector::Decode(pInput);
    TUsnJournalData::Decode(pInput);
    retrieval_pointers::Decode(pInput);
    // A journal or enumeration answer: the next USN, then records one after another.
    for (uint64_t at = 8; at < pInput.Size();) {
        const auto record = TUsnRecord::Decode(pInput.From(at));
        if (!record)
            break;
        TUsnRecord::ReasonToString(record->Reason, u"|");
        at += record->RecordLength;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t pSize)
{
    const TByteView input(pData, pSize);
    ParseRecords(input, 1024);
    ParseRecords(input, 4096);
    DecodeAttributes(input);
    DecodeAnswers(input);
    return 0;
}
