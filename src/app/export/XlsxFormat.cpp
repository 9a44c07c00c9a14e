/*
 * Reads and writes Excel workbooks as zip archives of XML parts, leaving the XML itself to the
 * xlsx functions. Read turns the sheets of an existing file into carried sheets, which get no
 * cells here but point back to fEntries through SourceIndex. Write then either builds a whole
 * package from nothing or copies the source file and adds the new sheets and styles to the copy.
 * The second way relies on fEntries, so Read of that source has to come first on the same object.
 * Both entry points turn zip errors into workbook errors, and a cancelled write gets an error of
 * its own.
 */
#include "app/export/ExportTexts.h"
#include "app/export/XLSReadWrite.h"
#include "app/export/XlsxParts.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/Utf.h"
#include "platform/runtime/ZipFile.h"

#include <algorithm>

namespace zub {

namespace {

using namespace std::string_view_literals;

constexpr uint32_t cMaxRow = 1048575;
// Part names are looked up in the archive without a leading slash, while the Override entries in
// the content types name the same parts with one, as in /xl/workbook.xml.
constexpr std::wstring_view cWorkbookPart = L"xl/workbook.xml";
constexpr std::wstring_view cWorkbookRelationshipsPart = L"xl/_rels/workbook.xml.rels";
constexpr std::wstring_view cStylesPart = L"xl/styles.xml";
constexpr std::wstring_view cContentTypesPart = L"[Content_Types].xml";
constexpr std::wstring_view cCorePart = L"docProps/core.xml";
constexpr std::string_view cWorksheetType =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet";
constexpr std::string_view cWorksheetContentType =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml";
constexpr std::string_view cXmlHeader = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n";

// Copies the text byte for byte into a buffer of its own. The strings built here are UTF-8
// already, so no conversion is needed.
std::vector<std::byte> Bytes(const std::string& pText)
{
    const auto bytes = std::as_bytes(std::span(pText));
    return {bytes.begin(), bytes.end()};
}

// Gives an empty string both for an absent part and for one without content, so callers need only
// test for empty text.
std::string ReadPart(const TZipFile& pZip, std::wstring_view pName)
{
    const auto index = pZip.IndexOf(pName);
    if (!index)
        return {};
    const std::vector<std::byte> bytes = pZip.Read(*index);
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// pFirstCellFormat is added to the format index of each cell: 0 for a new workbook, the number of
// formats already in the styles for a carried one. SheetXml reports a cancelled run by returning
// no value, which becomes an exception here so that the caller stops before adding the part.
std::vector<std::byte> SheetBytes(const TWorksheet& pSheet, uint32_t pFirstCellFormat,
                                  const TWriteCancelled& pCancelled)
{
    const std::optional<std::string> xml = xlsx::SheetXml(pSheet, pFirstCellFormat, pCancelled);
    if (!xml)
        throw CancelledWriteError();
    return Bytes(*xml);
}

// Only pValue is escaped. pName goes into both tags unchanged, so it has to be a valid element
// name with its prefix, such as dc:creator.
std::string Element(std::string_view pName, std::wstring_view pValue)
{
    std::string element = "<" + std::string(pName) + ">";
    xlsx::AppendEscaped(element, pValue);
    return element + "</" + std::string(pName) + ">";
}

class TXlsxFormat final : public IWorkbookFormat {
public:
    void Read(const std::wstring& pPath, TWorkbook& pBook) override;
    void Write(const std::wstring& pSource, const std::wstring& pTarget, const TWorkbook& pBook,
               const std::wstring& pCreator, const std::wstring& pLastModifiedBy,
               const TWriteCancelled& pCancelled) override;
    uint32_t MaxRowCount() const noexcept override { return cMaxRow; }

private:
    // Does not return, so the code after a call may use the optional it has just tested.
    [[noreturn]] void Refuse(const std::wstring& pPath) const
    {
        throw EWorkbookError(Format(export_texts::cWorkbookLayoutUnknown, pPath), ERROR_FILE_CORRUPT);
    }
    void WriteNew(const std::wstring& pTarget, const TWorkbook& pBook, const std::wstring& pCreator,
                  const std::wstring& pLastModifiedBy, const TWriteCancelled& pCancelled);
    void WriteCarried(const std::wstring& pSource, const std::wstring& pTarget, const TWorkbook& pBook,
                      const std::wstring& pLastModifiedBy, const TWriteCancelled& pCancelled);

    // The sheet elements of the file last read, in file order. SourceIndex of a carried sheet is
    // an index into this list, so its order must not change between Read and Write.
    std::vector<xlsx::TSheetEntry> fEntries;
};

// Adds one carried sheet per sheet element, in file order. Cell contents are not parsed: a sheet
// part is only searched for the presence of a cell.
void TXlsxFormat::Read(const std::wstring& pPath, TWorkbook& pBook)
{
    try {
        const TZipFile zip(pPath, TZipOpenMode::zmRead);
        const std::string workbook = ReadPart(zip, cWorkbookPart);
        auto entries = xlsx::ReadSheets(workbook);
        const std::string styles = ReadPart(zip, cStylesPart);
        // These parts are required before pBook is touched, because WriteCarried later extends
        // each of them. An absent workbook part is caught by the first test, as ReadSheets finds
        // no sheet list in empty text.
        if (!entries || styles.empty() || ReadPart(zip, cWorkbookRelationshipsPart).empty() ||
            ReadPart(zip, cContentTypesPart).empty())
            Refuse(pPath);
        const auto relationships = xlsx::ReadRelationships(ReadPart(zip, cWorkbookRelationshipsPart));
        pBook.CarriedNumberFormats = xlsx::CountNumberFormats(styles);
        for (size_t i = 0; i < entries->size(); ++i) {
            const xlsx::TSheetEntry& entry = (*entries)[i];
            // Stays false when no relationship matches, so a sheet whose part cannot be located is
            // not reported as empty.
            bool empty = false;
            const auto target = std::find_if(relationships.begin(), relationships.end(),
                                             [&](const auto& pPair) { return pPair.first == entry.RelationshipId; });
            if (target != relationships.end()) {
                // A target is relative to the xl folder unless it starts with a slash:
                // worksheets/sheet1.xml becomes xl/worksheets/sheet1.xml, and
                // /xl/worksheets/sheet1.xml just loses its slash.
                const std::string part =
                    target->second.starts_with('/') ? target->second.substr(1) : "xl/" + target->second;
                const std::string sheet = ReadPart(zip, FromUtf8(part));
                // The blank or bracket after the c is part of the search, otherwise the cols and
                // col elements would count as cells.
                empty = sheet.find("<c ") == std::string::npos && sheet.find("<c>") == std::string::npos;
            }
            auto carried = std::make_unique<TWorksheet>(entry.Name, true, empty);
            carried->SourceIndex = i;
            pBook.Sheets().push_back(std::move(carried));
        }
        // Moved only now, as the loop above still reads names and relationship ids from entries.
        fEntries = std::move(*entries);
    } catch (const EZipException&) {
        throw EWorkbookError(Format(export_texts::cExcelUnreadable, pPath), ERROR_FILE_CORRUPT);
    }
}

void TXlsxFormat::Write(const std::wstring& pSource, const std::wstring& pTarget, const TWorkbook& pBook,
                        const std::wstring& pCreator, const std::wstring& pLastModifiedBy,
                        const TWriteCancelled& pCancelled)
{
    try {
        // An empty source path means there is no file to carry sheets over from. pCreator matters
        // in that case only; a carried workbook keeps the creator it has.
        if (pSource.empty())
            WriteNew(pTarget, pBook, pCreator, pLastModifiedBy, pCancelled);
        else
            WriteCarried(pSource, pTarget, pBook, pLastModifiedBy, pCancelled);
    } catch (const EZipException& error) {
        if (error.Error() == TZipError::zeCancelled)
            throw CancelledWriteError();
        // The archive opened here is the new file beside the workbook, which no other program holds: a workbook
        // open elsewhere shows as a sharing violation when it is copied or replaced, each with its own code.
        throw EWorkbookError(error.Message(),
                             error.Error() == TZipError::zeOpen ? ERROR_OPEN_FAILED : ERROR_WRITE_FAULT);
    }
}

// The content types, sheet list and relationships grow by one entry per sheet and can be closed
// and stored only after the loop. The number i + 1 ties them together: the sheet at index 0 gets
// sheetId 1, relationship rId1 and part xl/worksheets/sheet1.xml.
void TXlsxFormat::WriteNew(const std::wstring& pTarget, const TWorkbook& pBook, const std::wstring& pCreator,
                           const std::wstring& pLastModifiedBy, const TWriteCancelled& pCancelled)
{
    TZipFile zip(pTarget, TZipOpenMode::zmCreate);
    // The archive and SheetXml get the same callback, so a cancel is noticed while packing as well
    // as while building XML.
    if (pCancelled)
        zip.SetOnCancel(pCancelled);
    std::string types(cXmlHeader);
    types += "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
             "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
             "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
             "<Override PartName=\"/xl/workbook.xml\" "
             "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
             "<Override PartName=\"/xl/styles.xml\" "
             "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
             "<Override PartName=\"/docProps/core.xml\" "
             "ContentType=\"application/vnd.openxmlformats-package.core-properties+xml\"/>";
    std::string workbook(cXmlHeader);
    workbook += "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>";
    std::string relationships(cXmlHeader);
    // The styles relationship has a word in its id so that it cannot collide with rId1, rId2 and
    // so on, which the sheets get below.
    relationships += "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                     "<Relationship Id=\"rIdStyles\" "
                     "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
                     "Target=\"styles.xml\"/>";
    for (size_t i = 0; i < pBook.Sheets().size(); ++i) {
        const TWorksheet& sheet = *pBook.Sheets()[i];
        const std::string number = std::to_string(i + 1);
        types += "<Override PartName=\"/xl/worksheets/sheet" + number + ".xml\" ContentType=\"" +
                 std::string(cWorksheetContentType) + "\"/>";
        workbook += "<sheet name=\"";
        xlsx::AppendEscaped(workbook, sheet.Name());
        workbook.append("\" sheetId=\"").append(number).append("\" r:id=\"rId").append(number).append("\"/>");
        relationships.append("<Relationship Id=\"rId").append(number).append("\" Type=\"").append(cWorksheetType);
        relationships.append("\" Target=\"worksheets/sheet").append(number).append(".xml\"/>");
        // The offset is 0 because NewStylesXml writes the formats of pBook as the only cell
        // formats of the file.
        zip.AddBytes(L"xl/worksheets/sheet" + std::to_wstring(i + 1) + L".xml", SheetBytes(sheet, 0, pCancelled), false,
                     TZipCompression::zcDeflateFast);
        // A sheet without hyperlinks gets no relationship part, and SheetXml then writes no
        // element that would refer to one.
        if (const std::string links = xlsx::SheetRelationshipsXml(sheet); !links.empty())
            zip.AddBytes(L"xl/worksheets/_rels/sheet" + std::to_wstring(i + 1) + L".xml.rels", Bytes(links));
    }
    types += "</Types>";
    workbook += "</sheets></workbook>";
    relationships += "</Relationships>";
    std::string core(cXmlHeader);
    core += "<cp:coreProperties "
            "xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/core-properties\" "
            "xmlns:dc=\"http://purl.org/dc/elements/1.1/\">" +
            Element("dc:creator", pCreator) + Element("cp:lastModifiedBy", pLastModifiedBy) + "</cp:coreProperties>";
    std::string packageRelationships(cXmlHeader);
    packageRelationships +=
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
        "Target=\"xl/workbook.xml\"/>"
        "<Relationship Id=\"rId2\" "
        "Type=\"http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties\" "
        "Target=\"docProps/core.xml\"/></Relationships>";
    zip.AddBytes(cContentTypesPart, Bytes(types));
    zip.AddBytes(L"_rels/.rels", Bytes(packageRelationships));
    zip.AddBytes(cCorePart, Bytes(core));
    zip.AddBytes(cWorkbookPart, Bytes(workbook));
    zip.AddBytes(cWorkbookRelationshipsPart, Bytes(relationships));
    zip.AddBytes(cStylesPart, Bytes(xlsx::NewStylesXml(pBook)));
    zip.Close();
}

// Works on a copy of pSource, so whatever is not rewritten below, the carried sheet parts among
// it, stays as it was. The styles are extended first because they supply the format offset for new
// sheets. The workbook, content types and relationships are stored last because the loop collects
// their additions.
void TXlsxFormat::WriteCarried(const std::wstring& pSource, const std::wstring& pTarget, const TWorkbook& pBook,
                               const std::wstring& pLastModifiedBy, const TWriteCancelled& pCancelled)
{
    // FALSE lets the copy overwrite a file that already exists at pTarget.
    if (!CopyFileW(pSource.c_str(), pTarget.c_str(), FALSE)) {
        // Fetched before anything else runs, since later calls may change the thread's last error.
        const DWORD code = GetLastError();
        throw EWorkbookError(EOSError(code).Message(), code);
    }
    TZipFile zip(pTarget, TZipOpenMode::zmReadWrite);
    if (pCancelled)
        zip.SetOnCancel(pCancelled);
    xlsx::TStyleBase base;
    // An absent styles part arrives as empty text and gives no value either. On success base holds
    // the counts the file had before the additions.
    const auto styles = xlsx::ExtendStylesXml(ReadPart(zip, cStylesPart), pBook, base);
    if (!styles)
        Refuse(pSource);
    std::string types = ReadPart(zip, cContentTypesPart);
    std::string relationships = ReadPart(zip, cWorkbookRelationshipsPart);
    // New ids continue after the highest one in use, not after the number of sheets: with ids 1, 2
    // and 5 the first new sheet gets sheetId 6 and relationship rIdZub6.
    uint32_t sheetId = 0;
    for (const auto& entry : fEntries)
        sheetId = std::max(sheetId, entry.SheetId);
    std::vector<std::string> elements;
    // Maps the index of a sheet in the source to its index in the new order. With two carried
    // sheets and a new one placed before them it ends as 1, 2.
    std::vector<size_t> newPosition(fEntries.size());
    uint32_t partNumber = 1;
    for (size_t position = 0; position < pBook.Sheets().size(); ++position) {
        const TWorksheet& sheet = *pBook.Sheets()[position];
        if (sheet.Carried()) {
            // The element is taken over verbatim, so attributes unknown to this code survive and
            // its relationship id still leads to the part in the copy.
            elements.push_back(fEntries[sheet.SourceIndex].Element);
            newPosition[sheet.SourceIndex] = position;
            continue;
        }
        // Finds a part name that is free in the copy: with sheet1.xml and sheet3.xml present it
        // stops at 2. partNumber is not reset between sheets, so lower numbers are not tried
        // again.
        while (zip.IndexOf(L"xl/worksheets/sheet" + std::to_wstring(partNumber) + L".xml", true))
            ++partNumber;
        const std::string number = std::to_string(partNumber);
        const std::string id = "rIdZub" + std::to_string(++sheetId);
        std::string element = "<sheet name=\"";
        xlsx::AppendEscaped(element, sheet.Name());
        element.append("\" sheetId=\"").append(std::to_string(sheetId)).append("\" r:id=\"").append(id).append("\"/>");
        elements.push_back(std::move(element));
        std::string typePart = "<Override PartName=\"/xl/worksheets/sheet";
        typePart.append(number).append(".xml\" ContentType=\"").append(cWorksheetContentType).append("\"/>");
        types = xlsx::InsertBefore(types, "</Types>", typePart);
        std::string relationship = "<Relationship Id=\"";
        relationship.append(id).append("\" Type=\"").append(cWorksheetType);
        relationship.append("\" Target=\"worksheets/sheet").append(number).append(".xml\"/>");
        relationships = xlsx::InsertBefore(relationships, "</Relationships>", relationship);
        // The offset moves the sheet's own format indexes past those of the source: with 5 formats
        // in the file, format 2 is written as 7.
        zip.AddBytes(L"xl/worksheets/sheet" + FromUtf8(number) + L".xml",
                     SheetBytes(sheet, base.CellFormats, pCancelled), false, TZipCompression::zcDeflateFast);
        if (const std::string links = xlsx::SheetRelationshipsXml(sheet); !links.empty())
            zip.AddBytes(L"xl/worksheets/_rels/sheet" + FromUtf8(number) + L".xml.rels", Bytes(links), true);
    }
    zip.AddBytes(cWorkbookPart, Bytes(xlsx::ReplaceSheets(ReadPart(zip, cWorkbookPart), elements, newPosition)), true);
    zip.AddBytes(cStylesPart, Bytes(*styles), true);
    zip.AddBytes(cContentTypesPart, Bytes(types), true);
    zip.AddBytes(cWorkbookRelationshipsPart, Bytes(relationships), true);
    // Without a core part or without a name to enter, the properties stay untouched.
    if (std::string core = ReadPart(zip, cCorePart); !core.empty() && !pLastModifiedBy.empty()) {
        const std::string element = Element("cp:lastModifiedBy", pLastModifiedBy);
        const size_t start = core.find("<cp:lastModifiedBy>");
        const size_t end = core.find("</cp:lastModifiedBy>");
        const size_t empty = core.find("<cp:lastModifiedBy/>");
        const size_t close = core.rfind("</cp:coreProperties>");
        bool changed = true;
        // An element with text is replaced together with both its tags, then a self-closing one is
        // tried, then insertion before the closing root tag. The 20 is the length of the closing
        // tag and also that of the self-closing form, so a change of element name has to change it
        // in both places.
        if (start != std::string::npos && end != std::string::npos && end > start)
            core.replace(start, end + 20 - start, element);
        else if (empty != std::string::npos)
            core.replace(empty, 20, element);
        else if (close != std::string::npos)
            core.insert(close, element); // a workbook that never had one gets it too
        else
            changed = false;
        if (changed)
            zip.AddBytes(cCorePart, Bytes(core), true);
    }
    zip.Close();
}

} // namespace

std::unique_ptr<IWorkbookFormat> CreateXlsxFormat()
{
    return std::make_unique<TXlsxFormat>();
}

} // namespace zub
