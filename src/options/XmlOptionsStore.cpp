/*
 * Keeps one XML file as a DOM document and reads and writes values at a cursor, fPath, that holds
 * the nodes from the root down to the current section. LoadDocument drops the state of the
 * previous document before it reads the file; GetRootNode and CurrentNode then fill the root and
 * the cursor on first use. Values go to and from the document, and EnsureWriteSettings puts it
 * into the file. The outcome of the load steers that save: fUnreadableFile blocks it,
 * fKeepDamagedFile forces a backup. A reload, as in Assign or SetRootTagName, discards changes
 * that were not saved.
 */
#include "options/XmlOptionsStore.h"

#include "foundation/core/Exceptions.h"
#include "foundation/files/Files.h"
#include "foundation/files/PathChecks.h"
#include "foundation/text/Path.h"
#include "foundation/text/PathTests.h"
#include "options/XmlDom.h"
#include "options/XmlServices.h"
#include "options/XmlText.h"
#include "platform/runtime/FileBytes.h"
#include "platform/runtime/NumberText.h"
#include "platform/runtime/ScopeGuard.h"
#include "platform/runtime/Stream.h"
#include "platform/runtime/StringList.h"
#include "platform/runtime/TextCase.h"

namespace zub {

namespace {

// The "%s" in this text, cSaveError and cReadError is the slot that WithPath fills with the file
// name.
constexpr std::wstring_view cOpenError = L"An error occurred while opening file \"%s\".";
constexpr std::wstring_view cSaveError = L"An error occurred while saving file \"%s\".";
constexpr std::wstring_view cReadError = L"Error while reading settings form configuration file \"%s\".";
constexpr std::wstring_view cPropertyName = L"Property name: ";
constexpr std::wstring_view cRootTagEmpty = L"The property \"RootTagName\" may not be empty.";
constexpr std::wstring_view cNotReplaced =
    L"The file could not be read when the settings were loaded, so it is not replaced.";
constexpr std::wstring_view cAppVersion = L"AppVersion";
// A second element name under which MoveToChildSection looks for a string list; WriteStrings
// stores the type as cStringListClass.
constexpr std::wstring_view cStringListAlias = L"TTntStringList";
constexpr std::wstring_view cDelimitedText = L"DelimitedText";
constexpr std::wstring_view cCrLf = L"\r\n";

// Replaces the first "%s" only. pText must contain one: otherwise find returns npos and replace
// throws std::out_of_range.
std::wstring WithPath(std::wstring_view pText, std::wstring_view pPath)
{
    std::wstring text(pText);
    text.replace(text.find(L"%s"), 2, pPath);
    return text;
}

// Cuts at the last slash of either kind: "C:\a\b.xml" gives "C:\a", "C:\b.xml" gives "C:", and a
// bare "b.xml" gives an empty string.
std::wstring FolderOf(std::wstring_view pPath)
{
    const size_t slash = pPath.find_last_of(L"\\/");
    return slash == std::wstring_view::npos ? std::wstring() : std::wstring(pPath.substr(0, slash));
}

void CreateFolderOf(std::wstring_view pPath)
{
    const std::wstring folder = FolderOf(pPath);
    // A name without a folder, or one directly under a drive ("C:\b.xml" leaves "C:"), has nothing
    // to create. The empty name of an in-memory store ends here too.
    if (!folder.empty() && !(folder.size() == 2 && folder[1] == L':'))
        ForceDirectoriesLong(folder);
}

uint64_t AsNumber(FILETIME pTime) noexcept
{
    // The high half is widened before the shift, because shifting a 32-bit value by 32 is
    // undefined. High 1 and low 2 give 4294967298.
    return uint64_t(pTime.dwHighDateTime) << 32 | pTime.dwLowDateTime;
}

std::wstring ComputerName()
{
    wchar_t name[MAX_COMPUTERNAME_LENGTH + 1]{};
    DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
    // On input size counts the terminating null, on success it returns the length without it. A
    // failure gives an empty name.
    return GetComputerNameW(name, &size) ? std::wstring(name, size) : std::wstring();
}

} // namespace

// Without indentation CDATA starts switched on, with indentation it starts off, so the two are
// never on together.
TXmlOptionsReaderWriter::TXmlOptionsReaderWriter(std::wstring pXmlFileName, std::wstring_view pRootTagName,
                                                 bool pExclusiveUsage, bool pRaiseFileReadWriteError,
                                                 int pNumberOfBackupFiles, bool pXmlIndent)
    : fXmlFileName(std::move(pXmlFileName)), fRootTagName(pRootTagName.empty() ? cClassName : pRootTagName),
      fXmlIndent(pXmlIndent), fNumberOfBackupFiles(pNumberOfBackupFiles), fUseCData(!pXmlIndent),
      fExclusiveUsage(pExclusiveUsage), fRaiseFileWriteError(pRaiseFileReadWriteError)
{
    // Checked before the folder is created and the file is opened, so a bad root tag leaves the
    // disk untouched.
    if (!IsXmlName(fRootTagName))
        throw EInvalidArgumentValue(L"pRootTagName", fRootTagName, L"The name is no valid XML element name.");
    CreateFolderOf(fXmlFileName);
    InitializeStore();
}

TXmlOptionsReaderWriter::~TXmlOptionsReaderWriter() = default;

// Runs from the constructor and again from Assign, so a convert handler or collection flag set
// before Assign is back at its default afterwards.
void TXmlOptionsReaderWriter::InitializeStore()
{
    fClearCollectionsOnReading = false;
    // The handler captures this, so a copy obtained through GetOnConvertException must not be
    // called after the store is gone.
    fOnConvertException = [this](IOptionsReaderWriter&, std::wstring_view pName, const std::exception& pError) {
        DefaultConvertExceptionHandler(pName, pError);
    };
    LoadDocument();
}

// The cursor and the cached root belong to the old document and have to go with it, or later
// writes would land in a tree that is no longer saved. fLastReadAppVersion is kept.
void TXmlOptionsReaderWriter::ResetDocument()
{
    fPath.clear();
    fXmlRootNode.Reset();
    fXmlDomDocument.Reset();
    // Zero matches no real write time, so the next ReloadIfFileChanged loads in any case.
    fXmlFileLastChange = 0;
    fLastXmlParseError.clear();
    fUnreadableFile.reset();
    fKeepDamagedFile = false;
    // Closes the handle of exclusive use. LoadDocument opens the file without sharing, so a handle
    // still held here would make the store lock itself out.
    fXmlStream.Reset();
}

namespace {

/// The failure's own code as an HRESULT; E_FAIL where it has none.
HRESULT FailureCode(const std::exception& pError) noexcept
{
    DWORD code = 0;
    if (const auto* create = dynamic_cast<const EFCreateError*>(&pError))
        code = create->Code();
    else if (const auto* os = dynamic_cast<const EOSError*>(&pError))
        code = os->Code();
    else if (const auto* com = dynamic_cast<const EComError*>(&pError))
        return FAILED(com->Result()) ? com->Result() : E_FAIL;
    // Code 0 must not be converted, as HRESULT_FROM_WIN32(0) is S_OK and would report success.
    // Code 5, for example, becomes 0x80070005.
    return code != 0 ? HRESULT_FROM_WIN32(code) : E_FAIL;
}

} // namespace

void TXmlOptionsReaderWriter::LoadDocument()
{
    ResetDocument();
    fXmlDomDocument = TZubXmlDomElement::CreateDOMDocumentSecure();
    // A missing file is no error: the document stays empty, fUnreadableFile stays unset, and the
    // next save creates the file.
    if (!fXmlDomDocument || fXmlFileName.empty() || !FileExistsLong(fXmlFileName))
        return;
    std::vector<std::byte> bytes;
    if (fExclusiveUsage) {
        // The open error passes to the creator: exclusive use of a file that is held elsewhere fails.
        TFileHandle file = CreateFileLong(fXmlFileName, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0);
        if (!file)
            throw EFileStreamError(L"Cannot open file \"" + fXmlFileName + L"\". " +
                                   SystemErrorMessage(GetLastError()));
        THandleStream stream(file.Get());
        bytes = stream.ReadToEnd();
        // Moving the handle into the member keeps the file locked after this block; if reading
        // throws, the local handle closes it instead.
        fXmlStream = std::move(file);
    } else {
        try {
            bytes = ReadFileBytes(fXmlFileName);
        } catch (const std::exception& error) {
            // Remembered beyond the log entry: the store goes on with an empty document, and this
            // text makes EnsureWriteSettings refuse to put that over the file.
            fUnreadableFile = ExceptionMessage(error);
            WriteXmlEventLog(TXmlEventType::etWarning, WithPath(cOpenError, fXmlFileName) + ExceptionMessage(error));
            return;
        }
    }
    try {
        // A file of zero bytes may leave a parse error here, but it is neither logged nor marked
        // for backup, since it holds nothing to keep.
        fLastXmlParseError = TZubXmlDomElement::LoadFromBytes(fXmlDomDocument, bytes);
        // A damaged file reads as empty; it is said, and it stays as a backup when the next save replaces it.
        if (!fLastXmlParseError.empty() && !bytes.empty()) {
            fKeepDamagedFile = true;
            WriteXmlEventLog(TXmlEventType::etWarning, WithPath(cOpenError, fXmlFileName) + L" " + fLastXmlParseError);
        }
    } catch (const std::exception& error) {
        // The file was read but the parser failed: as good as unread, so no save replaces it.
        fUnreadableFile = ExceptionMessage(error);
        WriteXmlEventLog(TXmlEventType::etWarning, WithPath(cOpenError, fXmlFileName) + ExceptionMessage(error));
    }
}

void TXmlOptionsReaderWriter::ReloadIfFileChanged()
{
    // Compares the file's last write time with the one noted at the previous reload. The
    // constructor notes none, so the first call loads again.
    uint64_t time = 0;
    if (const std::optional<FILETIME> written =
            fXmlFileName.empty() ? std::nullopt : GetFileLastWriteTime(fXmlFileName))
        time = AsNumber(*written);
    else {
        // Without a file name or a readable write time the current time stands in; it differs from
        // the noted one, so the document is loaded anew.
        FILETIME now{};
        GetSystemTimeAsFileTime(&now);
        time = AsNumber(now);
    }
    if (time != fXmlFileLastChange) {
        LoadDocument();
        // Has to follow LoadDocument, which sets the field back to 0 through ResetDocument. If the
        // load throws, it stays 0 and the next call tries again.
        fXmlFileLastChange = time;
    }
}

// Takes the document's root element whatever its name, and creates one named fRootTagName only
// when there is none. The result is cached until ResetDocument; a COM error gives an empty node.
TXmlNode TXmlOptionsReaderWriter::GetRootNode()
{
    if (fXmlRootNode || !fXmlDomDocument)
        return fXmlRootNode;
    try {
        TComPtr<IXMLDOMElement> root;
        CheckXml(fXmlDomDocument->get_documentElement(root.Put()), L"IXMLDOMDocument.documentElement");
        if (!root) {
            CheckXml(fXmlDomDocument->createElement(MakeBstr(fRootTagName).Get(), root.Put()),
                     L"IXMLDOMDocument.createElement");
            // createElement only makes the element; it becomes part of the document when it is set
            // as the root here.
            CheckXml(fXmlDomDocument->putref_documentElement(root.Get()), L"IXMLDOMDocument.documentElement");
        }
        fXmlRootNode = TXmlNode(root.Get());
    } catch (const EComError&) {
        fXmlRootNode.Reset();
    }
    return fXmlRootNode;
}

// On the first level this pushes the root, so reading or writing a value there changes fPath from
// empty to one entry.
TXmlNode TXmlOptionsReaderWriter::CurrentNode()
{
    if (fPath.empty())
        if (TXmlNode root = GetRootNode())
            fPath.push_back(std::move(root));
    return fPath.empty() ? TXmlNode() : fPath.back();
}

bool TXmlOptionsReaderWriter::IsRemote() const
{
    // A UNC path that names this computer itself counts as local.
    return IsUncPath(fXmlFileName) && !SameText(TPath::GetDomain(fXmlFileName), ComputerName());
}

// Splits at the first backslash and recurses: "A\\B" gives head "A" and tail "\B", whose empty
// head is skipped, so the cursor goes down two levels, A and B.
bool TXmlOptionsReaderWriter::MoveToChildSection(std::wstring_view pSectionName, bool pCreateIfNotExists)
{
    if (const size_t slash = pSectionName.find(L'\\'); slash != std::wstring_view::npos) {
        // An empty part (as in "A\" or "A\\B") is no level, as the section scope counts them, so that the scope's way
        // back leaves the cursor where it was.
        const std::wstring_view head = pSectionName.substr(0, slash), tail = pSectionName.substr(slash + 1);
        if (head.empty() && tail.find_first_not_of(L'\\') == std::wstring_view::npos)
            return MoveToChildSection({}, pCreateIfNotExists);
        // The head may already have moved the cursor when the tail fails, so the whole path is
        // copied and put back.
        const std::vector<TXmlNode> before = fPath;
        if ((head.empty() || MoveToChildSection(head, pCreateIfNotExists)) &&
            (tail.find_first_not_of(L'\\') == std::wstring_view::npos || MoveToChildSection(tail, pCreateIfNotExists)))
            return true;
        fPath = before;
        return false;
    }
    // On the first level the root's own name enters the root itself. Any other name goes on to
    // CurrentNode, which pushes the root before the child is looked up, so fPath grows by two.
    if (fPath.empty())
        if (const TXmlNode root = GetRootNode(); root && SameText(NodeName(root.Get()), pSectionName)) {
            fPath.push_back(root);
            return true;
        }
    const TXmlNode parent = CurrentNode();
    TXmlNode node = TZubXmlDomElement::GetSubNode(pSectionName, parent, fXmlDomDocument, pCreateIfNotExists);
    // A string list not found by its own name is looked up by the alias, and failing that it is
    // created, even if pCreateIfNotExists is false.
    if (!node && SameText(pSectionName, cStringListClass)) {
        node = TZubXmlDomElement::GetSubNode(cStringListAlias, parent, fXmlDomDocument, false);
        if (!node)
            node = TZubXmlDomElement::GetSubNode(cStringListClass, parent, fXmlDomDocument, true);
    }
    if (!node)
        return false;
    fPath.push_back(std::move(node));
    return true;
}

void TXmlOptionsReaderWriter::MoveToParentSection()
{
    if (!fPath.empty())
        fPath.pop_back();
}

bool TXmlOptionsReaderWriter::SectionExists(std::wstring_view pSectionName) const
{
    if (pSectionName.empty())
        return true;
    // The root is fetched without being pushed, so the test leaves the cursor alone. The
    // const_cast is needed because GetRootNode may create and cache the root.
    TXmlNode current = fPath.empty() ? const_cast<TXmlOptionsReaderWriter*>(this)->GetRootNode() : fPath.back();
    return TZubXmlDomElement::SubNodeExists(pSectionName, current);
}

void TXmlOptionsReaderWriter::EraseCurrentSection()
{
    TZubXmlDomElement::RemoveChildNodes(CurrentNode());
}

void TXmlOptionsReaderWriter::DeleteOption(std::wstring_view pVarName)
{
    TZubXmlDomElement::RemoveChildNode(CurrentNode(), pVarName);
}

// The default goes in as text, so a missing value passes through the same conversion as a stored
// one. Stored text that does not convert, such as "abc" for an integer, is reported to the handler
// and pDefaultValue is returned; an exception thrown by the handler reaches the caller.
template <class T, class F>
T TXmlOptionsReaderWriter::ReadConverted(std::wstring_view pVarName, const std::wstring& pDefaultText, T pDefaultValue,
                                         F pConvert)
{
    const std::wstring text = TZubXmlDomElement::ReadString(pVarName, CurrentNode(), fXmlDomDocument, pDefaultText);
    try {
        return pConvert(text);
    } catch (const EConvertError& error) {
        if (fOnConvertException)
            fOnConvertException(*this, pVarName, error);
        return pDefaultValue;
    }
}

bool TXmlOptionsReaderWriter::ReadBool(std::wstring_view pVarName, bool pDefaultValue)
{
    return ReadConverted(pVarName, std::wstring(XmlBoolToText(pDefaultValue)), pDefaultValue,
                         [](const std::wstring& pText) { return XmlTextToBool(pText); });
}

int32_t TXmlOptionsReaderWriter::ReadInteger(std::wstring_view pVarName, int32_t pDefaultValue)
{
    return ReadConverted(pVarName, std::to_wstring(pDefaultValue), pDefaultValue,
                         [](const std::wstring& pText) { return StrToInt(pText); });
}

int64_t TXmlOptionsReaderWriter::ReadInt64(std::wstring_view pVarName, int64_t pDefaultValue)
{
    return ReadConverted(pVarName, std::to_wstring(pDefaultValue), pDefaultValue,
                         [](const std::wstring& pText) { return StrToInt64(pText); });
}

double TXmlOptionsReaderWriter::ReadFloat(std::wstring_view pVarName, double pDefaultValue, bool pReadFromMetaData)
{
    double value = pDefaultValue;
    try {
        value = pReadFromMetaData ? TZubXmlDomElement::ReadFloatAttribute(pVarName, CurrentNode(), pDefaultValue)
                                  : XmlTextToFloat(TZubXmlDomElement::ReadString(
                                        pVarName, CurrentNode(), fXmlDomDocument, XmlFloatToText(pDefaultValue)));
    } catch (const EConvertError& error) {
        if (fOnConvertException)
            fOnConvertException(*this, pVarName, error);
        return pDefaultValue;
    }
    // Any read of this name, from a value or an attribute, updates what GetLastReadAppVersion
    // returns. A failed conversion has returned before this point and leaves the former number.
    if (SameText(pVarName, cAppVersion))
        fLastReadAppVersion = value;
    return value;
}

std::wstring TXmlOptionsReaderWriter::ReadString(std::wstring_view pVarName, std::wstring_view pDefaultValue)
{
    return TZubXmlDomElement::ReadString(pVarName, CurrentNode(), fXmlDomDocument, pDefaultValue);
}

void TXmlOptionsReaderWriter::ReadStrings(TStringList& pStrings)
{
    TZubXmlDomElement::ReadStrings(&pStrings, CurrentNode(), fXmlDomDocument);
}

void TXmlOptionsReaderWriter::WriteBool(std::wstring_view pVarName, bool pValue)
{
    TZubXmlDomElement::WriteBool(pVarName, CurrentNode(), fXmlDomDocument, pValue);
}

void TXmlOptionsReaderWriter::WriteInteger(std::wstring_view pVarName, int32_t pValue)
{
    TZubXmlDomElement::WriteInteger(pVarName, CurrentNode(), fXmlDomDocument, pValue);
}

void TXmlOptionsReaderWriter::WriteInt64(std::wstring_view pVarName, int64_t pValue)
{
    TZubXmlDomElement::WriteInt64(pVarName, CurrentNode(), fXmlDomDocument, pValue);
}

void TXmlOptionsReaderWriter::WriteFloat(std::wstring_view pVarName, double pValue, bool pWriteToMetaData)
{
    if (pWriteToMetaData)
        TZubXmlDomElement::WriteFloatAttribute(pVarName, CurrentNode(), pValue);
    else
        TZubXmlDomElement::WriteFloat(pVarName, CurrentNode(), fXmlDomDocument, pValue);
}

void TXmlOptionsReaderWriter::WriteString(std::wstring_view pVarName, std::wstring_view pValue)
{
    TZubXmlDomElement::WriteString(pVarName, CurrentNode(), fXmlDomDocument, ReplaceIllegalXmlCharacters(pValue),
                                   fUseCData);
}

void TXmlOptionsReaderWriter::WriteStrings(const TStringList& pStrings)
{
    WriteObjectType(cStringListClass);
    // Removes the entries of the former list; otherwise writing three strings over five would
    // leave String3 and String4 behind. The type written before survives, as attributes are not
    // child nodes.
    EraseCurrentSection();
    // 1000 strings become String0 to String999; with 1001 the list is stored as a single value.
    if (pStrings.Count() <= cMaxStringElements) {
        for (int i = 0; i < pStrings.Count(); ++i)
            WriteString(L"String" + std::to_wstring(i), pStrings[i]);
        return;
    }
    // The delimiter and quote character are set on a copy, because the caller's list is const.
    TStringList delimited(pStrings);
    delimited.SetDelimiter(L';');
    delimited.SetQuoteChar(L'"');
    WriteString(cDelimitedText, delimited.DelimitedText());
}

void TXmlOptionsReaderWriter::WriteObjectType(std::wstring_view pType)
{
    TZubXmlDomElement::WriteAttribute(cTypeAttribute, CurrentNode(), pType);
}

std::wstring TXmlOptionsReaderWriter::ReadObjectType()
{
    return TZubXmlDomElement::ReadAttribute(cTypeAttribute, CurrentNode(), cNoClassName);
}

void TXmlOptionsReaderWriter::EnsureWriteSettings(bool pBackUpIfNeeded)
{
    if (!fXmlDomDocument)
        return;
    // Outside the try block, so an exception raised while serializing passes to the caller and is
    // not turned into a save error.
    const std::vector<std::byte> bytes = TZubXmlDomElement::SaveToBytes(fXmlDomDocument, fXmlIndent);
    // The file was opened without sharing, so the store's own handle must be closed before the
    // file can be replaced. Exclusive use ends here until the next load.
    fXmlStream.Reset();
    if (fXmlFileName.empty())
        return;
    if (fUnreadableFile) {
        ReportSaveError(std::wstring(cNotReplaced) + L" " + *fUnreadableFile, E_ACCESSDENIED);
        return;
    }
    try {
        // A damaged file is backed up even if the caller wants no backup or the number is 0; max
        // then makes it one.
        if ((pBackUpIfNeeded && fNumberOfBackupFiles > 0) || fKeepDamagedFile)
            RotateBackupFiles(fXmlFileName, std::max(fNumberOfBackupFiles, 1));
        // Cleared only after the rotation went through: if that throws, the flag stays and the
        // next save tries the backup again.
        fKeepDamagedFile = false;
        ReplaceFileBytes(fXmlFileName, bytes, TReplaceMode::rmAtomicRename);
    } catch (const std::exception& error) {
        ReportSaveError(ExceptionMessage(error), FailureCode(error));
    }
}

void TXmlOptionsReaderWriter::ReportSaveError(const std::wstring& pReason, HRESULT pCode)
{
    const std::wstring text = WithPath(cSaveError, fXmlFileName) + pReason;
    if (fRaiseFileWriteError)
        throw EXmlFileError(text, pCode);
    WriteXmlEventLog(TXmlEventType::etWarning, text);
}

void TXmlOptionsReaderWriter::DefaultConvertExceptionHandler(std::wstring_view pPropertyName,
                                                             const std::exception& pError)
{
    WriteXmlEventLog(TXmlEventType::etError, WithPath(cReadError, fXmlFileName) + std::wstring(cCrLf) +
                                                 ExceptionMessage(pError) + std::wstring(cCrLf) +
                                                 std::wstring(cPropertyName) + std::wstring(pPropertyName));
}

// The load inside InitializeStore also empties the cached root and the cursor, so both are taken
// from the new text afterwards. If that load could not read the file, saving stays blocked. A
// parse error is kept in fLastXmlParseError and not logged.
void TXmlOptionsReaderWriter::Assign(std::wstring_view pXmlString)
{
    InitializeStore();
    if (fXmlDomDocument)
        fLastXmlParseError = TZubXmlDomElement::LoadFromText(fXmlDomDocument, pXmlString);
}

std::wstring TXmlOptionsReaderWriter::GetXMLString(bool pLineBreak)
{
    // The root is left out of the text, so Assign of the result makes its first element the new
    // document element.
    return TZubXmlDomElement::GetNodeXML(TZubXmlDomElement::FirstChildElement(GetRootNode()), pLineBreak);
}

void TXmlOptionsReaderWriter::SetXMLFileName(std::wstring pValue)
{
    if (SameText(pValue, fXmlFileName))
        return;
    CreateFolderOf(pValue);
    fXmlFileName = std::move(pValue);
    ReloadIfFileChanged();
}

void TXmlOptionsReaderWriter::SetRootTagName(std::wstring_view pValue)
{
    if (pValue.empty())
        throw EInvalidOperation(std::wstring(cRootTagEmpty));
    if (SameText(pValue, fRootTagName))
        return;
    if (!IsXmlName(pValue))
        throw EInvalidArgumentValue(L"RootTagName", pValue, L"The name is no valid XML element name.");
    fRootTagName = pValue;
    // Sets the noted write time to 0. Without this an unchanged file would compare equal and the
    // document would keep its old root.
    ResetDocument();
    ReloadIfFileChanged();
}

void TXmlOptionsReaderWriter::SetXMLIndent(bool pValue)
{
    fXmlIndent = pValue;
    // Switching indentation off does not switch CDATA on, so both can be off.
    if (pValue)
        fUseCData = false;
}

void TXmlOptionsReaderWriter::SetUseCDATA(bool pValue)
{
    fUseCData = pValue;
    if (pValue)
        fXmlIndent = false;
}

} // namespace zub
