// The pattern editor's transfers: export and import as text, CSV and XML files, the clipboard as text or XML, and
// the editor shown in a dialog of its own.
#include "ui/patterns/PatternManager.h"

#include "foundation/dialogs/Dialog.h"
#include "foundation/files/Files.h"
#include "foundation/text/PathTests.h"
#include "options/GlobalOptions.h"
#include "options/Serializer.h"
#include "options/XmlObjectText.h"
#include "platform/runtime/Clipboard.h"
#include "platform/runtime/Exception.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/FormatSettings.h"
#include "platform/runtime/StringList.h"
#include "platform/runtime/TextCase.h"
#include "platform/widgets/Application.h"
#include "ui/dialogs/SingleControlDialog.h"

namespace zub {

namespace {

constexpr wchar_t cExportCaption[] = L"Export";
constexpr wchar_t cImportCaption[] = L"Import";
constexpr wchar_t cDefaultMessage[] = L"Please configure the patterns here:";
constexpr wchar_t cReplaceQuestion[] = L"The file \"%s\" already exists.\r\nDo you want to replace it?";
constexpr wchar_t cWriteFailed[] = L"The file \"%s\" could not be written.";
constexpr wchar_t cListObjectName[] = L"TPatternList";

const TFileFilters cPatternFilters{TFileFilter::ffAllFiles, TFileFilter::ffText, TFileFilter::ffCsv,
                                   TFileFilter::ffXml};

} // namespace

// The XML documents of a pattern file. The store names an object's section after its class: these stand-ins bear
// the names of what they carry, so that a file holds a "TPatternList" section (or, from an older export, a
// "TStringList" one) as other writers of such files expect.
namespace pattern_documents {

/// A pattern list as the options store's XML document sees it; Found tells whether its section was there.
class TPatternList : public TZubSerializableObject {
    ZUB_PERSISTENT(TPatternList, TZubSerializableObject)
public:
    explicit TPatternList(zub::TPatternList& pList) : fList(pList) {}
    void WriteProperties(IOptionsReaderWriter& pWriter, std::wstring_view pPrefix) override
    {
        fList.WriteProperties(pWriter, pPrefix);
    }
    void ReadProperties(IOptionsReaderWriter& pReader, std::wstring_view pPrefix) override
    {
        Found = pReader.SectionExists(pPrefix);
        fList.ReadProperties(pReader, pPrefix);
    }
    bool Found = false;

private:
    zub::TPatternList& fList;
};

/// The lines of an older export, kept as a string list.
class TStringList : public TZubSerializableObject {
    ZUB_PERSISTENT(TStringList, TZubSerializableObject)
public:
    explicit TStringList(zub::TStringList& pList) : fList(pList) {}
    void WriteProperties(IOptionsReaderWriter& pWriter, std::wstring_view pPrefix) override
    {
        WriteOptions(fList, pWriter, pPrefix);
    }
    void ReadProperties(IOptionsReaderWriter& pReader, std::wstring_view pPrefix) override
    {
        Found = pReader.SectionExists(pPrefix);
        ReadOptions(fList, pReader, pPrefix);
    }
    bool Found = false;

private:
    zub::TStringList& fList;
};

} // namespace pattern_documents

namespace {

void ShowErrorMessage(const std::wstring& pMessage)
{
    TDialog::Show(pMessage, TZubDialogType::dtError, {TZubDialogButton::dbOk}, TZubDialogResult::drOk);
}

/// The delimited form of a CSV file: the locale's list separator, quotes where an entry needs them.
void PrepareCsv(TStringList& pLines)
{
    pLines.SetDelimiter(TFormatSettings::Current()->ListSeparator);
    pLines.SetQuoteChar(L'"');
    pLines.SetStrictDelimiter(false);
}

} // namespace

void TPatternManagerEx::GetSelectedOrAllPatterns(TPatternList& pList)
{
    pList.Clear();
    AssignTo(pList, TIncludeType::itSelected, false);
    if (pList.Count() == 0)
        AssignTo(pList, TIncludeType::itAll, false);
}

void TPatternManagerEx::AssignLines(const TStringList& pLines)
{
    // Lines without "(+)" or "(-)" take the editor's own type: an exported exclude list comes back as excludes.
    TPatternList list(false, fDefaultPatternType);
    list.Assign(pLines, fDefaultPatternType);
    Assign(list);
}

void TPatternManagerEx::ExportPatterns()
{
    const std::wstring fileName =
        TDialog::PromptForFileNames(cPatternFilters, TFileFilter::ffXml, cExportCaption, {}, true, {});
    if (fileName.empty())
        return;
    if (FileExistsLong(fileName) && TDialog::Show(Format(cReplaceQuestion, fileName), TZubDialogType::dtConfirmation,
                                                  {TZubDialogButton::dbYes, TZubDialogButton::dbNo},
                                                  TZubDialogResult::drNo) != TZubDialogResult::drYes)
        return;
    ExportPatternsTo(fileName);
}

void TPatternManagerEx::ExportPatternsTo(const std::wstring& pFileName)
{
    TPatternList list(false, TPatternType::ptyInclude);
    if (HasExtension(pFileName, L".txt") || HasExtension(pFileName, L".csv")) {
        AssignTo(list, TIncludeType::itActive, false);
        TStringList lines;
        list.AssignTo(&lines);
        if (HasExtension(pFileName, L".txt")) {
            lines.SetTrailingLineBreak(true);
            // ANSI as before, unless a character would become "?" (itself a wildcard): then UTF-8 with its mark,
            // which the import reads as well.
            const bool ansi = TEncoding::Ansi().CanEncode(lines.Text());
            lines.SetWriteBOM(!ansi);
            lines.SaveToFile(pFileName, ansi ? TEncoding::Ansi() : TEncoding::Utf8());
            return;
        }
        PrepareCsv(lines);
        if (WriteTextFile(pFileName, lines.DelimitedText(), false) != 0)
            throw EFileStreamError(Format(cWriteFailed, pFileName));
        return;
    }
    AssignTo(list, TIncludeType::itAll, false);
    pattern_documents::TPatternList document(list);
    TZubGlobalOptions::WriteObjectToXML(&document, pFileName);
}

void TPatternManagerEx::ImportPatterns()
{
    const std::wstring fileName =
        TDialog::PromptForFileNames(cPatternFilters, TFileFilter::ffXml, cImportCaption, {}, false, {});
    if (!fileName.empty())
        ImportPatternsFrom(fileName);
}

bool TPatternManagerEx::ImportPatternsFrom(const std::wstring& pFileName)
{
    const TWaitCursor wait;
    TStringList lines;
    try {
        if (HasExtension(pFileName, L".txt")) {
            lines.LoadFromFile(pFileName, TEncoding::Ansi());
            AssignLines(lines);
            return true;
        }
        if (HasExtension(pFileName, L".csv")) {
            PrepareCsv(lines);
            if (!FileExistsLong(pFileName))
                throw EFileStreamError(L"Cannot open file \"" + pFileName + L"\".");
            lines.SetDelimitedText(ReadTextFile(pFileName));
            AssignLines(lines);
            return true;
        }
    } catch (const EFileStreamError& error) {
        ShowErrorMessage(error.Message());
        return false;
    } catch (const EOSError& error) {
        // A file that exists but cannot be opened (locked, or denied).
        ShowErrorMessage(error.Message());
        return false;
    }
    // XML: a malformed, foreign or missing file shows its error and leaves the rows as they are; an exported empty
    // list empties them.
    try {
        TPatternList list(false, TPatternType::ptyInclude);
        pattern_documents::TPatternList document(list);
        if (!TZubGlobalOptions::ReadObjectFromXML(document, pFileName))
            throw EConvertError(L"The file \"" + pFileName + L"\" does not exist.");
        if (!document.Found) {
            // An older export kept the lines as a string list.
            pattern_documents::TStringList older(lines);
            TZubGlobalOptions::ReadObjectFromXML(older, pFileName);
            if (!older.Found)
                throw EConvertError(L"The file \"" + pFileName + L"\" holds no patterns.");
            AssignLines(lines);
            return true;
        }
        Assign(list);
        return true;
    } catch (const EConvertError& error) {
        ShowErrorMessage(error.Message());
        return false;
    }
}

void TPatternManagerEx::PasteFromClipboard()
{
    std::wstring text = Clipboard().Text();
    const size_t first = text.find_first_not_of(L" \t\r\n");
    text = first == std::wstring::npos ? std::wstring() : text.substr(first);
    text.erase(text.find_last_not_of(L" \t\r\n") + 1);
    TPatternList list(false, TPatternType::ptyInclude);
    const std::wstring start = AsciiLowerCase(text.substr(0, 14));
    if (start.starts_with(L"<?xml") || start.starts_with(L"<tpatternlist") || start.starts_with(L"<globaloptions")) {
        pattern_documents::TPatternList document(list);
        TXmlObjectText::GetObjectByXMLString(&document, text);
    } else {
        TStringList lines;
        lines.SetText(text);
        list.Assign(lines, fDefaultPatternType);
    }
    AddPatterns(list);
}

void TPatternManagerEx::CopyToClipboardAsXML()
{
    TPatternList list(false, TPatternType::ptyInclude);
    GetSelectedOrAllPatterns(list);
    pattern_documents::TPatternList document(list);
    Clipboard().SetText(TXmlObjectText::GetXMLStringByObject(&document, cListObjectName, true, false));
}

void TPatternManagerEx::CopyToClipboardAsText()
{
    TPatternList list(false, TPatternType::ptyInclude);
    GetSelectedOrAllPatterns(list);
    TStringList lines;
    list.AssignTo(&lines);
    lines.SetTrailingLineBreak(true);
    Clipboard().SetText(lines.Text());
}

bool TPatternManagerEx::ShowPatternDialog(TPatternList& pPatterns, TPatternTargets pAvailablePatternTargets,
                                          TPatternType pDefaultPatternType, const std::wstring& pMessageText,
                                          TPatternTypes pAvailablePatternTypes)
{
    TSingleControlDialog dialog;
    TPatternManagerEx manager(&dialog.Dialog());
    manager.SetInsertEmptyPanel(true);
    if (!pAvailablePatternTargets.IsEmpty()) {
        if (!pAvailablePatternTargets.Contains(manager.DefaultPatternTarget()))
            manager.SetDefaultPatternTarget(FirstPatternTarget(pAvailablePatternTargets));
        manager.SetAvailablePatternTargets(pAvailablePatternTargets);
    }
    const TPatternTypes includeOnly{TPatternType::ptyInclude}, excludeOnly{TPatternType::ptyExclude};
    if (pAvailablePatternTypes == includeOnly || pAvailablePatternTypes == excludeOnly) {
        manager.SetDefaultPatternType(pAvailablePatternTypes == includeOnly ? TPatternType::ptyInclude
                                                                            : TPatternType::ptyExclude);
        TOptionalColumns columns = manager.OptionalColumns();
        columns.Exclude(TOptionalColumn::hcAction);
        manager.SetOptionalColumns(columns);
    } else {
        manager.SetDefaultPatternType(pDefaultPatternType);
    }
    manager.ApplyOptimalWidth();
    manager.ApplyOptimalHeight(4);
    manager.SetHelpKeyword(L"Filter");
    dialog.SetControl(&manager);
    dialog.SetMessageText(pMessageText.empty() ? std::wstring(cDefaultMessage) : pMessageText);
    manager.Assign(pPatterns);
    if (dialog.Show() == mrCancel) {
        manager.SetParent(nullptr);
        return false;
    }
    manager.AssignTo(pPatterns, TIncludeType::itAll, true);
    manager.SetParent(nullptr);
    return true;
}

} // namespace zub
