// A workbook as the export builds it: sheets of typed cells with shared cell formats and hyperlinks, and the sheets
// of an existing file, which are carried over unchanged.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zub {

/// Asked now and then while a workbook is written; true stops the write, and the file is left as it was.
using TWriteCancelled = std::function<bool()>;

/// True when the write is to stop before pRow: asks pCancelled once every 1024 rows.
inline bool WriteCancelledAt(const TWriteCancelled& pCancelled, size_t pRow)
{
    return pCancelled && pRow % 1024 == 0 && pCancelled();
}

enum class THorizontalAlignment : uint8_t { haGeneral, haLeft, haCenter, haRight };
enum class TVerticalAlignment : uint8_t { vaBottom, vaCenter, vaTop };

/// No colour of its own: the reader's automatic colour.
inline constexpr uint32_t cAutomaticColor = 0xFFFFFFFF;

/// What a cell looks like. Colours are 0xRRGGBB.
struct TCellFormat {
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    uint32_t Color = cAutomaticColor;
    bool BottomBorder = false;
    /// Empty: "General".
    std::wstring NumberFormat;
    THorizontalAlignment Horizontal = THorizontalAlignment::haGeneral;
    TVerticalAlignment Vertical = TVerticalAlignment::vaBottom;
    // NOLINTNEXTLINE(modernize-use-nullptr): the compiler writes this comparison; there is no 0 to replace
    friend auto operator<=>(const TCellFormat&, const TCellFormat&) = default;
};

enum class TCellKind : uint8_t { ckString, ckNumber, ckDateTime };

struct TCell {
    uint32_t Column = 0;
    TCellKind Kind = TCellKind::ckString;
    /// Formats() index; 0 is the default format.
    uint32_t Format = 0;
    double Number = 0;
    std::wstring Text;
};

struct THyperlink {
    uint32_t Column;
    uint32_t Row;
    std::wstring Address;
};

/// One sheet. Rows are kept in ascending order, as the export writes them.
class TWorksheet {
public:
    explicit TWorksheet(std::wstring pName, bool pCarried = false, bool pCarriedEmpty = true);

    const std::wstring& Name() const noexcept { return fName; }
    void SetName(std::wstring pName) { fName = std::move(pName); }
    /// Read from the file: its content is not held here and is written back unchanged.
    bool Carried() const noexcept { return fCarried; }
    /// The sheet holds no cell.
    bool IsEmpty() const noexcept { return fCarried ? fCarriedEmpty : fRows.empty(); }
    /// The last row with a cell; -1 for an empty sheet.
    int64_t LastRow() const noexcept;
    /// The cell, made when missing; appending rows in order is the cheap case.
    TCell& Cell(uint32_t pColumn, uint32_t pRow);
    const TCell* FindCell(uint32_t pColumn, uint32_t pRow) const;
    const std::vector<std::pair<uint32_t, std::vector<TCell>>>& Rows() const noexcept { return fRows; }
    std::vector<THyperlink>& Hyperlinks() noexcept { return fHyperlinks; }
    const std::vector<THyperlink>& Hyperlinks() const noexcept { return fHyperlinks; }
    /// Column widths in characters; 0 for the default width.
    std::vector<double>& ColumnWidths() noexcept { return fColumnWidths; }
    const std::vector<double>& ColumnWidths() const noexcept { return fColumnWidths; }
    /// Index of the carried sheet in the file's own order; set for carried sheets only.
    size_t SourceIndex = 0;

private:
    std::wstring fName;
    bool fCarried;
    bool fCarriedEmpty;
    std::vector<std::pair<uint32_t, std::vector<TCell>>> fRows;
    std::vector<THyperlink> fHyperlinks;
    std::vector<double> fColumnWidths;
};

/// The sheets in their order and the formats their cells share.
class TWorkbook {
public:
    TWorkbook();

    std::vector<std::unique_ptr<TWorksheet>>& Sheets() noexcept { return fSheets; }
    const std::vector<std::unique_ptr<TWorksheet>>& Sheets() const noexcept { return fSheets; }
    /// The format's index, added when new.
    uint32_t FormatIndex(const TCellFormat& pFormat);
    const std::vector<TCellFormat>& Formats() const noexcept { return fFormats; }
    /// Number formats that the file held already; they count against the limit of 256.
    size_t CarriedNumberFormats = 0;
    /// Distinct number formats in use, carried ones included.
    size_t NumberFormatCount() const noexcept { return CarriedNumberFormats + fNumberFormats.size(); }

private:
    std::vector<std::unique_ptr<TWorksheet>> fSheets;
    std::vector<TCellFormat> fFormats;
    std::map<TCellFormat, uint32_t> fFormatIndex;
    std::map<std::wstring, int> fNumberFormats;
};

} // namespace zub
