#include "options/SerializableDictionary.h"

namespace zub {

void TSerializableStringIntDictionary::Assign(const TPersistent& pSource)
{
    if (const auto* source = dynamic_cast<const TSerializableStringIntDictionary*>(&pSource))
        TSerializableDictionary::Assign(*source);
    else
        TPersistent::Assign(pSource);
}

TSerializableStringIntDictionary::TPair TSerializableStringIntDictionary::ReadPair(IOptionsReaderWriter& pReader)
{
    return {pReader.ReadString(L"Key", {}), pReader.ReadInteger(L"Value", 0)};
}

void TSerializableStringIntDictionary::WritePair(IOptionsReaderWriter& pWriter, const TPair& pPair)
{
    pWriter.WriteString(L"Key", pPair.first);
    pWriter.WriteInteger(L"Value", pPair.second);
}

} // namespace zub
