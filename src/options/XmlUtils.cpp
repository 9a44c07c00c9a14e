#include "options/XmlUtils.h"

#include "foundation/files/Files.h"
#include "foundation/messages/CommonMessageManager.h"
#include "options/XmlDom.h"
#include "platform/runtime/FileBytes.h"
#include "platform/runtime/Utf.h"

namespace zub {

namespace {

constexpr std::wstring_view cSaveFailed = L"EOleException when saving XML document \"%s\". Error: %s";
constexpr wchar_t cReplacementCharacter = 0xFFFD;

std::wstring FolderOf(std::wstring_view pPath)
{
    const size_t slash = pPath.find_last_of(L"\\/");
    return slash == std::wstring_view::npos ? std::wstring() : std::wstring(pPath.substr(0, slash));
}

/// The value of pName="..." (or '...') in a declaration's data; '' when absent.
std::wstring DeclarationPart(std::wstring_view pData, std::wstring_view pName)
{
    const size_t name = pData.find(pName);
    if (name == std::wstring_view::npos)
        return {};
    const size_t quote = pData.find_first_of(L"\"'", name + pName.size());
    if (quote == std::wstring_view::npos)
        return {};
    const size_t end = pData.find(pData[quote], quote + 1);
    return end == std::wstring_view::npos ? std::wstring() : std::wstring(pData.substr(quote + 1, end - quote - 1));
}

/// The document's declaration node; nil when it has none.
TXmlNode Declaration(const TXmlDocument& pDom)
{
    const TXmlNode first = FirstChild(pDom.Get());
    return first && NodeType(first.Get()) == NODE_PROCESSING_INSTRUCTION && NodeName(first.Get()) == L"xml"
               ? first
               : TXmlNode();
}

} // namespace

bool TXmlUtils::WriteXMLDocumentToFile(const TXmlFileDocument* pXmlDocument, std::wstring_view pFileName)
{
    if (!pXmlDocument || !pXmlDocument->Dom || pFileName.empty())
        return false;
    if (const std::wstring folder = FolderOf(pFileName); !folder.empty())
        ForceDirectoriesLong(folder);
    try {
        std::vector<std::byte> bytes = TZubXmlDomElement::SaveToBytes(pXmlDocument->Dom, true);
        if (!Declaration(pXmlDocument->Dom)) {
            const std::string declaration = "<?xml version=\"" + ToUtf8(pXmlDocument->Version) +
                                            "\" encoding=\"UTF-8\" standalone=\"" + ToUtf8(pXmlDocument->StandAlone) +
                                            "\"?>\r\n";
            const auto* first = reinterpret_cast<const std::byte*>(declaration.data());
            bytes.insert(bytes.begin(), first, first + declaration.size());
        }
        ReplaceFileBytes(std::wstring(pFileName), bytes, TReplaceMode::rmAtomicRename);
        return true;
    } catch (const std::exception& error) {
        TCommonMessageManager::WriteDebug(cSaveFailed, {std::wstring(pFileName), ExceptionMessage(error)});
        return false;
    }
}

std::unique_ptr<TXmlFileDocument> TXmlUtils::ReadXMLDocumentFromFile(std::wstring_view pFileName)
{
    if (!FileExistsLong(pFileName))
        return nullptr;
    auto document = std::make_unique<TXmlFileDocument>();
    document->Dom = TZubXmlDomElement::CreateDOMDocumentSecure();
    if (!document->Dom)
        return nullptr;
    if (IsEmptyFile(pFileName, false))
        return document;
    if (!TZubXmlDomElement::LoadFromBytes(document->Dom, ReadFileBytes(std::wstring(pFileName))).empty())
        return nullptr;
    if (const TXmlNode declaration = Declaration(document->Dom)) {
        const std::wstring data = NodeValue(declaration.Get());
        if (std::wstring version = DeclarationPart(data, L"version"); !version.empty())
            document->Version = std::move(version);
        if (std::wstring encoding = DeclarationPart(data, L"encoding"); !encoding.empty())
            document->Encoding = std::move(encoding);
        if (std::wstring standAlone = DeclarationPart(data, L"standalone"); !standAlone.empty())
            document->StandAlone = std::move(standAlone);
    }
    return document;
}

bool TXmlUtils::IsValidXMLFile(std::wstring_view pXmlFile)
{
    const TXmlDocument document = TZubXmlDomElement::CreateDOMDocumentSecure();
    if (!document || !FileExistsLong(pXmlFile))
        return false;
    try {
        return TZubXmlDomElement::LoadFromBytes(document, ReadFileBytes(std::wstring(pXmlFile))).empty();
    } catch (const std::exception& error) {
        TCommonMessageManager::WriteError(ExceptionMessage(error), error);
        return false;
    }
}

std::wstring TXmlUtils::ConvertToNumericCharacterReference(std::wstring_view pString)
{
    std::wstring result;
    result.reserve(pString.size());
    for (size_t i = 0; i < pString.size(); ++i) {
        const wchar_t c = pString[i];
        if (c < 0x80) {
            result += c;
            continue;
        }
        uint32_t code = c;
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < pString.size() && pString[i + 1] >= 0xDC00 &&
            pString[i + 1] <= 0xDFFF)
            code = 0x10000 + ((uint32_t(c) - 0xD800) << 10) + (uint32_t(pString[++i]) - 0xDC00);
        else if (c >= 0xD800 && c <= 0xDFFF)
            code = cReplacementCharacter;
        result += L"&#" + std::to_wstring(code) + L";";
    }
    return result;
}

} // namespace zub
