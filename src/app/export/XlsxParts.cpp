/*
 * Builds and edits the XML parts of an Excel workbook as plain text, finding elements by string
 * search instead of using an XML parser. StyleParts turns the workbook's formats into style
 * entries, either for a new stylesheet or numbered to follow those a file already has. For an
 * existing file ExtendStylesXml has to run before SheetXml, because the count it leaves in
 * TStyleBase is the offset for the format index of each cell. ReadSheets and ReadRelationships
 * take the sheet list apart through AttributeValue, and ReplaceSheets puts a reordered list back.
 */
#include "app/export/XlsxParts.h"

#include "platform/runtime/Utf.h"

#include <algorithm>
#include <charconv>
#include <map>

namespace zub::xlsx {

namespace {

constexpr std::string_view cXmlHeader = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n";
constexpr std::string_view cMainNamespace = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
constexpr std::string_view cRelationshipsNamespace =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr std::string_view cHyperlinkType =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/hyperlink";

// to_chars writes the shortest text that reads back as the same double and ignores the locale, so
// the decimal separator is a point on every system. The longest such text has 24 characters and
// fits the buffer; on an error nothing is appended.
void AppendNumber(std::string& pOut, double pValue)
{
    char buffer[32];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof(buffer), pValue);
    pOut.append(buffer, error == std::errc() ? end : buffer);
}

// A uint32_t has at most 10 digits, so the conversion cannot run out of room and its error needs
// no test.
void AppendInteger(std::string& pOut, uint32_t pValue)
{
    char buffer[16];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof(buffer), pValue);
    pOut.append(buffer, end);
}

bool IsXmlBlank(wchar_t pChar) noexcept
{
    return pChar == L' ' || pChar == L'\t' || pChar == L'\r' || pChar == L'\n';
}

// Writes the lower 24 bits as six hex digits behind a fixed FF for full opacity: 0x1F4E79 gives
// FF1F4E79. Higher bits are masked off, as they would lengthen the text.
std::string Hex(uint32_t pColor)
{
    char buffer[16];
    snprintf(buffer, sizeof(buffer), "FF%06X", pColor & 0xFFFFFF);
    return buffer;
}

/// Excel's own ids of number formats it knows without declaring them.
std::optional<uint32_t> BuiltInNumberFormat(std::wstring_view pFormat)
{
    // The keys are views of string literals, which live as long as the program, so the static map
    // may hold them without copying.
    static const std::map<std::wstring_view, uint32_t> builtIn{
        {L"0", 1}, {L"0.00", 2}, {L"0%", 9}, {L"0.00%", 10}, {L"m/d/yyyy", 14}, {L"m/d/yyyy h:mm", 22}};
    // An empty format stands for General, which has id 0. No value, in contrast, tells StyleParts
    // that the format has to be declared in the file.
    if (pFormat.empty())
        return 0;
    const auto found = builtIn.find(pFormat);
    return found == builtIn.end() ? std::nullopt : std::optional<uint32_t>(found->second);
}

// The result also serves StyleParts as the key for finding equal fonts, so everything that sets
// two fonts apart has to show in this text.
std::string FontXml(const TCellFormat& pFormat)
{
    std::string font = "<font>";
    if (pFormat.Bold)
        font += "<b/>";
    if (pFormat.Italic)
        font += "<i/>";
    if (pFormat.Underline)
        font += "<u/>";
    font += "<sz val=\"11\"/>";
    if (pFormat.Color != cAutomaticColor)
        font += "<color rgb=\"" + Hex(pFormat.Color) + "\"/>";
    font += "<name val=\"Calibri\"/><family val=\"2\"/></font>";
    return font;
}

std::string BorderXml(bool pBottom)
{
    return pBottom
               ? "<border><left/><right/><top/><bottom style=\"thin\"><color auto=\"1\"/></bottom><diagonal/></border>"
               : "<border><left/><right/><top/><bottom/><diagonal/></border>";
}

const char* HorizontalName(THorizontalAlignment pAlignment)
{
    switch (pAlignment) {
    case THorizontalAlignment::haLeft:
        return "left";
    case THorizontalAlignment::haCenter:
        return "center";
    case THorizontalAlignment::haRight:
        return "right";
    // Also reached for haGeneral, which is written out when only the vertical alignment differs
    // from the default.
    default:
        return "general";
    }
}

