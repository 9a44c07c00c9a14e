// Objects as XML text and back, made in memory through an XML options store without a file: what the pattern
// editor puts on the clipboard.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace zub {

class IOptionsReaderWriter;
class TPersistent;

/// How an object's published properties travel through a store. The options serializer installs itself at
/// start-up; until then the document mapping of the XML store serves, which writes the same elements.
struct TObjectStoreSerializer {
    std::function<void(TPersistent& pObject, IOptionsReaderWriter& pWriter, std::wstring_view pPrefix)> WriteOptions;
    std::function<void(TPersistent& pObject, IOptionsReaderWriter& pReader, std::wstring_view pPrefix)> ReadOptions;
};

class TXmlObjectText {
public:
    /// An empty member keeps the document mapping for that direction.
    static void SetSerializer(TObjectStoreSerializer pSerializer);

    /// The markup of the element pObjectName holding the object: indented with pLineBreak, else on one line, with
    /// texts as CDATA when pUseCData (only without pLineBreak).
    static std::wstring GetXMLStringByObject(TPersistent* pObject, std::wstring_view pObjectName, bool pLineBreak,
                                             bool pUseCData);
    /// Reads the object from the document element of pXmlString. Values that do not convert go to the store's
    /// handler (the event log) and leave the property as it was.
    static void GetObjectByXMLString(TPersistent* pObject, std::wstring_view pXmlString);
};

} // namespace zub
