// How the options base reaches its XML store: through a factory, which is the XML options store itself unless
// tests put another in place.
#pragma once

#include "foundation/core/OptionsReaderWriter.h"

#include <cstdint>
#include <memory>
#include <string>

namespace zub {

/// The settings of an XML file store, as the options base hands them over.
struct TXmlStoreSettings {
    std::wstring fFileName;
    /// The root element's name (the options component's name, "GlobalOptions").
    std::wstring fRootName;
    bool fExclusiveUsage = false;
    bool fRaiseFileWriteError = false;
    uint32_t fNumberOfBackupFiles = 0;
    bool fIndent = true;
    /// A file that exists but does not parse raises EConvertError instead of giving an empty document.
    bool fStrict = false;
};

class IXmlStoreFactory {
public:
    virtual ~IXmlStoreFactory() = default;
    /// A store over the file; a missing file gives an empty document. Saving is EnsureWriteSettings, which raises
    /// when the file cannot be written.
    virtual TOptionsReaderWriterPtr CreateFileStore(const TXmlStoreSettings& pSettings) = 0;
    /// A store over an XML text held in memory ('' gives an empty document). pStrict: a text that does not parse
    /// raises EConvertError instead of giving an empty document.
    virtual TOptionsReaderWriterPtr CreateTextStore(std::wstring_view pXml, std::wstring_view pRootName,
                                                    bool pStrict) = 0;
    /// The XML text of a store made by CreateTextStore, with everything written so far.
    virtual std::wstring StoreText(IOptionsReaderWriter& pStore) = 0;
};

/// nullptr restores the XML options store.
void SetXmlStoreFactory(std::shared_ptr<IXmlStoreFactory> pFactory);
IXmlStoreFactory& XmlStoreFactory();

} // namespace zub
