/*
 * Turns a workbook's formats, long texts and sheets into byte streams of records, each a two-byte
 * type, a two-byte body length and the body. TRecordWriter holds one open record at a time and
 * fills in its length when it is closed. The parts meet through numbers: SheetStream adds a cell's
 * format index to pXfBase, so it relies on FormatRecords writing one cell format per workbook
 * format in the same order. It also looks up long texts in the result of CollectSharedStrings,
 * which therefore has to run first. WriteSharedStrings then stores those texts in the order in
 * which they were numbered.
 */
#include "app/export/Biff8Records.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <optional>
#include <tuple>

namespace zub::biff8 {

namespace {

/// The colours of the default palette, from index 8.
constexpr std::array<uint32_t, 56> cDefaultPalette{
    0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF, 0x800000, 0x008000,
    0x000080, 0x808000, 0x800080, 0x008080, 0xC0C0C0, 0x808080, 0x9999FF, 0x993366, 0xFFFFCC, 0xCCFFFF,
    0x660066, 0xFF8080, 0x0066CC, 0xCCCCFF, 0x000080, 0xFF00FF, 0xFFFF00, 0x00FFFF, 0x800080, 0x800000,
    0x008080, 0x0000FF, 0x00CCFF, 0xCCFFFF, 0xCCFFCC, 0xFFFF99, 0x99CCFF, 0xFF99CC, 0xCC99FF, 0xFFCC99,
    0x3366FF, 0x33CCCC, 0x99CC00, 0xFFCC00, 0xFF9900, 0xFF6600, 0x666699, 0x969696, 0x003366, 0x339966,
    0x003300, 0x333300, 0x993300, 0x993366, 0x333399, 0x333333};
// Lies outside 8 to 63, the indexes PaletteIndex can give for a palette entry, so the two cannot
// be confused.
constexpr uint16_t cAutomaticColorIndex = 0x7FFF;
/// A LABEL record holds at most this many characters; longer texts go to the shared string table.
constexpr size_t cMaxCellText = 4096;
/// The most a cell holds.
constexpr size_t cMaxSharedText = 32767;
constexpr uint8_t cHyperlinkClsid[16] = {0xD0, 0xC9, 0xEA, 0x79, 0xF9, 0xBA, 0xCE, 0x11,
                                         0x8C, 0x82, 0x00, 0xAA, 0x00, 0x4B, 0xA9, 0x0B};
constexpr uint8_t cUrlMonikerClsid[16] = {0xE0, 0xC9, 0xEA, 0x79, 0xF9, 0xBA, 0xCE, 0x11,
                                          0x8C, 0x82, 0x00, 0xAA, 0x00, 0x4B, 0xA9, 0x0B};

// Finding nothing is no error: FormatRecords then writes a format record of its own for the text.
// The comparison is exact, so "0.0" is not found although "0.00" is.
std::optional<uint16_t> BuiltInFormat(std::wstring_view pFormat)
{
    static const std::map<std::wstring_view, uint16_t> builtIn{
        {L"", 0}, {L"0", 1}, {L"0.00", 2}, {L"0%", 9}, {L"0.00%", 10}, {L"m/d/yyyy", 14}, {L"m/d/yyyy h:mm", 22}};
    const auto found = builtIn.find(pFormat);
    return found == builtIn.end() ? std::nullopt : std::optional<uint16_t>(found->second);
}

uint8_t HorizontalCode(THorizontalAlignment pAlignment)
{
    // The enumerator's own value goes into the file, so reordering THorizontalAlignment would
    // change the alignment of exported cells.
    return static_cast<uint8_t>(pAlignment); // general 0, left 1, centre 2, right 3
}

uint8_t VerticalCode(TVerticalAlignment pAlignment)
{
    switch (pAlignment) {
    case TVerticalAlignment::vaTop:
        return 0;
    case TVerticalAlignment::vaCenter:
        return 1;
    default:
        return 2;
    }
}

/// The part of a long text that a cell holds, never ending within a surrogate pair.
std::wstring_view SharedText(std::wstring_view pText)
{
    if (pText.size() <= cMaxSharedText)
        return pText;
    // A high surrogate as the last unit kept would lose its partner, so the text then ends one
    // unit earlier, at 32766 instead of 32767.
    const bool pairCut = pText[cMaxSharedText - 1] >= 0xD800 && pText[cMaxSharedText - 1] <= 0xDBFF;
    return pText.substr(0, cMaxSharedText - (pairCut ? 1 : 0));
}

} // namespace

// The records' Data are views into pStream, not copies, so the stream's bytes must outlive the
// result.
std::vector<TRecord> ReadRecords(std::span<const uint8_t> pStream)
{
    std::vector<TRecord> records;
    for (size_t at = 0; at + 4 <= pStream.size();) {
        const uint16_t type = static_cast<uint16_t>(pStream[at] | pStream[at + 1] << 8);
        const size_t length = static_cast<size_t>(pStream[at + 2] | pStream[at + 3] << 8);
        // A body reaching past the end voids the records read before it as well, so a caller never
        // works on part of a damaged stream.
        if (at + 4 + length > pStream.size())
            return {};
        records.push_back({type, at, pStream.subspan(at + 4, length)});
        at += 4 + length;
    }
    return records;
}

void TRecordWriter::Begin(uint16_t pType)
{
    U16(pType);
    // Remembers where the length field stands; the zero written next only reserves its two bytes.
    // As there is a single fStart, records cannot be nested: each Begin needs its End before the
    // next Begin.
    fStart = fBytes.size();
    U16(0);
}

void TRecordWriter::End()
{
    // The 2 is the length field itself, which does not count as body. A body of 300 bytes (0x012C)
    // is stored as 2C 01. Only 16 bits are kept and no limit is checked here, so callers must keep
    // bodies within cMaxRecordData.
    const size_t length = fBytes.size() - fStart - 2;
    fBytes[fStart] = static_cast<uint8_t>(length);
    fBytes[fStart + 1] = static_cast<uint8_t>(length >> 8);
}

void TRecordWriter::U16(uint16_t pValue)
{
    U8(static_cast<uint8_t>(pValue));
    U8(static_cast<uint8_t>(pValue >> 8));
}

void TRecordWriter::U32(uint32_t pValue)
{
    U16(static_cast<uint16_t>(pValue));
    U16(static_cast<uint16_t>(pValue >> 16));
}

void TRecordWriter::F64(double pValue)
{
    uint8_t bytes[8];
    std::memcpy(bytes, &pValue, 8);
    Raw(bytes);
}

void TRecordWriter::Text(std::wstring_view pText, bool pShort)
{
    // The longer limit keeps a LABEL within one record: 4096 characters take 8192 bytes, and with
    // 3 for count and flags and 6 for row, column and format the body is 8201 of the 8224 allowed.
    // Anything beyond the limit is dropped silently.
    const std::wstring_view text = pText.substr(0, std::min(pText.size(), pShort ? size_t{255} : cMaxCellText));
    if (pShort)
        U8(static_cast<uint8_t>(text.size()));
    else
        U16(static_cast<uint16_t>(text.size()));
    U8(1); // UTF-16 characters
    for (const wchar_t c : text)
        U16(static_cast<uint16_t>(c));
}

void TRecordWriter::Record(const TRecord& pRecord)
{
    Begin(pRecord.Type);
    Raw(pRecord.Data);
    End();
}

uint16_t PaletteIndex(uint32_t pColor)
{
    if (pColor == cAutomaticColor)
        return cAutomaticColorIndex;
    // The sum of the squared differences of the three colour bytes. No root is needed, since only
    // the order of the distances matters.
    const auto distance = [pColor](uint32_t pOther) {
        int sum = 0;
        for (int shift = 0; shift <= 16; shift += 8) {
            const int difference =
                static_cast<int>((pColor >> shift) & 0xFF) - static_cast<int>((pOther >> shift) & 0xFF);
            sum += difference * difference;
        }
        return sum;
    };
    // The strict comparison keeps the first of equal entries. The palette holds some colours
    // twice: 0x0000FF stands at positions 4 and 31, and the result is 8 + 4 = 12.
    size_t best = 0;
    for (size_t i = 1; i < cDefaultPalette.size(); ++i)
        if (distance(cDefaultPalette[i]) < distance(cDefaultPalette[best]))
            best = i;
    return static_cast<uint16_t>(8 + best);
}

TFormatRecords FormatRecords(const TWorkbook& pBook, uint32_t pFontRecords, uint16_t pNextFormat)
{
    TFormatRecords records;
    TRecordWriter fonts, formats, xfs;
    // The key holds the palette index, not the colour itself, so formats whose colours fall on the
    // same palette entry share one font record.
    std::map<std::tuple<bool, bool, bool, uint16_t>, uint16_t> fontIndex;
    std::map<std::wstring, uint16_t> formatIndex;
    for (const TCellFormat& format : pBook.Formats()) {
        const uint16_t color = PaletteIndex(format.Color);
        const auto key = std::make_tuple(format.Bold, format.Italic, format.Underline, color);
        auto [font, newFont] = fontIndex.try_emplace(key, 0);
        if (newFont) {
            // There is no font number 4.
            const uint32_t record = pFontRecords++;
            // The record count and the font number part ways from the fifth record on: starting
            // with pFontRecords 3, the first new font gets number 3 and the next one, record 4,
            // gets number 5.
            font->second = static_cast<uint16_t>(record >= 4 ? record + 1 : record);
            fonts.Begin(rtFont);
            fonts.U16(220);
            fonts.U16(format.Italic ? 0x0002 : 0);
            fonts.U16(color);
            fonts.U16(format.Bold ? 700 : 400);
            fonts.U16(0);
            fonts.U8(format.Underline ? 1 : 0);
            fonts.U8(0);
            fonts.U8(0);
            fonts.U8(0);
            fonts.Text(L"Arial", true);
            fonts.End();
        }
        uint16_t numberFormat = 0;
        if (const auto builtIn = BuiltInFormat(format.NumberFormat)) {
            numberFormat = *builtIn;
        } else {
            // The number is used up only when the text is new; a format text met again takes the
            // number it got the first time and writes no second record.
            auto [at, added] = formatIndex.try_emplace(format.NumberFormat, pNextFormat);
            if (added) {
                ++pNextFormat;
                formats.Begin(rtFormat);
                formats.U16(at->second);
                formats.Text(format.NumberFormat, false);
                formats.End();
            }
            numberFormat = at->second;
        }
        // Written for every format, even one equal to an earlier one. Merging equal ones would
        // shift the numbers that SheetStream computes from pXfBase and the cell's format index.
        xfs.Begin(rtXf);
        xfs.U16(font->second);
        xfs.U16(numberFormat);
        xfs.U16(0x0001); // locked, a cell format of the Normal style
        // Horizontal alignment fills the low bits and vertical alignment starts at bit 4: centred
        // both ways gives 2 | 1 << 4 = 0x12.
        xfs.U8(static_cast<uint8_t>(HorizontalCode(format.Horizontal) | VerticalCode(format.Vertical) << 4));
        xfs.U8(0);
        xfs.U8(0);
        xfs.U8(0xF8); // number, font, alignment, border, fill and protection are its own
        // The border is spread over this field and the next, so both must test the same flag.
        xfs.U32(format.BottomBorder ? 0x00001000u : 0u);
        xfs.U32(format.BottomBorder ? (0x40u << 7) : 0u);
        xfs.U16(0x20C0);
        xfs.End();
    }
    records.Fonts = std::move(fonts.Bytes());
    records.Formats = std::move(formats.Bytes());
    records.Xfs = std::move(xfs.Bytes());
    return records;
}

TSharedStrings CollectSharedStrings(const TWorkbook& pBook, uint32_t pFirstIndex)
{
    TSharedStrings strings;
    strings.FirstIndex = pFirstIndex;
    for (const auto& sheet : pBook.Sheets()) {
        if (sheet->Carried())
            continue;
        for (const auto& [row, cells] : sheet->Rows())
            for (const TCell& cell : cells) {
                // SheetStream makes the same test to choose between LABEL and LABELSST. If the two
                // differed, its lookup would miss a text and throw.
                if (cell.Kind != TCellKind::ckString || cell.Text.size() <= cMaxCellText)
                    continue;
                // Counts cells, not texts: three cells with the same long text add 3 here but one
                // entry to Texts.
                ++strings.References;
                const std::wstring_view text = SharedText(cell.Text);
                // The number is the text's position in Texts plus pFirstIndex, so the append must
                // follow at once. With pFirstIndex 10, the first two different texts get 10 and
                // 11, and a repeat of either changes nothing. Texts that differ only beyond the
                // cell limit have the same shortened form and share an entry.
                if (strings.Index.try_emplace(text, pFirstIndex + static_cast<uint32_t>(strings.Texts.size())).second)
                    strings.Texts.push_back(text);
            }
    }
    return strings;
}

std::vector<TStringPlace> WriteSharedStrings(TRecordWriter& pOut, const TSharedStrings& pStrings, bool pNewTable,
                                             uint32_t pTotal, uint32_t pUnique, size_t pStreamStart)
{
    std::vector<TStringPlace> places;
    // With nothing to add, a carried table gets no CONTINUE record. A new table is written even
    // without texts, with just its two totals.
    if (pStrings.Texts.empty() && !pNewTable)
        return places;
    pOut.Begin(pNewTable ? rtSst : rtContinue);
    if (pNewTable) {
        pOut.U32(pTotal);
        pOut.U32(pUnique);
    }
    // After this RecordSize is 0 again, while Size keeps growing over all records.
    const auto next = [&pOut] {
        pOut.End();
        pOut.Begin(rtContinue);
    };
    for (const std::wstring_view text : pStrings.Texts) {
        // A string's count and flags stay together with its first character.
        if (pOut.RecordSize() + 5 > cMaxRecordData)
            next();
        // Taken after a possible change of record, so it names the record that really holds the
        // string. The 4 adds the header, which RecordSize leaves out: the first string of a new
        // table follows 8 bytes of totals and gets offset 12.
        places.push_back(
            {static_cast<uint32_t>(pStreamStart + pOut.Size()), static_cast<uint16_t>(pOut.RecordSize() + 4)});
        // The length of the whole text, even when its characters run on into further records.
        // SharedText has limited it to 32767, so it fits.
        pOut.U16(static_cast<uint16_t>(text.size()));
        pOut.U8(1); // UTF-16 characters
        for (const wchar_t c : text) {
            // Characters continued in the next record are preceded by their flags again.
            if (pOut.RecordSize() + 2 > cMaxRecordData) {
                // A character is never split between records. The first string of a new table
                // starts its characters at byte 11, so 4106 of them reach 8223; one more would
                // need 8225 of 8224. Each following record takes 1 flag byte and up to 4111
                // characters.
                next();
                pOut.U8(1);
            }
            pOut.U16(static_cast<uint16_t>(c));
        }
    }
    pOut.End();
    return places;
}

void WriteExtSst(TRecordWriter& pOut, std::span<const TStringPlace> pPlaces, uint16_t pPerBucket)
{
    pOut.Begin(rtExtSst);
    pOut.U16(pPerBucket);
    // The bucket size is the loop's step, so it must be at least 1. For 20 strings and a bucket of
    // 8, entries are written for strings 0, 8 and 16. The record is not split, so the bucket must
    // be large enough to keep 2 + 8 bytes per entry within cMaxRecordData.
    for (size_t i = 0; i < pPlaces.size(); i += pPerBucket) {
        pOut.U32(pPlaces[i].StreamPosition);
        pOut.U16(pPlaces[i].RecordOffset);
        pOut.U16(0);
    }
    pOut.End();
}

std::optional<std::vector<uint8_t>> SheetStream(const TWorksheet& pSheet, uint32_t pXfBase, bool pSelected,
                                                const TSharedStrings& pShared, const TWriteCancelled& pCancelled)
{
    TRecordWriter out;
    out.Begin(rtBof);
    out.U16(0x0600);
    out.U16(0x0010);
    out.U16(0x0DBB);
    out.U16(0x07CC);
    out.U32(0);
    out.U32(6);
    out.End();
    uint32_t firstRow = 0, lastRow = 0;
    uint16_t lastColumn = 0;
    // The bounds come from the first and last row and from the last cell of each row, which relies
    // on rows and cells being in ascending order. The ends are exclusive: a last row 9 gives 10. A
    // sheet without rows keeps zeros.
    if (!pSheet.Rows().empty()) {
        firstRow = pSheet.Rows().front().first;
        lastRow = pSheet.Rows().back().first + 1;
        for (const auto& [row, cells] : pSheet.Rows())
            if (!cells.empty())
                lastColumn = std::max<uint16_t>(lastColumn, static_cast<uint16_t>(cells.back().Column + 1));
    }
    out.Begin(rtDimensions);
    out.U32(firstRow);
    out.U32(lastRow);
    out.U16(0);
    out.U16(lastColumn);
    out.U16(0);
    out.End();
    for (size_t i = 0; i < pSheet.ColumnWidths().size(); ++i) {
        // A column without a positive width gets no record and so keeps the default width.
        if (pSheet.ColumnWidths()[i] <= 0)
            continue;
        out.Begin(rtColInfo);
        out.U16(static_cast<uint16_t>(i));
        out.U16(static_cast<uint16_t>(i));
        // Widths are stored in 1/256 of a character: 10.5 becomes 2688. The limit of 255 gives
        // 65280, which still fits 16 bits, where 256 would not.
        out.U16(static_cast<uint16_t>(std::min(255.0, pSheet.ColumnWidths()[i]) * 256));
        out.U16(static_cast<uint16_t>(pXfBase));
        out.U16(0);
        out.U16(0);
        out.End();
    }
    size_t written = 0;
    for (const auto& [row, cells] : pSheet.Rows()) {
        // Asked once per row, with a count starting at 1. A cancel gives up the whole stream,
        // since without its closing records it would be no valid sheet.
        if (WriteCancelledAt(pCancelled, ++written))
            return std::nullopt;
        for (const TCell& cell : cells) {
            const bool shared = cell.Kind == TCellKind::ckString && cell.Text.size() > cMaxCellText;
            // Whatever is not a string is written as a number.
            out.Begin(shared ? rtLabelSst : cell.Kind == TCellKind::ckString ? rtLabel : rtNumber);
            out.U16(static_cast<uint16_t>(row));
            out.U16(static_cast<uint16_t>(cell.Column));
            out.U16(static_cast<uint16_t>(pXfBase + cell.Format));
            // The key must be shortened just as CollectSharedStrings did it. The lookup throws for
            // an unknown text, so pShared has to come from the workbook that holds this sheet.
            if (shared)
                out.U32(pShared.Index.at(SharedText(cell.Text)));
            else if (cell.Kind == TCellKind::ckString)
                out.Text(cell.Text, false);
            else
                out.F64(cell.Number);
            out.End();
        }
    }
    out.Begin(rtWindow2);
    out.U16(static_cast<uint16_t>(0x00B6 | (pSelected ? 0x0600 : 0)));
    out.U16(0);
    out.U16(0);
    out.U16(0x40);
    out.U16(0);
    out.U16(0);
    out.U16(0);
    out.U32(0);
    out.End();
    for (const THyperlink& link : pSheet.Hyperlinks()) {
        const std::wstring& url = link.Address;
        // An upper bound for the body, whose text is stored with a closing zero. Addresses of up
        // to 4083 characters pass; a longer one loses its link only, as the cell's text has
        // already been written above.
        if (32 + 24 + (url.size() + 1) * 2 > cMaxRecordData)
            continue;
        out.Begin(rtHyperlink);
        out.U16(static_cast<uint16_t>(link.Row));
        out.U16(static_cast<uint16_t>(link.Row));
        out.U16(static_cast<uint16_t>(link.Column));
        out.U16(static_cast<uint16_t>(link.Column));
        out.Raw(cHyperlinkClsid);
        out.U32(2);
        out.U32(0x03); // a moniker, absolute
        out.Raw(cUrlMonikerClsid);
        // Counted in bytes, including the closing zero written after the characters: 10 characters
        // give 22.
        out.U32(static_cast<uint32_t>((url.size() + 1) * 2));
        for (const wchar_t c : url)
            out.U16(static_cast<uint16_t>(c));
        out.U16(0);
        out.End();
    }
    out.Begin(rtEof);
    out.End();
    // Bytes() gives a reference, so without the move the whole sheet would be copied.
    return std::move(out.Bytes());
}

} // namespace zub::biff8
