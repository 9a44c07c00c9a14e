/*
 * Keeps sheets as sorted vectors, rows by number and cells by column, so that a cell is found by
 * binary search and appending in order needs no search. The workbook stores each distinct format
 * once, and cells refer to it by index.
 */
#include "app/export/Workbook.h"

#include <algorithm>

namespace zub {

TWorksheet::TWorksheet(std::wstring pName, bool pCarried, bool pCarriedEmpty)
    : fName(std::move(pName)), fCarried(pCarried), fCarriedEmpty(pCarriedEmpty)
{
}

int64_t TWorksheet::LastRow() const noexcept
{
    return fRows.empty() ? -1 : static_cast<int64_t>(fRows.back().first);
}

TCell& TWorksheet::Cell(uint32_t pColumn, uint32_t pRow)
{
    // A new last row starts empty, so the block below adds its first cell without a search.
    if (fRows.empty() || fRows.back().first < pRow)
        fRows.emplace_back(pRow, std::vector<TCell>());
    // The export fills the last row from left to right.
    if (auto& last = fRows.back(); last.first == pRow) {
        if (!last.second.empty() && last.second.back().Column == pColumn)
            return last.second.back();
        if (last.second.empty() || last.second.back().Column < pColumn)
            return last.second.emplace_back(TCell{.Column = pColumn});
    }
    // Reached for an earlier row, or for a column left of the last one. Inserting at the lower
    // bound keeps the order on which both searches rely. A later insertion into the same row can
    // invalidate the returned reference.
    auto row = std::lower_bound(fRows.begin(), fRows.end(), pRow,
                                [](const auto& pEntry, uint32_t pValue) { return pEntry.first < pValue; });
    if (row == fRows.end() || row->first != pRow)
        row = fRows.insert(row, {pRow, {}});
    auto& cells = row->second;
    auto cell = std::lower_bound(cells.begin(), cells.end(), pColumn,
                                 [](const TCell& pCell, uint32_t pValue) { return pCell.Column < pValue; });
    if (cell == cells.end() || cell->Column != pColumn)
        cell = cells.insert(cell, TCell{.Column = pColumn});
    return *cell;
}

const TCell* TWorksheet::FindCell(uint32_t pColumn, uint32_t pRow) const
{
    const auto row = std::lower_bound(fRows.begin(), fRows.end(), pRow,
                                      [](const auto& pEntry, uint32_t pValue) { return pEntry.first < pValue; });
    if (row == fRows.end() || row->first != pRow)
        return nullptr;
    for (const TCell& cell : row->second)
        if (cell.Column == pColumn)
            return &cell;
    return nullptr;
}

TWorkbook::TWorkbook()
{
    // Registers the default format first, which gives it index 0, the value a new TCell starts
    // with.
    FormatIndex(TCellFormat{});
}

uint32_t TWorkbook::FormatIndex(const TCellFormat& pFormat)
{
    // The size before the addition is the new format's position: with three formats stored, a
    // fourth gets index 3. Formats are never removed, so indexes held by cells stay valid.
    const auto [found, added] = fFormatIndex.try_emplace(pFormat, static_cast<uint32_t>(fFormats.size()));
    if (added) {
        fFormats.push_back(pFormat);
        if (!pFormat.NumberFormat.empty())
            fNumberFormats.try_emplace(pFormat.NumberFormat, 0);
    }
    return found->second;
}

} // namespace zub
