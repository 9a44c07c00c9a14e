// The options store over one XML file ("Settings.xml" among them), kept in memory as a parsed document and written
// back only by EnsureWriteSettings, through a new file beside the old one. Without a file name it is an in-memory
// document for turning objects into XML text.
//
// The file: the root element is named by the root tag; a section is an element and a value a child element whose
// text is the value's stored form; a section's object type is its attribute "Type"; metadata floats are attributes.
#pragma once

#include "foundation/core/OptionsReaderWriter.h"
#include "options/MsXml.h"
#include "platform/runtime/ComPtr.h"
#include "platform/runtime/Exception.h"
#include "platform/runtime/Handle.h"

#include <optional>
#include <vector>

namespace zub {

/// A save that failed, raised when the store was created to raise file errors.
class EXmlFileError : public EException {
public:
    ZUB_EXCEPTION_CLASS(EOleException)
    EXmlFileError(std::wstring pMessage, HRESULT pCode) : EException(std::move(pMessage)), fCode(pCode) {}
    HRESULT Code() const noexcept { return fCode; }

private:
    HRESULT fCode;
};

/// Not thread-safe: used on the thread that created it, whose COM it initialises for its lifetime.
class TXmlOptionsReaderWriter final : public IOptionsReaderWriter {
public:
    /// The root element's name when no root tag is given.
    static constexpr std::wstring_view cClassName = L"TXMLOptionsReaderWriter";
    static constexpr std::wstring_view cTypeAttribute = L"Type";
    /// The stored class name of every string list.
    static constexpr std::wstring_view cStringListClass = L"TStringList";
    /// Lists with more entries are stored as one delimited value.
    static constexpr int cMaxStringElements = 1000;

    /// Loads the file when it exists. With pExclusiveUsage the file stays open without sharing until the next save;
    /// opening it then fails with EFileStreamError when another process holds it. With pRaiseFileReadWriteError a
    /// failed save raises EXmlFileError instead of writing the event log.
    TXmlOptionsReaderWriter(std::wstring pXmlFileName, std::wstring_view pRootTagName, bool pExclusiveUsage,
                            bool pRaiseFileReadWriteError, int pNumberOfBackupFiles, bool pXmlIndent);
    ~TXmlOptionsReaderWriter() override;

    bool GetClearCollectionsOnReading() const override { return fClearCollectionsOnReading; }
    void SetClearCollectionsOnReading(bool pValue) override { fClearCollectionsOnReading = pValue; }
    /// The file lies on a share of another computer.
    bool IsRemote() const override;
    double GetLastReadAppVersion() const override { return fLastReadAppVersion; }
    TConvertExceptionEvent GetOnConvertException() const override { return fOnConvertException; }
    void SetOnConvertException(TConvertExceptionEvent pValue) override { fOnConvertException = std::move(pValue); }
    /// Replaces the file by the document; on any failure the old file stays as it was. A file that existed but
    /// could not be read when it was loaded is never replaced: the save fails.
    void EnsureWriteSettings(bool pBackUpIfNeeded) override;

    /// A path "a\b" steps through its parts; when one is missing the cursor stays where it was.
    bool MoveToChildSection(std::wstring_view pSectionName, bool pCreateIfNotExists) override;
    void MoveToParentSection() override;
    void MoveToFirstLevelSection() override { fPath.clear(); }
    bool SectionExists(std::wstring_view pSectionName) const override;
    void EraseCurrentSection() override;
    void DeleteOption(std::wstring_view pVarName) override;

    bool ReadBool(std::wstring_view pVarName, bool pDefaultValue) override;
    int32_t ReadInteger(std::wstring_view pVarName, int32_t pDefaultValue) override;
    int64_t ReadInt64(std::wstring_view pVarName, int64_t pDefaultValue) override;
    double ReadFloat(std::wstring_view pVarName, double pDefaultValue, bool pReadFromMetaData = false) override;
    std::wstring ReadString(std::wstring_view pVarName, std::wstring_view pDefaultValue) override;
    void ReadStrings(TStringList& pStrings) override;

