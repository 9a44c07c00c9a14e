// The records of the older binary workbook format that the export writes, and a reader of a record stream.
#pragma once

#include "app/export/Workbook.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zub::biff8 {

enum TRecordType : uint16_t {
    rtBof = 0x0809,
    rtEof = 0x000A,
    rtContinue = 0x003C,
    rtCodePage = 0x0042,
    rtWindow1 = 0x003D,
    rtDateMode = 0x0022,
    rtFont = 0x0031,
    rtFormat = 0x041E,
    rtXf = 0x00E0,
    rtStyle = 0x0293,
    rtBoundSheet = 0x0085,
    rtDimensions = 0x0200,
    rtColInfo = 0x007D,
    rtNumber = 0x0203,
    rtLabel = 0x0204,
    rtLabelSst = 0x00FD,
    rtHyperlink = 0x01B8,
    rtWindow2 = 0x023E,
    rtIndex = 0x020B,
    rtExtSst = 0x00FF,
    rtSst = 0x00FC,
    rtTabId = 0x013D,
    rtFilePass = 0x002F,
    rtExternSheet = 0x0017,
    rtName = 0x0018,
    rtSupBook = 0x01AE,
};

/// The largest record body.
inline constexpr size_t cMaxRecordData = 8224;

/// One record as it stands in a stream.
struct TRecord {
    uint16_t Type;
    size_t Offset;
    std::span<const uint8_t> Data;
    /// Type, length and data.
    size_t Size() const noexcept { return 4 + Data.size(); }
};

/// The records of pStream; empty when it is cut short.
std::vector<TRecord> ReadRecords(std::span<const uint8_t> pStream);

/// Builds records into a byte stream.
class TRecordWriter {
public:
    void Begin(uint16_t pType);
    void End();
    void U8(uint8_t pValue) { fBytes.push_back(pValue); }
    void U16(uint16_t pValue);
    void U32(uint32_t pValue);
    void F64(double pValue);
    /// A text with a 1-byte (pShort) or 2-byte character count, stored as UTF-16.
    void Text(std::wstring_view pText, bool pShort);
    void Raw(std::span<const uint8_t> pBytes) { fBytes.insert(fBytes.end(), pBytes.begin(), pBytes.end()); }
    /// A whole record of another stream, unchanged.
    void Record(const TRecord& pRecord);
    std::vector<uint8_t>& Bytes() noexcept { return fBytes; }
    /// The data written so far into the record begun last.
    size_t RecordSize() const noexcept { return fBytes.size() - fStart - 2; }
    size_t Size() const noexcept { return fBytes.size(); }

private:
    std::vector<uint8_t> fBytes;
    size_t fStart = 0;
};

/// The index of the default palette's colour nearest to 0xRRGGBB; 0x7FFF for the automatic colour.
uint16_t PaletteIndex(uint32_t pColor);

/// The font, number-format and cell-format records of the workbook's formats, numbered after the file's own:
/// pFontBase font records, custom number formats from pNextFormat, cell formats from pXfBase.
struct TFormatRecords {
    std::vector<uint8_t> Fonts, Formats, Xfs;
};
TFormatRecords FormatRecords(const TWorkbook& pBook, uint32_t pFontRecords, uint16_t pNextFormat);

/// The cell texts too long for a LABEL record of their own, which go to the workbook's shared string table.
struct TSharedStrings {
    /// Numbered from the table's first free index (the count of strings a carried table holds).
    uint32_t FirstIndex = 0;
    std::vector<std::wstring_view> Texts;
    std::unordered_map<std::wstring_view, uint32_t> Index;
    /// The cells that refer to them.
    uint32_t References = 0;
};
/// The long texts of the workbook's own sheets, numbered from pFirstIndex; they stay valid while pBook lives.
TSharedStrings CollectSharedStrings(const TWorkbook& pBook, uint32_t pFirstIndex);

/// Where a string of the table begins: its position in the stream and in its record, header included.
struct TStringPlace {
    uint32_t StreamPosition;
    uint16_t RecordOffset;
};
/// Writes pStrings.Texts as a new SST record holding pTotal and pUnique (with pNewTable), or as CONTINUE records
/// that carry on the table before (without); pStreamStart is where pOut begins in the stream. Gives each string's
/// place.
std::vector<TStringPlace> WriteSharedStrings(TRecordWriter& pOut, const TSharedStrings& pStrings, bool pNewTable,
                                             uint32_t pTotal, uint32_t pUnique, size_t pStreamStart = 0);
/// An EXTSST record for the places of a new table, one in every pPerBucket strings.
void WriteExtSst(TRecordWriter& pOut, std::span<const TStringPlace> pPlaces, uint16_t pPerBucket);

/// A worksheet substream, BOF to EOF; pSelected marks its tab as the chosen one. nullopt when pCancelled stopped it.
std::optional<std::vector<uint8_t>> SheetStream(const TWorksheet& pSheet, uint32_t pXfBase, bool pSelected,
                                                const TSharedStrings& pShared, const TWriteCancelled& pCancelled = {});

} // namespace zub::biff8
