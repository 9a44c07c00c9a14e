// Texts of the result list's export, copy and print that users see.
#pragma once

#include <string_view>

namespace zub::export_texts {

// WriteHtmlFile adds the line break after this itself.
inline constexpr std::wstring_view cHtmlStart = L"<HTML><BODY>";
// HtmlClosingAt must recognise this text, since a later append looks for it: the body tag, then
// the html tag, with nothing but white space between. With other words here, the next table would
// land behind the end of the document.
inline constexpr std::wstring_view cHtmlEnd = L"</BODY></HTML>";
// Goes into the file as it stands; only the title between the two tags passes through
// AppendHtmlText.
inline constexpr std::wstring_view cHtmlTitleStart = L"<h2 style=\"font-family: 'Arial'\">";
inline constexpr std::wstring_view cHtmlTitleEnd = L"</h2>";

// WriteRtfFile returns mwNotAnRtfDocument before its first write, which keeps the last sentence
// true.
inline constexpr std::wstring_view cNotAnRtfDocument =
    L"The file \"%s\" is no RTF document that the list can be appended to. It was left unchanged.";
// Ends in a colon and a blank so that a detail can follow directly.
inline constexpr std::wstring_view cExcelWriteError = L"An error occurred while writing to the Excel file: ";
inline constexpr std::wstring_view cExcelSharingHint =
    L"Please ensure that the file is not opened in another application.";
inline constexpr std::wstring_view cWorkbookFormatFixed =
    L"The sheets read from \"%s\" can only be written in the format of that file.";
inline constexpr std::wstring_view cExcelUnreadable =
    L"The file \"%s\" can't be read as a workbook, so no sheet can be added to it. It was left unchanged.";

} // namespace zub::export_texts

namespace zub::export_texts {

inline constexpr std::wstring_view cActionHint = L"Copy the content to the Clipboard";
inline constexpr std::wstring_view cCopyHint = L"Copy the content to the clipboard";
inline constexpr std::wstring_view cCopyCaption = L"&Copy to Clipboard";
inline constexpr std::wstring_view cCopyFrame = L"Copy list to clipboard";
inline constexpr std::wstring_view cSaveHint = L"Save the contents of the list to a file";
inline constexpr std::wstring_view cSaveCaption = L"&Save List...";
inline constexpr std::wstring_view cSaveFrame = L"Save list to file";
inline constexpr std::wstring_view cSaveDialogTitle = L"Save Dialog";
// The & marks the access key: P here, E and S in the next two captions, so the three differ if
// shown together.
inline constexpr std::wstring_view cOpenAfterSaving = L"O&pen File after Saving";
inline constexpr std::wstring_view cExportNonExpanded = L"&Export also non-expanded subitems";
inline constexpr std::wstring_view cExportSelectedOnly = L"Export &selected only";
inline constexpr std::wstring_view cFileExists = L"A file named \"%s\" already exists.";
// The wording relies on buttons named Yes, No and Cancel, where No replaces the file; a change of
// the buttons needs a change here.
inline constexpr std::wstring_view cAppendQuestion =
    L"Would you like to append to this file?\r\n\r\nPress \"No\" to replace this file.\r\nPress \"Yes\" to append to "
    L"this file.\r\nPress \"Cancel\" to abort this operation.";

} // namespace zub::export_texts

namespace zub::export_texts {

inline constexpr std::wstring_view cPrintHint = L"Print the contents of this list";
inline constexpr std::wstring_view cPrintCaption = L"&Print List";
// The blank at the end separates the word from what is put after it.
inline constexpr std::wstring_view cPageFooter = L"Page ";
inline constexpr std::wstring_view cPrintFont = L"Arial";

} // namespace zub::export_texts

namespace zub::export_texts {

inline constexpr std::wstring_view cWorkbookLayoutUnknown =
    L"The workbook \"%s\" is laid out in a way that a sheet can't be added without changing its other content. It "
    L"was left unchanged.";
inline constexpr std::wstring_view cXlsNotCarried =
    L"The workbook \"%s\" holds content that can't be carried over into a new version of the file without loss. It "
    L"was left unchanged.";

} // namespace zub::export_texts
