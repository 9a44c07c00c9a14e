/*
 * Reads and writes the older binary workbook as one "Workbook" stream of records inside a compound
 * storage file. Read loads that stream, cuts it into records and notes where each carried sheet
 * starts and ends. Write then builds a new stream in memory: first the globals (fonts, formats,
 * sheet list, string table), then the sheets in book order, with the absolute positions inside
 * them moved. An object that has read nothing holds no records, and that is how Globals and Write
 * know to make a workbook from scratch. The finished stream goes into a new storage file, together
 * with whatever else the source file held.
 */
#include "app/export/Biff8Records.h"
#include "app/export/ExportTexts.h"
#include "app/export/XLSReadWrite.h"
#include "platform/runtime/ComPtr.h"
#include "platform/runtime/Format.h"

#include <objbase.h>
#include <propidl.h>

#include <algorithm>
#include <set>

namespace zub {

namespace {

using namespace biff8;

// Counted from 0, so a sheet holds 65536 rows.
constexpr uint32_t cMaxRow = 65535;
constexpr wchar_t cWorkbookStream[] = L"Workbook";
// Also the index of the default cell format, which follows the style formats 0 to 14; a new
// workbook's own formats therefore start at 16.
constexpr size_t cStyleXfs = 15;
/// A string of the shared table in every so many has its place in the table's index, which keeps at most 128.
uint16_t StringsPerBucket(size_t pCount)
{
    // Rounds up, so the buckets stay within the limit: 2000 strings give 2127 / 128 = 16 per
    // bucket and 125 buckets. Small tables get the minimum of 8, so 100 strings make 13 buckets.
    return static_cast<uint16_t>(std::clamp<size_t>((pCount + 127) / 128, 8, UINT16_MAX));
}
// One of these in a sheet's records makes Read count the sheet as not empty.
constexpr std::initializer_list<uint16_t> cCellRecords{0x0203, 0x0204, 0x00FD, 0x027E, 0x00BD,
                                                       0x0201, 0x00BE, 0x0006, 0x0205};
/// Records whose meaning hangs on the sheets' positions or that hide the content: a file holding one is not
/// carried over.
constexpr std::initializer_list<uint16_t> cRefusedRecords{rtFilePass, rtExternSheet, rtName, rtSupBook};

/// The Windows error of a failed storage call: a file held by another program is a sharing violation, whatever
/// lock it holds; a failure without a Windows code of its own gives pFallback.
uint32_t StorageErrorCode(HRESULT pResult, uint32_t pFallback)
{
    if (pResult == STG_E_SHAREVIOLATION || pResult == STG_E_LOCKVIOLATION)
        return ERROR_SHARING_VIOLATION;
    // A wrapped Windows error gives its low word: 0x80070020 becomes 32, the sharing violation
    // that Read looks for.
    if (HRESULT_FACILITY(pResult) == FACILITY_WIN32)
        return HRESULT_CODE(pResult);
    // Most storage errors carry the Windows code of their cause in the low byte.
    if (HRESULT_FACILITY(pResult) == FACILITY_STORAGE && HRESULT_CODE(pResult) > 0 && HRESULT_CODE(pResult) < 0x100)
        return HRESULT_CODE(pResult);
    // Reached for instance by storage errors numbered 0x100 and up, whose low bytes are no Windows
    // codes.
    return pFallback;
}

// Turns a failed call into EWorkbookError with the system's message. pCode counts only when the
// result carries no Windows code; calls that read pass ERROR_READ_FAULT in place of the default.
void Check(HRESULT pResult, uint32_t pCode = ERROR_WRITE_FAULT)
{
    if (FAILED(pResult))
        throw EWorkbookError(EComError(pResult).Message(), StorageErrorCode(pResult, pCode));
}

// Starts a substream. The version 0x0600 and the kind are the first two fields, the same four
// bytes Read checks at the start of a file.
void WriteBof(TRecordWriter& pOut, uint16_t pKind)
{
    pOut.Begin(rtBof);
    pOut.U16(0x0600);
    pOut.U16(pKind);
    pOut.U16(0x0DBB);
    pOut.U16(0x07CC);
    pOut.U32(0);
    pOut.U32(6);
    pOut.End();
}

/// The fifteen style formats and the default cell format that every workbook begins with, and the four fonts.
void WriteDefaultFormats(TRecordWriter& pFonts, TRecordWriter& pXfs)
{
    // Globals passes this count of four to FormatRecords as the number of fonts ahead of the
    // workbook's own, so the two must change together.
    for (int i = 0; i < 4; ++i) {
        pFonts.Begin(rtFont);
        pFonts.U16(200);
        pFonts.U16(0);
        pFonts.U16(0x7FFF);
        pFonts.U16(400);
        pFonts.U16(0);
        pFonts.U8(0);
        pFonts.U8(0);
        pFonts.U8(0);
        pFonts.U8(0);
        pFonts.Text(L"Arial", true);
        pFonts.End();
    }
    // The bound is inclusive: fifteen style formats and then, at index 15, the one cell format,
    // which differs in its type field and its flags.
    for (size_t i = 0; i <= cStyleXfs; ++i) {
        pXfs.Begin(rtXf);
        pXfs.U16(0);
        pXfs.U16(0);
        pXfs.U16(i < cStyleXfs ? 0xFFF5 : 0x0001);
        pXfs.U8(0x20);
        pXfs.U8(0);
        pXfs.U8(0);
        pXfs.U8(i < cStyleXfs && i > 0 ? 0xF4 : 0);
        pXfs.U32(0);
        pXfs.U32(0);
        pXfs.U16(0x20C0);
        pXfs.End();
    }
}

// A sheet's position isn't known until the globals are complete, so a zero is written and its
// offset is added to pPositionFields for Write to fill in.
void WriteBoundSheet(TRecordWriter& pOut, const std::wstring& pName, std::vector<size_t>& pPositionFields)
{
    pOut.Begin(rtBoundSheet);
    pPositionFields.push_back(pOut.Size());
    pOut.U32(0);
    pOut.U8(0);
    pOut.U8(0);
    pOut.Text(pName, true);
    pOut.End();
}

// Overwrites four bytes, lowest first: 0x00012345 is stored as 45 23 01 00. The bytes must already
// exist, since the vector isn't grown.
void Patch32(std::vector<uint8_t>& pBytes, size_t pAt, uint32_t pValue)
{
    for (int i = 0; i < 4; ++i)
        pBytes[pAt + i] = static_cast<uint8_t>(pValue >> (8 * i));
}

// The counterpart of Patch32; the caller makes sure that four bytes follow pAt. The top byte is
// made unsigned before the shift so that a value of 0x80 or more doesn't run into the sign bit of
// an int.
uint32_t Read32(std::span<const uint8_t> pData, size_t pAt)
{
    return pData[pAt] | pData[pAt + 1] << 8 | pData[pAt + 2] << 16 | static_cast<uint32_t>(pData[pAt + 3]) << 24;
}

// Read leaves its findings in the fields and Write depends on them. Read adds to the lists without
// clearing them, so an object serves a single Read.
class TXlsFormat final : public IWorkbookFormat {
public:
    void Read(const std::wstring& pPath, TWorkbook& pBook) override;
    void Write(const std::wstring& pSource, const std::wstring& pTarget, const TWorkbook& pBook,
               const std::wstring& pCreator, const std::wstring& pLastModifiedBy,
               const TWriteCancelled& pCancelled) override;
    uint32_t MaxRowCount() const noexcept override { return cMaxRow; }

private:
    [[noreturn]] void Refuse(const std::wstring& pPath) const
    {
        throw EWorkbookError(Format(export_texts::cXlsNotCarried, pPath), ERROR_FILE_CORRUPT);
    }
    // Builds the stream up to and including the globals' EOF. pPositionFields receives one offset
    // per sheet, in book order. For a carried file it also sets fXfBase, so it has to run before
    // any sheet is written.
    std::vector<uint8_t> Globals(const TWorkbook& pBook, const TSharedStrings& pShared,
                                 std::vector<size_t>& pPositionFields);
    /// The number of strings in the shared string table of the file read; 0 without one.
    uint32_t CarriedStringCount() const;
    /// The author (of a new file) and the last author in the document properties; a carried file keeps its others.
    void WriteProperties(IStorage& pStorage, bool pCarried, const std::wstring& pCreator,
                         const std::wstring& pLastModifiedBy) const;

