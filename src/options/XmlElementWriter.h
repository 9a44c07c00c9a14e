// Lets the size counters and other objects that report themselves write their elements into an XML file stream.
#pragma once

#include "foundation/columns/SizeData.h"
#include "options/XmlFileStream.h"

namespace zub {

class TXmlElementWriter final : public IXMLElementWriter {
public:
    /// pStream must outlive the writer.
    explicit TXmlElementWriter(TXmlFileStream& pStream) noexcept : fStream(pStream) {}

    void AddElement(std::wstring_view pTagName, const TXMLAttributeList& pAttributes) override
    {
        TXmlAttributes attributes;
        for (const auto& [name, value] : pAttributes)
            attributes.AddAttribute(name, value);
        fStream.AddElement(pTagName, &attributes);
    }

private:
    TXmlFileStream& fStream;
};

} // namespace zub