const char* VerticalName(TVerticalAlignment pAlignment)
{
    switch (pAlignment) {
    case TVerticalAlignment::vaCenter:
        return "center";
    case TVerticalAlignment::vaTop:
        return "top";
    default:
        return "bottom";
    }
}

/// The fonts, borders, number formats and cell formats of the workbook's formats, numbered from pBase.
struct TStyleParts {
    std::string Fonts, Borders, NumberFormats, CellFormats;
    uint32_t FontCount = 0, BorderCount = 0, NumberFormatCount = 0, CellFormatCount = 0;
};

// Writes exactly one xf per entry of pBook.Formats(), in the same order and without merging equal
// ones, because cells refer to formats by that position. Fonts and declared number formats are
// shared. With pBase.Fonts at 3, the formats plain, bold, plain get font ids 3, 4, 3 and FontCount
// ends at 2.
TStyleParts StyleParts(const TWorkbook& pBook, const TStyleBase& pBase)
{
    TStyleParts parts;
    std::map<std::string, uint32_t> fonts;
    std::map<std::wstring, uint32_t> numberFormats;
    uint32_t nextNumberFormat = pBase.NextNumberFormat;
    // Both borders are written whether used or not, so the id is simply pBase.Borders for none and
    // one more for a bottom line.
    parts.Borders = BorderXml(false) + BorderXml(true);
    parts.BorderCount = 2;
    for (const TCellFormat& format : pBook.Formats()) {
        const std::string font = FontXml(format);
        // The id offered is the one the font would get if new; for a known font try_emplace
        // ignores it and returns the earlier entry.
        auto [fontAt, newFont] = fonts.try_emplace(font, pBase.Fonts + parts.FontCount);
        if (newFont) {
            parts.Fonts += font;
            ++parts.FontCount;
        }
        uint32_t numberFormat = 0;
        if (const auto builtIn = BuiltInNumberFormat(format.NumberFormat)) {
            numberFormat = *builtIn;
        } else {
            // Only formats without a built-in id use up a number. Starting from 164, the formats
            // 0.00 and 0.000 get 2 and 164, and only the second is declared.
            auto [at, added] = numberFormats.try_emplace(format.NumberFormat, nextNumberFormat);
            if (added) {
                ++nextNumberFormat;
                parts.NumberFormats += "<numFmt numFmtId=\"" + std::to_string(at->second) + "\" formatCode=\"";
                AppendEscaped(parts.NumberFormats, format.NumberFormat);
                parts.NumberFormats += "\"/>";
                ++parts.NumberFormatCount;
            }
            numberFormat = at->second;
        }
        parts.CellFormats += "<xf numFmtId=\"" + std::to_string(numberFormat) + "\" fontId=\"" +
                             std::to_string(fontAt->second) + "\" fillId=\"0\" borderId=\"" +
                             std::to_string(pBase.Borders + (format.BottomBorder ? 1 : 0)) +
                             "\" xfId=\"0\" applyNumberFormat=\"1\" applyFont=\"1\" applyBorder=\"1\"";
        // General and bottom are the defaults of the format, so the alignment element is left out
        // when both apply.
        if (format.Horizontal != THorizontalAlignment::haGeneral || format.Vertical != TVerticalAlignment::vaBottom)
            parts.CellFormats += std::string(" applyAlignment=\"1\"><alignment horizontal=\"") +
                                 HorizontalName(format.Horizontal) + "\" vertical=\"" + VerticalName(format.Vertical) +
                                 "\"/></xf>";
        else
            parts.CellFormats += "/>";
        ++parts.CellFormatCount;
    }
    return parts;
}

/// [start of the opening tag, end of the closing tag) of the first element pName, and the end of its opening tag.
struct TElementSpan {
    // Offsets into the searched text, valid only until that text changes. For a self-closing
    // element OpenEnd, CloseStart and End are all equal, so its content is an empty range. For a
    // fonts element whose opening tag is 17 characters long and holds 7 characters of content,
    // starting at 0, they are 0, 17, 24 and 32.
    size_t Start, OpenEnd, CloseStart, End;
    bool SelfClosing;
};