    void WriteBool(std::wstring_view pVarName, bool pValue) override;
    void WriteInteger(std::wstring_view pVarName, int32_t pValue) override;
    void WriteInt64(std::wstring_view pVarName, int64_t pValue) override;
    void WriteFloat(std::wstring_view pVarName, double pValue, bool pWriteToMetaData = false) override;
    /// Characters that XML forbids, and the noncharacters, are stored as "?".
    void WriteString(std::wstring_view pVarName, std::wstring_view pValue) override;
    void WriteStrings(const TStringList& pStrings) override;
    void WriteObjectType(std::wstring_view pType) override;
    std::wstring ReadObjectType() override;

    /// Reloads the file, then replaces the document by the parse of pXmlString.
    void Assign(std::wstring_view pXmlString);
    /// The markup of the root's first element, indented with pLineBreak.
    std::wstring GetXMLString(bool pLineBreak);

    const std::wstring& XMLFileName() const noexcept { return fXmlFileName; }
    /// Another name (ASCII case ignored) loads that file when it changed since it was last loaded.
    void SetXMLFileName(std::wstring pValue);
    const std::wstring& RootTagName() const noexcept { return fRootTagName; }
    /// EInvalidOperation for ''; another name reloads the file.
    void SetRootTagName(std::wstring_view pValue);
    bool XMLIndent() const noexcept { return fXmlIndent; }
    /// Indentation and CDATA exclude each other: switching one on switches the other off.
    void SetXMLIndent(bool pValue);
    bool UseCDATA() const noexcept { return fUseCData; }
    void SetUseCDATA(bool pValue);
    /// The reason of the last parse error; '' when the last load parsed.
    const std::wstring& LastXMLParseError() const noexcept { return fLastXmlParseError; }
    /// Why the file, which exists, could not be opened; nullopt when it was read or is missing.
    const std::optional<std::wstring>& UnreadableFileError() const noexcept { return fUnreadableFile; }
    int NumberOfBackupFiles() const noexcept { return fNumberOfBackupFiles; }
    void SetNumberOfBackupFiles(int pValue) noexcept { fNumberOfBackupFiles = pValue; }

    /// The document and the current section, for the object mapping; nil without a document.
    const TXmlDocument& Document() const noexcept { return fXmlDomDocument; }
    TXmlNode CurrentNode();

private:
    void InitializeStore();
    void ResetDocument();
    void LoadDocument();
    void ReloadIfFileChanged();
    TXmlNode GetRootNode();
    void DefaultConvertExceptionHandler(std::wstring_view pPropertyName, const std::exception& pError);
    void ReportSaveError(const std::wstring& pReason, HRESULT pCode);
    template <class T, class F>
    T ReadConverted(std::wstring_view pVarName, const std::wstring& pDefaultText, T pDefaultValue, F pConvert);

    TComInitialization fCom; // first in, last out: the document is released before COM goes
    bool fClearCollectionsOnReading = false;
    std::wstring fXmlFileName;
    TXmlDocument fXmlDomDocument;
    TXmlNode fXmlRootNode;
    /// The sections from the root down to the current one; empty on the first level.
    std::vector<TXmlNode> fPath;
    uint64_t fXmlFileLastChange = 0;
    std::wstring fLastXmlParseError;
    std::wstring fRootTagName;
    bool fXmlIndent;
    int fNumberOfBackupFiles;
    TConvertExceptionEvent fOnConvertException;
    bool fUseCData;
    bool fExclusiveUsage;
    TFileHandle fXmlStream;
    bool fRaiseFileWriteError;
    /// The file existed but could not be read: it must not be replaced by what little this store knows.
    std::optional<std::wstring> fUnreadableFile;
    /// The file did not parse: the next save keeps it as a backup before replacing it.
    bool fKeepDamagedFile = false;
    double fLastReadAppVersion = 0;
};

} // namespace zub
