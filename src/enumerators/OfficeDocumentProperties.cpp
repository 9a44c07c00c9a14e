/*
 * Reads one summary property of an office document and returns text or a time, empty when the
 * document does not yield it. Both public readers branch on the file name: a package has one XML
 * entry extracted into a private folder and looked up through the DOM, while other files go
 * through structured storage into a TPropVariant. The extraction path is one process-wide string,
 * filled by ExtractionFolder on first use and cleared by Finalize, which deletes this process's
 * reader folders and so must run after the last read has ended. Destructors do the cleanup, so the
 * early returns need none of their own.
 */
#include "enumerators/OfficeDocumentProperties.h"

#include "foundation/core/ApplicationInfo.h"
#include "foundation/files/Directories.h"
#include "foundation/files/Files.h"
#include "foundation/files/ZipUtils.h"
#include "foundation/text/Path.h"
#include "options/XmlDom.h"
#include "platform/runtime/ComPtr.h"
#include "platform/runtime/FileBytes.h"
#include "platform/runtime/ScopeGuard.h"
#include "platform/runtime/Utf.h"
#include "platform/runtime/ZipFile.h"

#include <objbase.h>
#include <propidl.h>

#include <atomic>
#include <cwctype>
#include <optional>

namespace zub {

namespace {

constexpr std::wstring_view cExtractionFolderName = L"TempUnzipDir";
constexpr std::wstring_view cCorePropertiesEntry = L"core.xml";

struct TCoreElement {
    uint32_t PropertyId;
    std::wstring_view Element;
};
// Maps the numeric identifiers to elements of the core properties: 12, for instance, leads to
// dcterms:created. An identifier that is not listed, such as 7, gives '' before anything is
// extracted.
constexpr TCoreElement cCoreElements[] = {
    {2, L"dc:title"},    {3, L"dc:subject"},       {4, L"dc:creator"},
    {5, L"cp:keywords"}, {6, L"dc:description"},   {8, L"cp:lastModifiedBy"},
    {9, L"cp:revision"}, {12, L"dcterms:created"}, {13, L"dcterms:modified"},
};

std::wstring& ExtractionFolderPath()
{
    // One string shared by ExtractionFolder and Finalize; empty means that the path has not been
    // worked out yet or was cleared at shutdown.
    static std::wstring path;
    return path;
}

/// The prefix of the names of this process's reader folders.
std::wstring ProcessPrefix()
{
    // The dash ends the number: the prefix "12-" of process 12 does not match a folder "123-4" of
    // process 123.
    return std::to_wstring(GetCurrentProcessId()) + L"-";
}

/// A folder of one read's own below the extraction folder, removed with everything in it when the read ends: no
/// other reader, of this process or another, uses it, and none removes it meanwhile. Its name is new, made by
/// this reader; a folder of that name left by an ended process with the same identifier is passed over.
class TReaderFolder {
public:
    explicit TReaderFolder(const std::wstring& pExtractionFolder)
    {
        // Shared by all readers of the process; the atomic increment gives two threads different
        // numbers, hence different folder names.
        static std::atomic<uint32_t> counter = 0;
        // Another process's shutdown may remove the empty extraction folder between its making and ours.
        for (int attempt = 0; attempt < 100 && fPath.empty(); ++attempt) {
            // In process 4711 the first read tries "4711-1". If the extraction folder is missing,
            // it is made and the next attempt takes "4711-2". A name that already exists is not
            // reused: the loop simply goes on to the next number.
            std::wstring path = TPath::Combine(pExtractionFolder, ProcessPrefix() + std::to_wstring(++counter));
            if (CreateDirectoryW(TPath::GetUnicodeAPICallPath(path).c_str(), nullptr))
                fPath = std::move(path);
            else if (GetLastError() == ERROR_PATH_NOT_FOUND && !ForceDirectoriesLong(pExtractionFolder))
                EOSError::RaiseLast(L"CreateDirectory");
        }
        // Throwing from the constructor means the destructor does not run, so DeleteDirectoryTree
        // is not called with an empty path.
        if (fPath.empty())
            EOSError::RaiseLast(L"CreateDirectory");
    }
    TReaderFolder(const TReaderFolder&) = delete;
    TReaderFolder& operator=(const TReaderFolder&) = delete;
    ~TReaderFolder() { DeleteDirectoryTree(fPath, true); }