// Takes the first closing tag of that name after the opening one, which is right only for elements
// that do not contain others of the same name. No value means that the element is absent or is not
// closed.
std::optional<TElementSpan> FindElement(const std::string& pXml, std::string_view pName, size_t pFrom = 0)
{
    const std::string open = "<" + std::string(pName);
    for (size_t at = pXml.find(open, pFrom); at != std::string::npos; at = pXml.find(open, at + 1)) {
        // The character after the name has to end it, otherwise a search for font would stop at
        // fonts. The length test covers text that ends right after the name.
        const char next = at + open.size() < pXml.size() ? pXml[at + open.size()] : '\0';
        if (next != '>' && next != ' ' && next != '/' && next != '\r' && next != '\n' && next != '\t')
            continue;
        const size_t openEnd = pXml.find('>', at);
        if (openEnd == std::string::npos)
            return std::nullopt;
        if (pXml[openEnd - 1] == '/')
            return TElementSpan{at, openEnd + 1, openEnd + 1, openEnd + 1, true};
        const std::string close = "</" + std::string(pName) + ">";
        const size_t closeStart = pXml.find(close, openEnd);
        if (closeStart == std::string::npos)
            return std::nullopt;
        return TElementSpan{at, openEnd + 1, closeStart, closeStart + close.size(), false};
    }
    return std::nullopt;
}

/// The number of child elements pChild directly in [pFrom, pTo).
uint32_t CountChildren(const std::string& pXml, std::string_view pChild, size_t pFrom, size_t pTo)
{
    uint32_t count = 0;
    const std::string open = "<" + std::string(pChild);
    for (size_t at = pXml.find(open, pFrom); at != std::string::npos && at < pTo; at = pXml.find(open, at + 1)) {
        // At the very end of the text this index equals size(), where std::string yields a null
        // character, so the read stays valid and counts nothing.
        const char next = pXml[at + open.size()];
        if (next == '>' || next == ' ' || next == '/')
            ++count;
    }
    return count;
}

/// Adds pContent at the end of section pName and sets its count; pExisting receives the children it had.
bool AppendToSection(std::string& pXml, std::string_view pName, std::string_view pChild, const std::string& pContent,
                     uint32_t& pExisting, uint32_t pAdded)
{
    const auto span = FindElement(pXml, pName);
    if (!span)
        return false;
    // A self-closing section has no children, and the rebuilt one gets a separate closing tag to
    // make room for pContent.
    pExisting = span->SelfClosing ? 0 : CountChildren(pXml, pChild, span->OpenEnd, span->CloseStart);
    const std::string name(pName);
    std::string replaced = "<" + name + " count=\"" + std::to_string(pExisting + pAdded) + "\">";
    if (!span->SelfClosing)
        replaced += pXml.substr(span->OpenEnd, span->CloseStart - span->OpenEnd);
    replaced += pContent + "</" + name + ">";
    pXml.replace(span->Start, span->End - span->Start, replaced);
    return true;
}

} // namespace

