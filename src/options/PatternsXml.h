// The XML element of a mask list: one element named after the set, with one "pattern" element per entry.
#pragma once

#include "options/MsXml.h"

namespace zub {

class TCustomPatterns;

/// Appends the set's element to pParentNode of pDocument. A set name that is no XML name raises
/// EInvalidArgumentValue and leaves the parent unchanged.
void WritePatternsToXMLNode(const TCustomPatterns& pPatterns, const TXmlNode& pParentNode,
                            const TXmlDocument& pDocument);

} // namespace zub
