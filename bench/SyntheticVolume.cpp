#include "SyntheticVolume.h"

#include "ntfs/volume/NtfsStandInDevice.h"

#include <algorithm>
#include <cstring>

namespace zub {

namespace {

// Everyday names, as the generator of the test drives makes them.
constexpr const char16_t* cFolderWords[] = {
    u"Documents", u"Projects", u"Photos",    u"Music",         u"Invoices",     u"Archive", u"Backup",
    u"Reports",   u"Drafts",   u"Clients",   u"Source",        u"Build",        u"Assets",  u"Holiday",
    u"Taxes",     u"Letters",  u"Scans",     u"Downloads",     u"Old",          u"Shared",  u"Team",
    u"Übersicht", u"Projekte", u"Fotos",     u"Rechnungen",    u"Année 2021",   u"Résumés", u"Документы",
    u"写真",      u"資料",     u"Προσφορές", u"Meeting notes", u"node_modules", u"src",     u"include",
    u"lib",       u"tests",    u"docs",      u"bin",           u"obj",          u"Release", u"Debug",
};
constexpr const char16_t* cFileWords[] = {
    u"report",       u"Invoice",  u"IMG_",        u"DSC",
    u"notes",        u"budget",   u"Budget",      u"Quarterly Report",
    u"minutes",      u"contract", u"Vertrag",     u"Angebot",
    u"Präsentation", u"résumé",   u"photo",       u"scan",
    u"draft",        u"final",    u"final (2)",   u"copy of ",
    u"main",         u"utils",    u"index",       u"readme",
    u"CHANGELOG",    u"setup",    u"config",      u"data",
    u"export",       u"backup",   u"Screenshot ", u"Zusammenfassung",
    u"Lebenslauf",   u"Сводка",   u"報告書",      u"メモ",
    u"Ταξίδι",       u"song",     u"track ",      u"Track ",
    u"invoice_",
};
constexpr const char16_t* cExtensions[] = {
    u".txt", u".docx", u".doc", u".xlsx", u".pdf", u".jpg",  u".JPG",  u".png", u".mp3",  u".zip",
    u".cpp", u".h",    u".py",  u".log",  u".xml", u".json", u".html", u".csv", u".pptx", u".exe",
    u".dll", u".ini",  u".md",  u".bak",  u".tmp", u".7z",   u".mov",  u"",
};
template <class T, size_t N>
constexpr size_t CountOf(T (&)[N]) noexcept
{
    return N;
}

constexpr uint32_t cFolderBit = 0x80000000u;
constexpr uint64_t cTime = 0x01D8000000000000ull;
constexpr uint32_t cResidentDataLimit = 700;

uint64_t Mix(uint64_t pValue) noexcept
{
    uint64_t z = pValue + 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

void Put16(uint8_t* pAt, uint16_t pValue) noexcept
{
    std::memcpy(pAt, &pValue, 2);
}
void Put32(uint8_t* pAt, uint32_t pValue) noexcept
{
    std::memcpy(pAt, &pValue, 4);
}
void Put64(uint8_t* pAt, uint64_t pValue) noexcept
{
    std::memcpy(pAt, &pValue, 8);
}

void AppendNumber(std::u16string& pText, uint64_t pValue)
{
    char16_t digits[20];
    size_t count = 0;
    do {
        digits[count++] = static_cast<char16_t>(u'0' + pValue % 10);
        pValue /= 10;
    } while (pValue != 0);
    while (count > 0)
        pText += digits[--count];
}

/// One run of clusters as mapping pairs, with the ending zero.
size_t WriteRun(uint8_t* pAt, uint64_t pLength, int64_t pLcn) noexcept
{
    const auto bytesOf = [](uint64_t pValue, bool pSigned) {
        size_t bytes = 1;
        while (bytes < 8 && (pSigned ? (pValue >> (bytes * 8 - 1)) != 0 : (pValue >> (bytes * 8)) != 0))
            ++bytes;
        return bytes;
    };
    const size_t lengthBytes = bytesOf(pLength, false), offsetBytes = bytesOf(static_cast<uint64_t>(pLcn), true);
    pAt[0] = static_cast<uint8_t>(offsetBytes << 4 | lengthBytes);
    std::memcpy(pAt + 1, &pLength, lengthBytes);
    std::memcpy(pAt + 1 + lengthBytes, &pLcn, offsetBytes);
    pAt[1 + lengthBytes + offsetBytes] = 0;
    return 2 + lengthBytes + offsetBytes;
}

size_t Align8(size_t pValue) noexcept
{
    return (pValue + 7) / 8 * 8;
}

class TDoneRead : public IPendingRead {
public:
    TDoneRead(DWORD pError, DWORD pBytes) : fError(pError), fBytes(pBytes) {}
    DWORD Wait(DWORD& pBytesRead) override
    {
        pBytesRead = fBytes;
        return fError;
    }

private:
    DWORD fError, fBytes;
};

} // namespace

TSyntheticVolumeShape::TSyntheticVolumeShape(uint64_t pEntries, uint64_t pSeed, unsigned pFolderPercent) : fSeed(pSeed)
{
    fParents.resize(std::max<uint64_t>(pEntries, 1));
    std::vector<uint32_t> folders{static_cast<uint32_t>(cFirstEntry)};
    fParents[0] = static_cast<uint32_t>(cRootRecord) | cFolderBit;
    fFolders = 1;
    for (uint64_t index = 1; index < fParents.size(); ++index) {
        const uint64_t hash = Mix(fSeed * 0x1000003 + index);
        const uint32_t parent = folders[(hash >> 32) % folders.size()];
        const bool folder = hash % 100 < pFolderPercent;
        fParents[index] = parent | (folder ? cFolderBit : 0);
        if (folder) {
            folders.push_back(static_cast<uint32_t>(cFirstEntry + index));
            ++fFolders;
        }
    }
}

uint64_t TSyntheticVolumeShape::VolumeBytes() const noexcept
{
    return (static_cast<uint64_t>(cMftStartLcn) * cBytesPerCluster + TableBytes() + (64u << 20)) / cBytesPerCluster *
           cBytesPerCluster;
}

bool TSyntheticVolumeShape::IsFolder(int64_t pRecord) const
{
    if (pRecord == cRootRecord)
        return true;
    return pRecord >= cFirstEntry && static_cast<uint64_t>(pRecord - cFirstEntry) < fParents.size() &&
           (fParents[pRecord - cFirstEntry] & cFolderBit) != 0;
}

int64_t TSyntheticVolumeShape::Parent(int64_t pRecord) const
{
    if (pRecord < cFirstEntry || static_cast<uint64_t>(pRecord - cFirstEntry) >= fParents.size())
        return cRootRecord;
    return fParents[pRecord - cFirstEntry] & ~cFolderBit;
}

std::u16string TSyntheticVolumeShape::Name(int64_t pRecord) const
{
    if (pRecord == 0)
        return u"$MFT";
    if (pRecord == cRootRecord)
        return u".";
    if (pRecord == cFirstEntry)
        return u"Random";
    const uint64_t hash = Mix(fSeed * 0x2000003 + static_cast<uint64_t>(pRecord));
    std::u16string name;
    if (IsFolder(pRecord)) {
        name = cFolderWords[hash % CountOf(cFolderWords)];
        name += u' ';
        AppendNumber(name, static_cast<uint64_t>(pRecord));
        return name;
    }
    name = cFileWords[(hash >> 8) % CountOf(cFileWords)];
    switch ((hash >> 16) % 4) {
    case 0:
        name += u' ';
        break;
    case 1:
        break;
    case 2:
        name += u' ';
        AppendNumber(name, 2000 + (hash >> 20) % 27);
        name += u'-';
        AppendNumber(name, 10 + (hash >> 28) % 3);
        name += u'-';
        AppendNumber(name, 10 + (hash >> 32) % 19);
        name += u' ';
        break;
    default:
        name += u'_';
        break;
    }
    AppendNumber(name, static_cast<uint64_t>(pRecord));
    name += cExtensions[(hash >> 40) % CountOf(cExtensions)];
    return name;
}

uint64_t TSyntheticVolumeShape::NameCharacters() const
{
    uint64_t characters = 0;
    for (uint64_t index = 0; index < fParents.size(); ++index)
        characters += Name(static_cast<int64_t>(cFirstEntry + index)).size();
    return characters;
}

void TSyntheticVolumeShape::WriteBootSector(uint8_t* pInto) const
{
    std::memset(pInto, 0, cBytesPerSector);
    pInto[0] = 0xEB;
    pInto[1] = 0x52;
    pInto[2] = 0x90;
    std::memcpy(pInto + 3, "NTFS    ", 8);
    Put16(pInto + 0x0B, cBytesPerSector);
    pInto[0x0D] = cBytesPerCluster / cBytesPerSector;
    Put64(pInto + 0x28, VolumeBytes() / cBytesPerSector - 1);
    Put64(pInto + 0x30, static_cast<uint64_t>(cMftStartLcn));
    Put64(pInto + 0x38, 2);
    pInto[0x40] = 0xF6; // records of 2^10 bytes
    pInto[0x44] = 1;
    Put64(pInto + 0x48, 0x5EED0000u + fSeed);
    pInto[0x1FE] = 0x55;
    pInto[0x1FF] = 0xAA;
}

void TSyntheticVolumeShape::WriteRecord(int64_t pRecord, uint8_t* pInto) const
{
    std::memset(pInto, 0, cBytesPerRecord);
    const bool entry = pRecord >= cFirstEntry && static_cast<uint64_t>(pRecord) < Records();
    if (pRecord != 0 && pRecord != cRootRecord && !entry)
        return; // never used
    const bool folder = IsFolder(pRecord);
    const uint64_t hash = Mix(fSeed * 0x3000003 + static_cast<uint64_t>(pRecord));
    size_t at = 0x38;

    // $STANDARD_INFORMATION
    Put32(pInto + at, 0x10);
    Put32(pInto + at + 4, 0x60);
    Put16(pInto + at + 0x0A, 0x18);
    Put32(pInto + at + 0x10, 0x48);
    Put16(pInto + at + 0x14, 0x18);
    for (size_t time = 0; time < 4; ++time)
        Put64(pInto + at + 0x18 + time * 8, cTime + (hash & 0xFFFFFFFFFFull) + time);
    Put32(pInto + at + 0x18 + 0x20, folder ? 0 : 0x20);
    at += 0x60;

    // $FILE_NAME, in the namespace that serves both long and short names
    uint64_t size = 0;
    if (!folder && pRecord != 0) {
        const unsigned roll = hash % 100;
        size = roll < 20 ? 0 : roll < 97 ? (hash >> 8) % cResidentDataLimit : 700 + (hash >> 8) % 65536;
    }
    const uint64_t tableClusters = (TableBytes() + cBytesPerCluster - 1) / cBytesPerCluster;
    if (pRecord == 0)
        size = TableBytes();
    const std::u16string name = Name(pRecord);
    const size_t valueLength = 0x42 + name.size() * 2;
    const size_t nameLength = Align8(0x18 + valueLength);
    Put32(pInto + at, 0x30);
    Put32(pInto + at + 4, static_cast<uint32_t>(nameLength));
    Put16(pInto + at + 0x0A, 0x18);
    Put16(pInto + at + 0x0E, 1);
    Put32(pInto + at + 0x10, static_cast<uint32_t>(valueLength));
    Put16(pInto + at + 0x14, 0x18);
    pInto[at + 0x16] = 1;
    uint8_t* value = pInto + at + 0x18;
    Put64(value, static_cast<uint64_t>(Parent(pRecord)) | (uint64_t{1} << 48));
    for (size_t time = 0; time < 4; ++time)
        Put64(value + 0x08 + time * 8, cTime + time);
    Put64(value + 0x28, (size + cBytesPerCluster - 1) / cBytesPerCluster * cBytesPerCluster);
    Put64(value + 0x30, size);
    Put32(value + 0x38, folder ? 0x10000000 : 0x20);
    value[0x40] = static_cast<uint8_t>(name.size());
    value[0x41] = 3;
    std::memcpy(value + 0x42, name.data(), name.size() * 2);
    at += nameLength;

    // $DATA: resident for small files, in clusters after the table for large ones and for the table itself
    if (!folder) {
        Put32(pInto + at, 0x80);
        Put16(pInto + at + 0x0E, 2);
        // Content stays in the record while the record has room for it, as the file system keeps it.
        const bool fits = at + Align8(0x18 + size) + 8 <= cBytesPerRecord;
        if (size <= cResidentDataLimit && fits && pRecord != 0) {
            const size_t length = Align8(0x18 + size);
            Put32(pInto + at + 4, static_cast<uint32_t>(length));
            Put16(pInto + at + 0x0A, 0x18);
            Put32(pInto + at + 0x10, static_cast<uint32_t>(size));
            Put16(pInto + at + 0x14, 0x18);
            at += length;
        } else {
            const uint64_t clusters = (size + cBytesPerCluster - 1) / cBytesPerCluster;
            const int64_t lcn = pRecord == 0 ? cMftStartLcn : cMftStartLcn + static_cast<int64_t>(tableClusters);
            pInto[at + 8] = 1;
            Put16(pInto + at + 0x0A, 0x40);
            Put64(pInto + at + 0x10, 0);
            Put64(pInto + at + 0x18, clusters - 1);
            Put16(pInto + at + 0x20, 0x40);
            Put64(pInto + at + 0x28, clusters * cBytesPerCluster);
            Put64(pInto + at + 0x30, size);
            Put64(pInto + at + 0x38, size);
            const size_t length = Align8(0x40 + WriteRun(pInto + at + 0x40, clusters, lcn));
            Put32(pInto + at + 4, static_cast<uint32_t>(length));
            at += length;
        }
    }
    Put32(pInto + at, 0xFFFFFFFF);
    at += 8;

    std::memcpy(pInto, "FILE", 4);
    Put16(pInto + 0x04, 0x30);
    Put16(pInto + 0x06, cBytesPerRecord / cBytesPerSector + 1);
    Put16(pInto + 0x10, 1);
    Put16(pInto + 0x12, 1);
    Put16(pInto + 0x14, 0x38);
    Put16(pInto + 0x16, static_cast<uint16_t>(1 | (folder ? 2 : 0)));
    Put32(pInto + 0x18, static_cast<uint32_t>(at));
    Put32(pInto + 0x1C, cBytesPerRecord);
    Put16(pInto + 0x28, 3);
    Put32(pInto + 0x2C, static_cast<uint32_t>(pRecord));
    // The update sequence: the last word of each sector goes to the array, the check word takes its place.
    const uint16_t check = 1;
    Put16(pInto + 0x30, check);
    for (uint32_t sector = 1; sector <= cBytesPerRecord / cBytesPerSector; ++sector) {
        std::memcpy(pInto + 0x30 + sector * 2, pInto + sector * cBytesPerSector - 2, 2);
        Put16(pInto + sector * cBytesPerSector - 2, check);
    }
}

TSyntheticVolumeDevice::TSyntheticVolumeDevice(std::shared_ptr<const TSyntheticVolumeShape> pShape)
    : fShape(std::move(pShape))
{
}

DWORD TSyntheticVolumeDevice::Read(uint64_t pOffset, std::span<uint8_t> pBuffer)
{
    using TShape = TSyntheticVolumeShape;
    if (pOffset + pBuffer.size() > fShape->VolumeBytes())
        return ERROR_HANDLE_EOF;
    const uint64_t tableStart = static_cast<uint64_t>(TShape::cMftStartLcn) * TShape::cBytesPerCluster;
    const uint64_t tableEnd = tableStart + fShape->TableBytes();
    const uint64_t end = pOffset + pBuffer.size();
    uint8_t record[TShape::cBytesPerRecord];
    // Outside the table only the boot sector holds anything.
    if (pOffset < tableStart || end > tableEnd)
        std::memset(pBuffer.data(), 0, pBuffer.size());
    if (pOffset < TShape::cBytesPerSector) {
        uint8_t boot[TShape::cBytesPerSector];
        fShape->WriteBootSector(boot);
        std::memcpy(pBuffer.data(), boot + pOffset, std::min<uint64_t>(TShape::cBytesPerSector - pOffset, end));
    }
    const uint64_t from = std::max(pOffset, tableStart), to = std::min(end, tableEnd);
    for (uint64_t position = from; position < to;) {
        const int64_t number = static_cast<int64_t>((position - tableStart) / TShape::cBytesPerRecord);
        const uint64_t recordStart = tableStart + static_cast<uint64_t>(number) * TShape::cBytesPerRecord;
        uint8_t* target = pBuffer.data() + (position - pOffset);
        if (position == recordStart && recordStart + TShape::cBytesPerRecord <= to) {
            fShape->WriteRecord(number, target);
            position += TShape::cBytesPerRecord;
            continue;
        }
        fShape->WriteRecord(number, record);
        const uint64_t length = std::min(recordStart + TShape::cBytesPerRecord, to) - position;
        std::memcpy(target, record + (position - recordStart), length);
        position += length;
    }
    return 0;
}

std::unique_ptr<IPendingRead> TSyntheticVolumeDevice::BeginRead(uint64_t pOffset, std::span<uint8_t> pBuffer)
{
    const DWORD error = Read(pOffset, pBuffer);
    return std::make_unique<TDoneRead>(error, error == 0 ? static_cast<DWORD>(pBuffer.size()) : 0);
}

DWORD TSyntheticVolumeDevice::Control(DWORD, std::span<const uint8_t>, std::span<uint8_t>, DWORD& pReturned)
{
    pReturned = 0;
    return ERROR_NOT_SUPPORTED;
}

DWORD TSyntheticVolumeDevice::ControlMftFile(DWORD, std::span<const uint8_t>, std::span<uint8_t>, DWORD& pReturned)
{
    pReturned = 0;
    return ERROR_NOT_SUPPORTED;
}

void UseSyntheticVolume(std::shared_ptr<const TSyntheticVolumeShape> pShape)
{
    if (!pShape) {
        SetVolumeDeviceOpener(nullptr);
        return;
    }
    SetVolumeDeviceOpener([pShape](std::wstring_view) -> std::unique_ptr<IVolumeDevice> {
        return std::make_unique<TNtfsStandInDevice>(std::make_unique<TSyntheticVolumeDevice>(pShape));
    });
}

} // namespace zub