// Turns UTF-16 into UTF-8 and escapes what XML reserves. The quote is included, so the result fits
// both element text and attribute values in double quotes.
void AppendEscaped(std::string& pOut, std::wstring_view pText)
{
    for (size_t i = 0; i < pText.size(); ++i) {
        const unsigned c = pText[i];
        if (c < 0x80) {
            switch (c) {
            case '&':
                pOut += "&amp;";
                break;
            case '<':
                pOut += "&lt;";
                break;
            case '>':
                pOut += "&gt;";
                break;
            case '"':
                pOut += "&quot;";
                break;
            // An XML reader turns a raw carriage return into a line feed, so it is written as a
            // character reference to survive.
            case '\r':
                pOut += "&#13;";
                break;
            default:
                pOut += static_cast<char>(c);
            }
            continue;
        }
        unsigned code = c;
        // Joins a surrogate pair into one code point and skips the second half through ++i: D83D
        // DE00 becomes 0x10000 + 0xF400 + 0x200 = 0x1F600, written as F0 9F 98 80. A half without
        // its partner has no UTF-8 form and becomes the replacement character U+FFFD.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < pText.size() && pText[i + 1] >= 0xDC00 && pText[i + 1] <= 0xDFFF)
            code = 0x10000 + ((c - 0xD800) << 10) + (pText[++i] - 0xDC00u);
        else if (c >= 0xD800 && c <= 0xDFFF)
            code = 0xFFFD;
        if (code < 0x800) {
            pOut += static_cast<char>(0xC0 | code >> 6);
        } else if (code < 0x10000) {
            pOut += static_cast<char>(0xE0 | code >> 12);
            pOut += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        } else {
            pOut += static_cast<char>(0xF0 | code >> 18);
            pOut += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            pOut += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        }
        // The last byte has the same form for two, three and four byte sequences. For U+00E9 the
        // branch above gives C3 and this line A9.
        pOut += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// pColumn counts from 0. The letters form a base 26 system without a zero, hence the value - 1 in
// both places: 0 gives A, 25 gives Z, 26 gives AA. For 27 the value is 28, which yields B and
// leaves 1, which yields A in front of it: AB.
std::string ColumnName(uint32_t pColumn)
{
    std::string name;
    for (uint32_t value = pColumn + 1; value > 0; value = (value - 1) / 26)
        name.insert(name.begin(), static_cast<char>('A' + (value - 1) % 26));
    return name;
}

// Writes the sections in the order the worksheet schema demands: column widths, cell data,
// hyperlinks. Rows and cells follow the order of pSheet, and its row and column numbers count from
// 0 while the file counts from 1. No value means that the run was cancelled.
std::optional<std::string> SheetXml(const TWorksheet& pSheet, uint32_t pFirstCellFormat,
                                    const TWriteCancelled& pCancelled)
{
    std::string xml(cXmlHeader);
    // About 40 bytes a cell: one allocation for the whole part.
    size_t cells = 0;
    for (const auto& row : pSheet.Rows())
        cells += row.second.size();
    xml.reserve(cells * 48 + pSheet.Rows().size() * 24 + 4096);
    xml += "<worksheet xmlns=\"" + std::string(cMainNamespace) + "\" xmlns:r=\"" +
           std::string(cRelationshipsNamespace) + "\">";
    const auto& widths = pSheet.ColumnWidths();
    // The cols element may not be empty, so it is written only if at least one width is set. A
    // width of 0 leaves the column at its default.
    if (std::any_of(widths.begin(), widths.end(), [](double pWidth) { return pWidth > 0; })) {
        xml += "<cols>";
        for (size_t i = 0; i < widths.size(); ++i)
            if (widths[i] > 0) {
                xml += "<col min=\"" + std::to_string(i + 1) + "\" max=\"" + std::to_string(i + 1) + "\" width=\"";
                AppendNumber(xml, widths[i]);
                xml += "\" customWidth=\"1\"/>";
            }
        xml += "</cols>";
    }
    xml += "<sheetData>";
    size_t written = 0;
    for (const auto& [row, cells] : pSheet.Rows()) {
        // Asked once per row, before the row is begun, with the number of rows reached so far.
        if (WriteCancelledAt(pCancelled, ++written))
            return std::nullopt;
        xml += "<row r=\"";
        AppendInteger(xml, row + 1);
        xml += "\">";
        uint32_t expected = 0;
        for (const TCell& cell : cells) {
            xml += "<c";
            // A cell right after the one before needs no reference of its own.
            if (cell.Column != expected) {
                xml += " r=\"" + ColumnName(cell.Column);
                AppendInteger(xml, row + 1);
                xml += '"';
            }
            expected = cell.Column + 1;
            // A cell without a style attribute uses cell format 0, so the attribute can be dropped
            // only when the sum is 0. With an offset of 5 even format 0 has to be written, as 5.
            if (const uint32_t format = pFirstCellFormat + cell.Format; format != 0) {
                xml += " s=\"";
                AppendInteger(xml, format);
                xml += '"';
            }
            // Text is stored inside the cell itself, so no shared strings part has to be created
            // or extended.
            if (cell.Kind == TCellKind::ckString) {
                // Blanks at either end could be lost on reading unless the text element asks for
                // them to be preserved.
                const bool padded =
                    !cell.Text.empty() && (IsXmlBlank(cell.Text.front()) || IsXmlBlank(cell.Text.back()));
                xml += padded ? " t=\"inlineStr\"><is><t xml:space=\"preserve\">" : " t=\"inlineStr\"><is><t>";
                AppendEscaped(xml, cell.Text);
                xml += "</t></is></c>";
            } else {
                xml += "><v>";
                AppendNumber(xml, cell.Number);
                xml += "</v></c>";
            }
        }
        xml += "</row>";
    }
    xml += "</sheetData>";
    if (!pSheet.Hyperlinks().empty()) {
        xml += "<hyperlinks>";
        for (size_t i = 0; i < pSheet.Hyperlinks().size(); ++i) {
            const THyperlink& link = pSheet.Hyperlinks()[i];
            // The id has to match the one SheetRelationshipsXml gives the same link. Both count
            // through Hyperlinks() from 1, so a change of order or prefix in one has to be made in
            // the other.
            xml += "<hyperlink ref=\"" + ColumnName(link.Column) + std::to_string(link.Row + 1) + "\" r:id=\"rIdLink" +
                   std::to_string(i + 1) + "\"/>";
        }
        xml += "</hyperlinks>";
    }
    xml += "</worksheet>";
    return xml;
}

// Holds the addresses behind the rIdLink ids of the sheet. An empty result tells the caller to
// write no relationship part.
std::string SheetRelationshipsXml(const TWorksheet& pSheet)
{
    if (pSheet.Hyperlinks().empty())
        return {};
    std::string xml(cXmlHeader);
    xml += "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    for (size_t i = 0; i < pSheet.Hyperlinks().size(); ++i) {
        xml += "<Relationship Id=\"rIdLink" + std::to_string(i + 1) + "\" Type=\"" + std::string(cHyperlinkType) +
               "\" Target=\"";
        AppendEscaped(xml, pSheet.Hyperlinks()[i].Address);
        xml += "\" TargetMode=\"External\"/>";
    }
    xml += "</Relationships>";
    return xml;
}

// The default TStyleBase is meant for a file without earlier entries, so the cell formats keep the
// positions they have in pBook.Formats().
std::string NewStylesXml(const TWorkbook& pBook)
{
    const TStyleParts parts = StyleParts(pBook, TStyleBase{});
    std::string xml(cXmlHeader);
    xml += "<styleSheet xmlns=\"" + std::string(cMainNamespace) + "\">";
    if (parts.NumberFormatCount > 0)
        xml +=
            "<numFmts count=\"" + std::to_string(parts.NumberFormatCount) + "\">" + parts.NumberFormats + "</numFmts>";
    xml += "<fonts count=\"" + std::to_string(parts.FontCount) + "\">" + parts.Fonts + "</fonts>";
    // Excel reserves the first two fills for none and gray125, so both are written although the
    // cell formats use only fill 0.
    xml += "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill><fill><patternFill "
           "patternType=\"gray125\"/></fill></fills>";
    xml += "<borders count=\"" + std::to_string(parts.BorderCount) + "\">" + parts.Borders + "</borders>";
    // The xfId 0 in the cell formats and in the Normal style refers to this single entry, which in
    // turn uses the font of the first format.
    xml += "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>";
    xml += "<cellXfs count=\"" + std::to_string(parts.CellFormatCount) + "\">" + parts.CellFormats + "</cellXfs>";
    xml += "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>";
    xml += "</styleSheet>";
    return xml;
}

size_t CountNumberFormats(const std::string& pStyles)
{
    const auto span = FindElement(pStyles, "numFmts");
    return span && !span->SelfClosing ? CountChildren(pStyles, "numFmt", span->OpenEnd, span->CloseStart) : 0;
}

// Appends the workbook's formats to an existing stylesheet without renumbering what is there.
// pBase receives the counts before the additions and the first free number format id; it is
// complete only when a value is returned. Text without a styleSheet, fonts, borders or cellXfs
// element gives no value.
std::optional<std::string> ExtendStylesXml(const std::string& pStyles, const TWorkbook& pBook, TStyleBase& pBase)
{
    std::string xml = pStyles;
    const auto root = FindElement(xml, "styleSheet");
    if (!root || root->SelfClosing)
        return std::nullopt;
    // Custom number formats continue after the highest id the file uses.
    uint32_t highest = 163;
    // Looks at each place where an id is used, in cell formats as well as declarations. The 10
    // skips the attribute name, the equals sign and the opening quote.
    for (size_t at = xml.find("numFmtId=\""); at != std::string::npos; at = xml.find("numFmtId=\"", at + 1)) {
        uint32_t id = 0;
        std::from_chars(xml.data() + at + 10, xml.data() + xml.size(), id);
        highest = std::max(highest, id);
    }
    pBase.NextNumberFormat = highest + 1;
    auto fonts = FindElement(xml, "fonts");
    auto borders = FindElement(xml, "borders");
    auto cellFormats = FindElement(xml, "cellXfs");
    if (!fonts || !borders || !cellFormats)
        return std::nullopt;
    pBase.Fonts = fonts->SelfClosing ? 0 : CountChildren(xml, "font", fonts->OpenEnd, fonts->CloseStart);
    pBase.Borders = borders->SelfClosing ? 0 : CountChildren(xml, "border", borders->OpenEnd, borders->CloseStart);
    // Needs the font and border counts and the number format id set above, since the new entries
    // refer to each other by their final ids.
    const TStyleParts parts = StyleParts(pBook, pBase);
    uint32_t existing = 0;
    if (parts.NumberFormatCount > 0) {
        // The schema wants numFmts as the first child, hence the place right after the opening
        // root tag. That offset is still valid because xml has not changed so far. The three spans
        // found above are not used after this point; AppendToSection searches anew.
        if (!FindElement(xml, "numFmts"))
            xml.insert(root->OpenEnd, "<numFmts count=\"0\"></numFmts>");
        AppendToSection(xml, "numFmts", "numFmt", parts.NumberFormats, existing, parts.NumberFormatCount);
    }
    // The cellXfs section has to come last: each call overwrites existing, and the value left for
    // pBase.CellFormats must be the old number of cell formats.
    if (!AppendToSection(xml, "fonts", "font", parts.Fonts, existing, parts.FontCount) ||
        !AppendToSection(xml, "borders", "border", parts.Borders, existing, parts.BorderCount) ||
        !AppendToSection(xml, "cellXfs", "xf", parts.CellFormats, existing, parts.CellFormatCount))
        return std::nullopt;
    pBase.CellFormats = existing;
    return xml;
}

// Tells an absent attribute, which gives no value, from an empty one, which gives empty text. The
// result is decoded UTF-8.
std::optional<std::string> AttributeValue(std::string_view pElement, std::string_view pName)
{
    // The leading blank keeps a search for id from matching the end of sheetId or r:id.
    const std::string key = " " + std::string(pName) + "=";
    size_t at = pElement.find(key);
    if (at == std::string_view::npos)
        return std::nullopt;
    at += key.size();
    if (at >= pElement.size() || (pElement[at] != '"' && pElement[at] != '\''))
        return std::nullopt;
    const char quote = pElement[at];
    const size_t end = pElement.find(quote, at + 1);
    if (end == std::string_view::npos)
        return std::nullopt;
    std::string value;
    const std::string_view raw = pElement.substr(at + 1, end - at - 1);
    for (size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] != '&') {
            value += raw[i];
            continue;
        }
        // Without a semicolon the rest of the text is taken as the entity, and the loop ends after
        // it. An entity that matches no case adds nothing to the value.
        const size_t semicolon = raw.find(';', i);
        const std::string_view entity = raw.substr(i + 1, semicolon - i - 1);
        if (entity == "amp")
            value += '&';
        else if (entity == "lt")
            value += '<';
        else if (entity == "gt")
            value += '>';
        else if (entity == "quot")
            value += '"';
        else if (entity == "apos")
            value += '\'';
        else if (!entity.empty() && entity[0] == '#') {
            unsigned code = 0;
            const bool hex = entity.size() > 1 && (entity[1] == 'x' || entity[1] == 'X');
            std::from_chars(entity.data() + (hex ? 2 : 1), entity.data() + entity.size(), code, hex ? 16 : 10);
            // Code points above 0xFFFF need two UTF-16 units. 0xD7C0 is 0xD800 less 0x40, which
            // takes off the 0x10000 in the same step: 0x1F600 gives D83D and DE00.
            value += ToUtf8(code > 0xFFFF ? std::wstring{static_cast<wchar_t>(0xD7C0 + (code >> 10)),
                                                         static_cast<wchar_t>(0xDC00 | (code & 0x3FF))}
                                          : std::wstring(1, static_cast<wchar_t>(code)));
        }
        i = semicolon == std::string_view::npos ? raw.size() : semicolon;
    }
    return value;
}

