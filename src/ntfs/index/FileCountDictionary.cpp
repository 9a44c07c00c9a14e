/*
 * Routes an assignment by the source's runtime type: its own class to the dictionary base, others
 * to TPersistent.
 */
#include "ntfs/index/FileCountDictionary.h"

namespace zub {

void TFileCountDictionary::Assign(const TPersistent& pSource)
{
    if (const auto* source = dynamic_cast<const TFileCountDictionary*>(&pSource))
        TSerializableDictionary::Assign(*source);
    else
        TPersistent::Assign(pSource);
}

} // namespace zub
