#include "options/SerializableDictionary.h"

namespace zub {

void TSerializableStringIntDictionary::Assign(const TPersistent& pSource)
{
    if (const auto* source = dynamic_cast<const TSerializableStringIntDictionary*>(&pSource))
        TSerializableDictionary::Assign(*source);
    else
        TPersistent::Assign(pSource);
}

} // namespace zub
