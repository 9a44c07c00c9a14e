// The XML parts of a workbook in the newer format, written from the workbook model, and the edits that add sheets
// and formats to the parts of an existing file.
#pragma once

#include "app/export/Workbook.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zub::xlsx {

/// Appends text as XML character data or attribute value (& < > " escaped), UTF-8 encoded.
void AppendEscaped(std::string& pOut, std::wstring_view pText);
/// "A", "B", ... "XFD" for columns from 0.
std::string ColumnName(uint32_t pColumn);

/// The ids the file's styles part gives to the workbook's formats.
struct TStyleBase {
    uint32_t Fonts = 0;
    uint32_t Borders = 0;
    uint32_t CellFormats = 0;
    /// The first free custom number format id.
    uint32_t NextNumberFormat = 164;
};

/// A worksheet part; hyperlinks point at relationships "rIdLink1", "rIdLink2", ... nullopt when pCancelled stopped it.
std::optional<std::string> SheetXml(const TWorksheet& pSheet, uint32_t pFirstCellFormat,
                                    const TWriteCancelled& pCancelled = {});
/// Its relationships part, or empty when it has no hyperlink.
std::string SheetRelationshipsXml(const TWorksheet& pSheet);

/// A styles part holding the workbook's formats, cell format i at id i.
std::string NewStylesXml(const TWorkbook& pBook);
/// pStyles with the workbook's formats added after its own; nullopt when the part is not laid out as expected.
std::optional<std::string> ExtendStylesXml(const std::string& pStyles, const TWorkbook& pBook, TStyleBase& pBase);
/// The number of number formats the styles part declares.
size_t CountNumberFormats(const std::string& pStyles);

/// One sheet element of a workbook part.
struct TSheetEntry {
    std::wstring Name;
    uint32_t SheetId = 0;
    std::string RelationshipId;
    /// The element as it stands in the file.
    std::string Element;
};
/// The sheet elements of a workbook part in their order; nullopt when there are none to be found.
std::optional<std::vector<TSheetEntry>> ReadSheets(const std::string& pWorkbook);
/// pWorkbook with its sheets element replaced by pSheets (elements in order), and the sheet positions that defined
/// names and the workbook view refer to moved as pNewPosition (old position to new) says.
std::string ReplaceSheets(const std::string& pWorkbook, const std::vector<std::string>& pSheets,
                          const std::vector<size_t>& pNewPosition);
/// pXml with pInsert put in front of its last occurrence of pClosingTag.
std::string InsertBefore(const std::string& pXml, std::string_view pClosingTag, const std::string& pInsert);
/// The relationship targets by id of a relationships part.
std::vector<std::pair<std::string, std::string>> ReadRelationships(const std::string& pRelationships);
/// The value of attribute pName in the element text pElement, XML entities resolved.
std::optional<std::string> AttributeValue(std::string_view pElement, std::string_view pName);

} // namespace zub::xlsx
