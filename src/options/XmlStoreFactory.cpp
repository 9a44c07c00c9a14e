#include "options/XmlStoreFactory.h"

#include "options/XmlOptionsStore.h"

namespace zub {

namespace {

/// The XML options store over files and texts.
class TXmlStores final : public IXmlStoreFactory {
public:
    TOptionsReaderWriterPtr CreateFileStore(const TXmlStoreSettings& pSettings) override
    {
        auto store = std::make_shared<TXmlOptionsReaderWriter>(
            pSettings.fFileName, pSettings.fRootName, pSettings.fExclusiveUsage, pSettings.fRaiseFileWriteError,
            static_cast<int>(pSettings.fNumberOfBackupFiles), pSettings.fIndent);
        if (pSettings.fStrict && store->UnreadableFileError())
            throw EFileStreamError(L"The file \"" + pSettings.fFileName + L"\" cannot be read: " +
                                   *store->UnreadableFileError());
        if (pSettings.fStrict && !store->LastXMLParseError().empty())
            throw EConvertError(L"The file \"" + pSettings.fFileName + L"\" holds no valid XML: " +
                                store->LastXMLParseError());
        return store;
    }
    TOptionsReaderWriterPtr CreateTextStore(std::wstring_view pXml, std::wstring_view pRootName, bool pStrict) override
    {
        auto store = std::make_shared<TXmlOptionsReaderWriter>(std::wstring(), pRootName, false, true, 0, false);
        if (!pXml.empty()) {
            store->Assign(pXml);
            if (pStrict && !store->LastXMLParseError().empty())
                throw EConvertError(L"The text holds no valid XML: " + store->LastXMLParseError());
        }
        return store;
    }
    std::wstring StoreText(IOptionsReaderWriter& pStore) override
    {
        auto* store = dynamic_cast<TXmlOptionsReaderWriter*>(&pStore);
        return store ? store->GetXMLString(false) : std::wstring();
    }
};

std::shared_ptr<IXmlStoreFactory>& Installed()
{
    static std::shared_ptr<IXmlStoreFactory> cFactory;
    return cFactory;
}

} // namespace

void SetXmlStoreFactory(std::shared_ptr<IXmlStoreFactory> pFactory)
{
    Installed() = std::move(pFactory);
}

IXmlStoreFactory& XmlStoreFactory()
{
    if (!Installed())
        Installed() = std::make_shared<TXmlStores>();
    return *Installed();
}

} // namespace zub