    /// The file's workbook stream, its records, and each carried sheet's substream as [start, end).
    std::vector<uint8_t> fStream;
    // Empty as long as no file was read, which selects the path for a new workbook.
    std::vector<TRecord> fRecords;
    // The offset just behind the first EOF; 0 until one is found.
    size_t fGlobalsEnd = 0;
    std::vector<std::pair<size_t, size_t>> fSheets;
    // The sheet ids of the file in its own sheet order; empty when the file has none.
    std::vector<uint16_t> fTabIds;
    /// The first cell format of the workbook's own formats in a carried file.
    uint32_t fXfBase = 0;
};

void TXlsFormat::Read(const std::wstring& pPath, TWorkbook& pBook)
{
    TComPtr<IStorage> storage;
    if (const HRESULT opened =
            StgOpenStorage(pPath.c_str(), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0, storage.Put());
        FAILED(opened)) {
        // Only a workbook held by another program is told so; any other failure means it can't be read.
        if (StorageErrorCode(opened, ERROR_FILE_CORRUPT) == ERROR_SHARING_VIOLATION)
            throw EWorkbookError(EComError(opened).Message(), ERROR_SHARING_VIOLATION);
        throw EWorkbookError(Format(export_texts::cExcelUnreadable, pPath), ERROR_FILE_CORRUPT);
    }
    TComPtr<IStream> stream;
    if (FAILED(storage->OpenStream(cWorkbookStream, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, stream.Put())))
        Refuse(pPath);
    // STATFLAG_NONAME leaves the name out of the result; otherwise it would have to be freed here.
    STATSTG stat{};
    Check(stream->Stat(&stat, STATFLAG_NONAME), ERROR_READ_FAULT);
    fStream.resize(static_cast<size_t>(stat.cbSize.QuadPart));
    ULONG read = 0;
    Check(stream->Read(fStream.data(), static_cast<ULONG>(fStream.size()), &read), ERROR_READ_FAULT);
    fRecords = ReadRecords(fStream);
    // The size tests come before the bytes they protect. The bytes 00 06 05 are version 0x0600,
    // low byte first, and the globals kind.
    if (read != fStream.size() || fRecords.empty() || fRecords[0].Type != rtBof || fRecords[0].Data.size() < 4 ||
        fRecords[0].Data[0] != 0x00 || fRecords[0].Data[1] != 0x06 || fRecords[0].Data[2] != 0x05)
        Refuse(pPath);
    std::vector<std::pair<std::wstring, uint32_t>> sheets;
    // Runs over the records of the sheets too, so a refused type anywhere in the stream refuses
    // the file.
    for (const TRecord& record : fRecords) {
        if (std::find(cRefusedRecords.begin(), cRefusedRecords.end(), record.Type) != cRefusedRecords.end())
            Refuse(pPath);
        // The position is in bytes 0 to 3, the name's length in byte 6, its width flag in byte 7
        // and the text from byte 8. A name of 3 wide characters needs 8 + 6 = 14 bytes.
        if (record.Type == rtBoundSheet && record.Data.size() >= 8) {
            const size_t length = record.Data[6];
            const bool wide = record.Data[7] & 1;
            if (record.Data.size() < 8 + length * (wide ? 2 : 1))
                Refuse(pPath);
            std::wstring name;
            for (size_t i = 0; i < length; ++i)
                name += wide ? static_cast<wchar_t>(record.Data[8 + 2 * i] | record.Data[9 + 2 * i] << 8)
                             : static_cast<wchar_t>(record.Data[8 + i]);
            sheets.emplace_back(std::move(name), Read32(record.Data, 0));
        }
        if (record.Type == rtTabId)
            for (size_t i = 0; i + 1 < record.Data.size(); i += 2)
                fTabIds.push_back(static_cast<uint16_t>(record.Data[i] | record.Data[i + 1] << 8));
        // Later EOF records belong to the sheets, so only the first sets the end.
        if (record.Type == rtEof && fGlobalsEnd == 0)
            fGlobalsEnd = record.Offset + record.Size();
    }
    if (fGlobalsEnd == 0 || sheets.empty())
        Refuse(pPath);
    for (size_t i = 0; i < sheets.size(); ++i) {
        // A substream runs from its BOF to the EOF at its own depth (embedded charts nest).
        const uint32_t start = sheets[i].second;
        auto record =
            std::find_if(fRecords.begin(), fRecords.end(), [&](const TRecord& r) { return r.Offset == start; });
        // The position must hit the start of a BOF record behind the globals; anything else would
        // make the copied range meaningless.
        if (record == fRecords.end() || record->Type != rtBof || start < fGlobalsEnd)
            Refuse(pPath);
        int depth = 0;
        bool empty = true;
        size_t end = 0;
        for (; record != fRecords.end(); ++record) {
            // With an embedded chart the depth goes 1, 2, 1, 0, so the chart's EOF doesn't end the
            // sheet.
            depth += record->Type == rtBof ? 1 : record->Type == rtEof ? -1 : 0;
            if (std::find(cCellRecords.begin(), cCellRecords.end(), record->Type) != cCellRecords.end())
                empty = false;
            if (depth == 0) {
                end = record->Offset + record->Size();
                break;
            }
        }
        // The records ran out before the depth came back to 0.
        if (end == 0)
            Refuse(pPath);
        fSheets.emplace_back(start, end);
        auto carried = std::make_unique<TWorksheet>(sheets[i].first, true, empty);
        // Ties the sheet to its entry in fSheets and fTabIds, even after new sheets are put in
        // front of it.
        carried->SourceIndex = i;
        pBook.Sheets().push_back(std::move(carried));
    }
    // Counts the file's own number formats, the ones in the globals, into the book.
    for (const TRecord& record : fRecords)
        if (record.Type == rtFormat && record.Offset < fGlobalsEnd)
            ++pBook.CarriedNumberFormats;
}

uint32_t TXlsFormat::CarriedStringCount() const
{
    // The table's record begins with two counts: the references at 0 and the distinct strings at
    // 4. Write hands the second to CollectSharedStrings.
    for (const TRecord& record : fRecords)
        if (record.Offset < fGlobalsEnd && record.Type == rtSst && record.Data.size() >= 8)
            return Read32(record.Data, 4);
    return 0;
}

std::vector<uint8_t> TXlsFormat::Globals(const TWorkbook& pBook, const TSharedStrings& pShared,
                                         std::vector<size_t>& pPositionFields)
{
    TRecordWriter out;
    // Follows the book's order, so that entry i of pPositionFields belongs to sheet i. A carried
    // sheet keeps its whole record, apart from the position that Write replaces.
    const auto boundSheets = [&]() {
        for (const auto& sheet : pBook.Sheets()) {
            if (!sheet->Carried()) {
                WriteBoundSheet(out, sheet->Name(), pPositionFields);
                continue;
            }
            // The old start position identifies the record, since Read took the starts in fSheets
            // from these very records.
            const auto found = std::find_if(fRecords.begin(), fRecords.end(), [&](const TRecord& r) {
                return r.Type == rtBoundSheet && Read32(r.Data, 0) == fSheets[sheet->SourceIndex].first;
            });
            out.Begin(rtBoundSheet);
            pPositionFields.push_back(out.Size());
            out.Raw(found->Data);
            out.End();
        }
    };
    if (fRecords.empty()) {
        TRecordWriter fonts, xfs;
        WriteDefaultFormats(fonts, xfs);
        // Tells FormatRecords how many fonts come first and which number the first own number
        // format gets; the carried path below passes the file's values instead.
        const TFormatRecords ours = FormatRecords(pBook, 4, 164);
        WriteBof(out, 0x0005);
        out.Begin(rtCodePage);
        out.U16(1200);
        out.End();
        out.Begin(rtWindow1);
        for (const uint16_t value : {0, 0, 0x4000, 0x2000, 0x0038, 0, 0, 1, 0x0258})
            out.U16(value);
        out.End();
        out.Begin(rtDateMode);
        out.U16(0);
        out.End();
        // The defaults precede the workbook's own records of the same kind, so their indexes stay
        // fixed and the own cell formats begin at cStyleXfs + 1, the base Write passes to
        // SheetStream.
        out.Raw(fonts.Bytes());
        out.Raw(ours.Fonts);
        out.Raw(ours.Formats);
        out.Raw(xfs.Bytes());
        out.Raw(ours.Xfs);
        out.Begin(rtStyle);
        out.U16(0x8000);
        out.U8(0);
        out.U8(0xFF);
        out.End();
        boundSheets();
        if (!pShared.Texts.empty()) {
            const auto places =
                WriteSharedStrings(out, pShared, true, pShared.References, static_cast<uint32_t>(pShared.Texts.size()));
            WriteExtSst(out, places, StringsPerBucket(places.size()));
        }
        out.Begin(rtEof);
        out.End();
        return std::move(out.Bytes());
    }
    // The file's globals with the new formats after the file's own, the sheets in the new order, and the
    // positions that count sheets moved.
    uint32_t fontRecords = 0, xfRecords = 0;
    uint16_t nextFormat = 164;
    size_t lastFont = 0, lastFormat = 0, lastXf = 0, firstXf = SIZE_MAX;
    // A first pass finds the counts and the last record of each kind before anything is written,
    // because the new records are numbered after the file's own.
    for (size_t i = 0; i < fRecords.size() && fRecords[i].Offset < fGlobalsEnd; ++i) {
        const TRecord& record = fRecords[i];
        if (record.Type == rtFont)
            ++fontRecords, lastFont = i;
        if (record.Type == rtXf) {
            ++xfRecords;
            lastXf = i;
            firstXf = std::min(firstXf, i);
        }
        if (record.Type == rtFormat && record.Data.size() >= 2) {
            lastFormat = i;
            // One past the highest number in use, but at least 164: a file whose highest is 170
            // gives 171.
            nextFormat =
                std::max<uint16_t>(nextFormat, static_cast<uint16_t>((record.Data[0] | record.Data[1] << 8) + 1));
        }
    }
    const TFormatRecords ours = FormatRecords(pBook, fontRecords, nextFormat);
    // A Continue record belongs to the record before it, so new records may only go in behind the
    // last of them.
    const auto afterContinues = [&](size_t pIndex) {
        while (pIndex + 1 < fRecords.size() && fRecords[pIndex + 1].Type == rtContinue)
            ++pIndex;
        return pIndex;
    };
    lastFont = afterContinues(lastFont);
    lastXf = afterContinues(lastXf);
    // Index 0 is the BOF that Read insisted on, so 0 can only mean that no number format was
    // found.
    const bool hasFormat = lastFormat != 0;
    lastFormat = afterContinues(lastFormat);
    // Old sheet position to new: a file with two sheets and a new one put at index 0 gives {1, 2}.
    std::vector<size_t> newPosition(fSheets.size());
    for (size_t position = 0; position < pBook.Sheets().size(); ++position)
        if (pBook.Sheets()[position]->Carried())
            newPosition[pBook.Sheets()[position]->SourceIndex] = position;
    bool sheetsWritten = false;
    int64_t sstDelta = 0;
    // The file's cell formats keep their indexes: with 60 of them, 0 to 59, the first new one is
    // 60.
    fXfBase = xfRecords;
    // The long texts continue the file's string table after its last record, or make one before the end.
    size_t lastSst = SIZE_MAX;
    for (size_t i = 0; i < fRecords.size() && fRecords[i].Offset < fGlobalsEnd; ++i)
        if (fRecords[i].Type == rtSst && fRecords[i].Data.size() >= 8)
            lastSst = afterContinues(i);
    std::vector<TStringPlace> places;
    for (size_t i = 0; i < fRecords.size() && fRecords[i].Offset < fGlobalsEnd; ++i) {
        const TRecord& record = fRecords[i];
        // Without number formats in the file there is no last one to follow, so the new ones go
        // before the first cell format.
        if (!hasFormat && i == firstXf)
            out.Raw(ours.Formats);
        if (record.Type == rtEof && lastSst == SIZE_MAX && !pShared.Texts.empty()) {
            places =
                WriteSharedStrings(out, pShared, true, pShared.References, static_cast<uint32_t>(pShared.Texts.size()));
            WriteExtSst(out, places, StringsPerBucket(places.size()));
        }
        if (record.Type == rtBoundSheet) {
            // The complete new list replaces the first of these records; the file's others are
            // dropped.
            if (!sheetsWritten)
                boundSheets();
            sheetsWritten = true;
        } else if (record.Type == rtWindow1 && record.Data.size() >= 14) {
            std::vector<uint8_t> data(record.Data.begin(), record.Data.end());
            // Both fields hold sheet positions. With newPosition {1, 2} a stored 1 becomes 2; a
            // value beyond the file's sheets stays as it is.
            for (const size_t field : {size_t{10}, size_t{12}}) {
                const size_t old = data[field] | data[field + 1] << 8;
                const size_t moved = old < newPosition.size() ? newPosition[old] : old;
                data[field] = static_cast<uint8_t>(moved);
                data[field + 1] = static_cast<uint8_t>(moved >> 8);
            }
            out.Begin(rtWindow1);
            out.Raw(data);
            out.End();
        } else if (record.Type == rtSst) {
            // How far the table moves. Its Continue records are copied right behind it, so the
            // same distance holds for all its old strings: from 5000 to 5320 gives 320, and a
            // bucket at 5100 moves to 5420.
            sstDelta = static_cast<int64_t>(out.Size()) - static_cast<int64_t>(record.Offset);
            std::vector<uint8_t> data(record.Data.begin(), record.Data.end());
            if (data.size() >= 8) {
                Patch32(data, 0, Read32(record.Data, 0) + pShared.References);
                Patch32(data, 4, Read32(record.Data, 4) + static_cast<uint32_t>(pShared.Texts.size()));
            }
            out.Begin(rtSst);
            out.Raw(data);
            out.End();
        } else if (record.Type == rtExtSst) {
            // Its buckets point at absolute positions inside the SST; the strings added get buckets of their own.
            std::vector<uint8_t> data(record.Data.begin(), record.Data.end());
            // A bucket takes 8 bytes after the leading 2-byte bucket size, and its first 4 are the
            // stream position.
            for (size_t field = 2; field + 4 <= data.size(); field += 8)
                Patch32(data, field, static_cast<uint32_t>(Read32(record.Data, field) + sstDelta));
            const uint16_t perBucket = data.size() >= 2 ? static_cast<uint16_t>(data[0] | data[1] << 8) : 0;
            for (size_t k = 0; perBucket > 0 && k < places.size(); ++k) {
                // A bucket starts where the string's index in the whole table is a multiple of
                // perBucket: with FirstIndex 10 and 8 per bucket, at k = 6 (string 16) and k = 14
                // (string 24). Buckets that would overfill the record are left out.
                if ((pShared.FirstIndex + k) % perBucket != 0 || data.size() + 8 > cMaxRecordData)
                    continue;
                const size_t at = data.size();
                data.resize(at + 8, 0);
                Patch32(data, at, places[k].StreamPosition);
                data[at + 4] = static_cast<uint8_t>(places[k].RecordOffset);
                data[at + 5] = static_cast<uint8_t>(places[k].RecordOffset >> 8);
            }
            out.Begin(rtExtSst);
            out.Raw(data);
            out.End();
        } else if (record.Type == rtTabId) {
            // New sheets get ids above the highest in the file: ids {1, 3} with a new sheet in
            // front become 4, 1, 3.
            uint16_t next =
                fTabIds.empty() ? 1 : static_cast<uint16_t>(*std::max_element(fTabIds.begin(), fTabIds.end()) + 1);
            out.Begin(rtTabId);
            for (const auto& sheet : pBook.Sheets())
                out.U16(sheet->Carried() && sheet->SourceIndex < fTabIds.size() ? fTabIds[sheet->SourceIndex] : next++);
            out.End();
        } else {
            out.Record(record);
        }
        // Comes after the copy of record i, so the additions directly follow the table. The zeros
        // go with counts that were already raised in the table's first record above.
        if (i == lastSst)
            places = WriteSharedStrings(out, pShared, false, 0, 0);
        if (i == lastFont)
            out.Raw(ours.Fonts);
        if (hasFormat && i == lastFormat)
            out.Raw(ours.Formats);
        if (i == lastXf)
            out.Raw(ours.Xfs);
    }
    return std::move(out.Bytes());
}

void TXlsFormat::WriteProperties(IStorage& pStorage, bool pCarried, const std::wstring& pCreator,
                                 const std::wstring& pLastModifiedBy) const
{
    // Only the last author is ever changed in a carried file, so without one its properties stay
    // untouched.
    if (pCarried && pLastModifiedBy.empty())
        return;
    // The document properties are a courtesy: a system without them still gets the workbook.
    TComPtr<IPropertySetStorage> sets;
    if (FAILED(pStorage.QueryInterface(IID_IPropertySetStorage, reinterpret_cast<void**>(sets.Put()))))
        return;
    TComPtr<IPropertyStorage> properties;
    // A carried file's own set keeps its other properties; a file that never had one gets it too.
    if ((!pCarried ||
         FAILED(sets->Open(FMTID_SummaryInformation, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, properties.Put()))) &&
        FAILED(sets->Create(FMTID_SummaryInformation, nullptr, PROPSETFLAG_DEFAULT,
                            STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, properties.Put())))
        return;
    // The last author comes first so that a count of 1 writes it alone and leaves a carried file's
    // author as it was.
    PROPSPEC specs[2] = {{PRSPEC_PROPID, {PIDSI_LASTAUTHOR}}, {PRSPEC_PROPID, {PIDSI_AUTHOR}}};
    // The property values need writable pointers, and these copies live until WriteMultiple has
    // returned.
    std::wstring last = pLastModifiedBy, creator = pCreator;
    PROPVARIANT values[2]{};
    values[0].vt = VT_LPWSTR;
    values[0].pwszVal = last.data();
    values[1].vt = VT_LPWSTR;
    values[1].pwszVal = creator.data();
    properties->WriteMultiple(pCarried ? 1 : 2, specs, values, PID_FIRST_USABLE);
    properties->Commit(STGC_DEFAULT);
}

// The whole stream is built before the target is created, so a cancel raised while a sheet is
// being made leaves no target file.
void TXlsFormat::Write(const std::wstring& pSource, const std::wstring& pTarget, const TWorkbook& pBook,
                       const std::wstring& pCreator, const std::wstring& pLastModifiedBy,
                       const TWriteCancelled& pCancelled)
{
    std::vector<size_t> positionFields;
    const TSharedStrings shared = CollectSharedStrings(pBook, CarriedStringCount());
    std::vector<uint8_t> stream = Globals(pBook, shared, positionFields);
    for (size_t position = 0; position < pBook.Sheets().size(); ++position) {
        const TWorksheet& sheet = *pBook.Sheets()[position];
        // The stream's present size is where this sheet will start.
        Patch32(stream, positionFields[position], static_cast<uint32_t>(stream.size()));
        if (!sheet.Carried()) {
            // New sheets number their cell formats from behind the formats already in the globals:
            // 16 in a new workbook, fXfBase in a carried one. An empty result means the write was
            // cancelled.
            const std::optional<std::vector<uint8_t>> bytes =
                SheetStream(sheet, fRecords.empty() ? cStyleXfs + 1 : fXfBase, fRecords.empty() && position == 0,
                            shared, pCancelled);
            if (!bytes)
                throw CancelledWriteError();
            stream.insert(stream.end(), bytes->begin(), bytes->end());
            continue;
        }
        const auto [start, end] = fSheets[sheet.SourceIndex];
        // A sheet that moves from 8000 to 9000 has a delta of 1000, so an index entry of 8400
        // becomes 9400.
        const int64_t delta = static_cast<int64_t>(stream.size()) - static_cast<int64_t>(start);
        const size_t at = stream.size();
        stream.insert(stream.end(), fStream.begin() + static_cast<ptrdiff_t>(start),
                      fStream.begin() + static_cast<ptrdiff_t>(end));
        // A sheet's row-block index holds absolute positions: of its column widths and of each row block.
        for (const TRecord& record : fRecords) {
            if (record.Offset < start || record.Offset >= end || record.Type != rtIndex)
                continue;
            // The 4 skips the record's header of type and length, which Data leaves out.
            const size_t data = at + (record.Offset - start) + 4;
            for (size_t field = 12; field + 4 <= record.Data.size(); field += 4)
                if (const uint32_t value = Read32(record.Data, field); value != 0)
                    Patch32(stream, data + field, static_cast<uint32_t>(value + delta));
        }
    }
    TComPtr<IStorage> storage;
    Check(StgCreateDocfile(pTarget.c_str(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, storage.Put()));
    // Brings over the source's other streams and storages; the old workbook stream is excluded
    // because the new one takes its place.
    if (!pSource.empty()) {
        TComPtr<IStorage> source;
        Check(StgOpenStorage(pSource.c_str(), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0, source.Put()),
              ERROR_READ_FAULT);
        // The list of excluded names ends with a null pointer.
        const wchar_t* exclude[] = {cWorkbookStream, nullptr};
        Check(source->CopyTo(0, nullptr, const_cast<SNB>(exclude), storage.Get()));
    }
    TComPtr<IStream> out;
    Check(storage->CreateStream(cWorkbookStream, STGM_CREATE | STGM_WRITE | STGM_SHARE_EXCLUSIVE, 0, 0, out.Put()));
    ULONG written = 0;
    Check(out->Write(stream.data(), static_cast<ULONG>(stream.size()), &written));
    out.Reset();
    // Has to follow CopyTo, which brings in the property set that a carried file's last author is
    // written to, and precede the commit.
    WriteProperties(*storage.Get(), !pSource.empty(), pCreator, pLastModifiedBy);
    Check(storage->Commit(STGC_DEFAULT));
}

} // namespace

// Gives a fresh object; unless Read is called on it, its Write makes a new workbook.
std::unique_ptr<IWorkbookFormat> CreateXlsFormat()
{
    return std::make_unique<TXlsFormat>();
}

} // namespace zub
