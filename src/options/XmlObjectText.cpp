#include "options/XmlObjectText.h"

#include "options/Serializer.h"
#include "options/XmlOptionsStore.h"

namespace zub {

namespace {

/// The in-memory store of both conversions: no file, no root tag, no exclusive use, no raising, one backup.
std::unique_ptr<TXmlOptionsReaderWriter> MemoryStore()
{
    return std::make_unique<TXmlOptionsReaderWriter>(std::wstring(), std::wstring_view(), false, false, 1, true);
}

} // namespace

std::wstring TXmlObjectText::GetXMLStringByObject(TPersistent* pObject, std::wstring_view pObjectName, bool pLineBreak,
                                                  bool pUseCData)
{
    const auto store = MemoryStore();
    if (pUseCData && !pLineBreak)
        store->SetUseCDATA(true);
    if (pObject)
        WriteOptions(*pObject, *store, pObjectName);
    store->EnsureWriteSettings(false);
    return store->GetXMLString(pLineBreak);
}

void TXmlObjectText::GetObjectByXMLString(TPersistent* pObject, std::wstring_view pXmlString)
{
    const auto store = MemoryStore();
    store->Assign(pXmlString);
    if (pObject)
        ReadOptions(*pObject, *store, {});
}

} // namespace zub
