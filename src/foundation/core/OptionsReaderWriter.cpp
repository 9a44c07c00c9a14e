#include "foundation/core/OptionsReaderWriter.h"

#include "platform/runtime/Persistent.h"
#include "platform/runtime/StringList.h"

namespace zub {

std::wstring StringListClassName(const TStringList& pStrings)
{
    // A string list with stored properties of its own is also persistent and names its class.
    if (const auto* persistent = dynamic_cast<const TPersistent*>(&pStrings))
        return std::wstring(persistent->ClassName());
    return std::wstring(IOptionsReaderWriter::cStringListClassName);
}

} // namespace zub