// Gives no value when the list is absent, empty or has an entry that lacks a name, a sheetId or an
// r:id, so a returned list has at least one complete entry.
std::optional<std::vector<TSheetEntry>> ReadSheets(const std::string& pWorkbook)
{
    const auto sheets = FindElement(pWorkbook, "sheets");
    if (!sheets || sheets->SelfClosing)
        return std::nullopt;
    std::vector<TSheetEntry> entries;
    // The blank after the name keeps the enclosing sheets element from matching.
    for (size_t at = pWorkbook.find("<sheet ", sheets->OpenEnd); at != std::string::npos && at < sheets->CloseStart;
         at = pWorkbook.find("<sheet ", at + 1)) {
        const size_t end = pWorkbook.find('>', at);
        if (end == std::string::npos)
            return std::nullopt;
        TSheetEntry entry;
        // Kept as raw text so that ReplaceSheets can write it back unchanged, with attributes that
        // are not parsed here.
        entry.Element = pWorkbook.substr(at, end + 1 - at);
        const auto name = AttributeValue(entry.Element, "name");
        const auto id = AttributeValue(entry.Element, "sheetId");
        const auto relationship = AttributeValue(entry.Element, "r:id");
        // The element is later written back on its own, so it has to be self-closing; an opening
        // tag alone would leave the list malformed.
        if (!name || !id || !relationship || entry.Element[entry.Element.size() - 2] != '/')
            return std::nullopt;
        entry.Name = FromUtf8(*name);
        std::from_chars(id->data(), id->data() + id->size(), entry.SheetId);
        entry.RelationshipId = *relationship;
        entries.push_back(std::move(entry));
    }
    if (entries.empty())
        return std::nullopt;
    return entries;
}

