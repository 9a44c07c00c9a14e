// Objects as XML text and back, made in memory through an XML options store without a file: what the pattern
// editor puts on the clipboard.
#pragma once

#include <string>
#include <string_view>

namespace zub {

class TPersistent;

/// Objects travel through the options serializer, as they do into the settings file.
class TXmlObjectText {
public:
    /// The markup of the element pObjectName holding the object: indented with pLineBreak, else on one line, with
    /// texts as CDATA when pUseCData (only without pLineBreak).
    static std::wstring GetXMLStringByObject(TPersistent* pObject, std::wstring_view pObjectName, bool pLineBreak,
                                             bool pUseCData);
    /// Reads the object from the document element of pXmlString. Values that do not convert go to the store's
    /// handler (the event log) and leave the property as it was.
    static void GetObjectByXMLString(TPersistent* pObject, std::wstring_view pXmlString);
};

} // namespace zub