    const std::wstring& Path() const noexcept { return fPath; }

private:
    std::wstring fPath;
};

/// Clears the property value on every way out.
class TPropVariant {
public:
    TPropVariant() noexcept { PropVariantInit(&fValue); }
    ~TPropVariant() { PropVariantClear(&fValue); }
    TPropVariant(const TPropVariant&) = delete;
    TPropVariant& operator=(const TPropVariant&) = delete;
    // Yields the address of the inner value, so that &pValue can be handed straight to
    // ReadMultiple. The address of the wrapper itself cannot be taken this way.
    PROPVARIANT* operator&() noexcept { return &fValue; }
    const PROPVARIANT& operator*() const noexcept { return fValue; }

private:
    PROPVARIANT fValue;
};

/// Reads one property of a compound document into pValue; the failing result when any step fails.
HRESULT ReadStorageProperty(std::wstring_view pFileName, const GUID& pFormatId, uint32_t pPropertyId,
                            TPropVariant& pValue)
{
    const std::wstring path = TPath::GetUnicodeAPICallPath(pFileName);
    // Opened as a storage and then asked for its property sets: Windows answers both ways, Wine only this one.
    TComPtr<IStorage> storage;
    // Denying write access makes the open fail while another program has the file open for
    // writing; the caller then gets the failing result.
    HRESULT result = StgOpenStorageEx(path.c_str(), STGM_READ | STGM_SHARE_DENY_WRITE, STGFMT_ANY, 0, nullptr, nullptr,
                                      IID_IStorage, reinterpret_cast<void**>(storage.Put()));
    if (FAILED(result))
        return result;
    TComPtr<IPropertySetStorage> sets;
    if (result = storage->QueryInterface(IID_IPropertySetStorage, reinterpret_cast<void**>(sets.Put())); FAILED(result))
        return result;
    TComPtr<IPropertyStorage> properties;
    // A property set inside a storage has to be opened exclusively, even for reading.
    if (result = sets->Open(pFormatId, STGM_READ | STGM_SHARE_EXCLUSIVE, properties.Put()); FAILED(result))
        return result;
    PROPSPEC spec{};
    spec.ulKind = PRSPEC_PROPID;
    spec.propid = pPropertyId;
    // A property absent from the set is no failure here: the call returns S_FALSE and leaves
    // VT_EMPTY, which the callers turn into '' or 0 by checking the type.
    return properties->ReadMultiple(1, &spec, &pValue);
}

std::wstring AnsiToWide(const char* pText)
{
    // With -1 as the source length the count includes the terminating null: "abc" gives 4, the
    // buffer gets 4 characters and is cut back to 3. A count of 0 is a failure and 1 an empty
    // text, so both return ''.
    const int length = MultiByteToWideChar(CP_ACP, 0, pText, -1, nullptr, 0);
    if (length <= 1)
        return {};
    std::wstring text(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_ACP, 0, pText, -1, text.data(), length);
    text.resize(static_cast<size_t>(length - 1));
    return text;
}

/// Digits only, else nullopt.
std::optional<WORD> Number(std::wstring_view pText, size_t pStart, size_t pLength)
{
    // A text too short for the whole field gives nullopt instead of a partial number; this check
    // also keeps substr from throwing on a start past the end.
    if (pText.size() < pStart + pLength)
        return std::nullopt;
    WORD value = 0;
    for (const wchar_t digit : pText.substr(pStart, pLength)) {
        if (digit < L'0' || digit > L'9')
            return std::nullopt;
        // The callers ask for at most four digits, so the largest value, 9999, fits a WORD.
        value = static_cast<WORD>(value * 10 + (digit - L'0'));
    }
    return value;
}

} // namespace

std::wstring TOfficeDocumentProperties::ExtractionFolder()
{
    std::wstring& path = ExtractionFolderPath();
    // Just the path is formed here; the directory is made by TReaderFolder when its first attempt
    // finds it missing.
    if (path.empty()) {
        wchar_t temp[MAX_PATH + 1] = {};
        const DWORD length = GetTempPathW(MAX_PATH + 1, temp);
        path =
            TPath::Combine(TPath::Combine(std::wstring_view(temp, length), ApplicationTitle()), cExtractionFolderName);
    }
    return path;
}

void TOfficeDocumentProperties::Finalize()
{
    std::wstring& path = ExtractionFolderPath();
    if (!path.empty() && LongPathDirectoryExists(path)) {
        // Only what this process left; the folder itself goes when no other process is reading in it.
        const std::wstring prefix = ProcessPrefix();
        // The names are gathered first and deleted afterwards, so the enumeration does not run
        // over a directory that is changing. The find handle's scope ends with the if statement,
        // before the first deletion.
        std::vector<std::wstring> own;
        WIN32_FIND_DATAW data{};
        if (const TFindHandle find(FindFirstFileLong(TPath::Combine(path, L"*"), data)); find) {
            do {
                if (std::wstring_view(data.cFileName).starts_with(prefix))
                    own.push_back(TPath::Combine(path, data.cFileName));
            } while (FindNextFileW(find.Get(), &data));
        }
        for (const std::wstring& folder : own)
            DeleteDirectoryTree(folder, true);
        // RemoveDirectoryW refuses a directory that is not empty, so a folder of another running
        // reader keeps the extraction folder in place. The result is ignored for that reason.
        RemoveDirectoryW(TPath::GetUnicodeAPICallPath(path).c_str());
    }
    // A later ExtractionFolder call works the path out afresh.
    path.clear();
}

std::wstring TOfficeDocumentProperties::ReadDocumentProperty(std::wstring_view pFileName, const GUID& pFormatId,
                                                             uint32_t pPropertyId)
{
    if (IsOfficeOpenXmlFileName(pFileName))
        return ReadOfficeOpenXmlCoreProperty(pFileName, pPropertyId);
    TPropVariant value;
    if (FAILED(ReadStorageProperty(pFileName, pFormatId, pPropertyId, value)))
        return {};
    // The storage may hold text as UTF-16 or as ANSI. Other types, such as a time or VT_EMPTY for
    // a missing property, give ''.
    switch ((*value).vt) {
    case VT_LPWSTR:
        return (*value).pwszVal ? std::wstring((*value).pwszVal) : std::wstring();
    case VT_LPSTR:
        return (*value).pszVal ? AnsiToWide((*value).pszVal) : std::wstring();
    default:
        return {};
    }
}

TZubFileTime TOfficeDocumentProperties::ReadDocumentLastSaveTime(std::wstring_view pFileName)
{
    if (IsOfficeOpenXmlFileName(pFileName))
        return ParseW3CDateTime(ReadOfficeOpenXmlCoreProperty(pFileName, cPidLastSaveTime));
    TPropVariant value;
    if (const HRESULT result = ReadStorageProperty(pFileName, cFmtIdSummaryInformation, cPidLastSaveTime, value);
        FAILED(result)) {
        // A zero time alone does not tell a missing property from an unreadable file; the failing
        // result is left as the thread's last error. The package branch above does not set it.
        SetLastError(static_cast<DWORD>(result));
        return {};
    }
    return (*value).vt == VT_FILETIME ? TZubFileTime((*value).filetime) : TZubFileTime();
}

TZubFileTime TOfficeDocumentProperties::ParseW3CDateTime(std::wstring_view pText)
{
    if (pText.empty())
        return {};
    // The fields sit at fixed positions: in "2015-03-04T12:34:56Z" the year starts at 0, the month
    // at 5 and the day at 8. The separators between them are not checked.
    const auto year = Number(pText, 0, 4), month = Number(pText, 5, 2), day = Number(pText, 8, 2);
    if (!year || !month || !day)
        return {};
    SYSTEMTIME time{};
    time.wYear = *year;
    time.wMonth = *month;
    time.wDay = *day;
    // A date without a time of day, such as "2015-03-04", counts as midnight, because missing or
    // non-numeric parts become 0.
    time.wHour = Number(pText, 11, 2).value_or(0);
    time.wMinute = Number(pText, 14, 2).value_or(0);
    time.wSecond = Number(pText, 17, 2).value_or(0);
    FILETIME fileTime{};
    // The system refuses impossible dates and times.
    if (!SystemTimeToFileTime(&time, &fileTime))
        return {};
    return fileTime;
}

std::wstring TOfficeDocumentProperties::ReadOfficeOpenXmlCoreProperty(std::wstring_view pFileName, uint32_t pPropertyId)
{
    const TCoreElement* element = nullptr;
    for (const auto& candidate : cCoreElements)
        if (candidate.PropertyId == pPropertyId)
            element = &candidate;
    if (!element)
        return {};

    // Held in an optional so that it can be made inside the try block and still live to the end of
    // the function: the extracted file must exist until ReadFileBytes has read it.
    std::optional<TReaderFolder> folder;
    std::wstring extracted;
    try {
        folder.emplace(ExtractionFolder());
        extracted = ExtractFileFromZip(pFileName, TPath::Combine(folder->Path(), TPath::ExtractFileName(pFileName)),
                                       cCorePropertiesEntry, false);
    } catch (const EZipException&) {
        return {};
    } catch (const EOSError&) {
        return {};
    }
    if (extracted.empty())
        return {};

    std::vector<std::byte> bytes;
    try {
        bytes = ReadFileBytes(extracted);
    } catch (const EException&) {
        return {};
    }
    const TXmlDocument document = CreateComObject<IXMLDOMDocument2>(cDomDocumentClass);
    // Refuses a document type, so that no entity is expanded and nothing outside is fetched.
    if (!TZubXmlDomElement::LoadFromBytes(document, bytes).empty())
        return {};
    TComPtr<IXMLDOMElement> root;
    // A document without a root element can report success with a null pointer, so both are
    // tested.
    if (FAILED(document->get_documentElement(root.Put())) || !root)
        return {};
    TXmlNode rootNode;
    if (FAILED(root->QueryInterface(IID_IXMLDOMNode, reinterpret_cast<void**>(rootNode.Put()))))
        return {};
    const TXmlNode node = TZubXmlDomElement::GetSubNode(element->Element, rootNode, document, false);
    return node ? TZubXmlDomElement::GetNodeText(node) : std::wstring();
}

} // namespace zub