// pSheets is the complete new list in its final order. pNewPosition is indexed by the old position
// of a sheet and gives the new one. pWorkbook must contain a sheets element, which ReadSheets
// demanded when the file was read.
std::string ReplaceSheets(const std::string& pWorkbook, const std::vector<std::string>& pSheets,
                          const std::vector<size_t>& pNewPosition)
{
    std::string xml = pWorkbook;
    const auto span = FindElement(xml, "sheets");
    std::string sheets = "<sheets>";
    for (const std::string& sheet : pSheets)
        sheets += sheet;
    sheets += "</sheets>";
    xml.replace(span->Start, span->End - span->Start, sheets);
    // Positions of sheets: defined names local to a sheet, the active and the first shown tab.
    for (const std::string_view attribute : {"localSheetId=\"", "activeTab=\"", "firstSheet=\""}) {
        for (size_t at = xml.find(attribute); at != std::string::npos; at = xml.find(attribute, at + 1)) {
            const size_t start = at + attribute.size();
            const size_t end = xml.find('"', start);
            size_t position = 0;
            std::from_chars(xml.data() + start, xml.data() + end, position);
            if (position < pNewPosition.size())
                xml.replace(start, end - start, std::to_string(pNewPosition[position]));
        }
    }
    return xml;
}

// Searches from the end, so pInsert becomes the last child of the outermost element when that tag
// closes the document. If the tag is absent, the text comes back unchanged.
std::string InsertBefore(const std::string& pXml, std::string_view pClosingTag, const std::string& pInsert)
{
    std::string xml = pXml;
    const size_t at = xml.rfind(pClosingTag);
    if (at != std::string::npos)
        xml.insert(at, pInsert);
    return xml;
}

// Returns pairs of id and target in file order. Entries lacking either are skipped, and the
// targets stay as written, relative or absolute.
std::vector<std::pair<std::string, std::string>> ReadRelationships(const std::string& pRelationships)
{
    std::vector<std::pair<std::string, std::string>> relationships;
    // The blank is needed here too, as the root element Relationships begins with the same
    // letters.
    for (size_t at = pRelationships.find("<Relationship "); at != std::string::npos;
         at = pRelationships.find("<Relationship ", at + 1)) {
        const std::string_view element(pRelationships.data() + at, pRelationships.find('>', at) - at + 1);
        const auto id = AttributeValue(element, "Id");
        const auto target = AttributeValue(element, "Target");
        if (id && target)
            relationships.emplace_back(*id, *target);
    }
    return relationships;
}

} // namespace zub::xlsx
