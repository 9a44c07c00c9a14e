#include "ntfs/index/FileCountDictionary.h"

namespace zub {

void TFileCountDictionary::Assign(const TPersistent& pSource)
{
    if (const auto* source = dynamic_cast<const TFileCountDictionary*>(&pSource))
        TSerializableDictionary::Assign(*source);
    else
        TPersistent::Assign(pSource);
}

TFileCountDictionary::TPair TFileCountDictionary::ReadPair(IOptionsReaderWriter& pReader)
{
    return {pReader.ReadString(L"Key", {}), pReader.ReadInt64(L"Value", 0)};
}

void TFileCountDictionary::WritePair(IOptionsReaderWriter& pWriter, const TPair& pPair)
{
    pWriter.WriteString(L"Key", pPair.first);
    pWriter.WriteInt64(L"Value", pPair.second);
}

} // namespace zub
