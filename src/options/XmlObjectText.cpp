#include "options/XmlObjectText.h"

#include "options/XmlDom.h"
#include "options/XmlOptionsStore.h"
#include "platform/runtime/Persistent.h"

namespace zub {

namespace {

TObjectStoreSerializer& Installed()
{
    static TObjectStoreSerializer serializer;
    return serializer;
}

/// The document mapping, for a store that is an XML store; others are the installed serializer's business.
void MapOnto(TPersistent& pObject, IOptionsReaderWriter& pStore, std::wstring_view pPrefix, bool pWrite)
{
    auto* store = dynamic_cast<TXmlOptionsReaderWriter*>(&pStore);
    if (!store)
        return;
    if (pWrite) {
        TZubXmlDomElement::WriteObject(&pObject, store->CurrentNode(), store->Document(), pPrefix);
        return;
    }
    TZubXmlDomElement::ReadObject(&pObject, store->CurrentNode(), store->Document(), pPrefix,
                                  store->GetClearCollectionsOnReading(),
                                  [store](std::wstring_view pName, const std::exception& pError) {
                                      if (const auto handler = store->GetOnConvertException())
                                          handler(*store, pName, pError);
                                  });
}

/// The in-memory store of both conversions: no file, no root tag, no exclusive use, no raising, one backup.
std::unique_ptr<TXmlOptionsReaderWriter> MemoryStore()
{
    return std::make_unique<TXmlOptionsReaderWriter>(std::wstring(), std::wstring_view(), false, false, 1, true);
}

} // namespace

void TXmlObjectText::SetSerializer(TObjectStoreSerializer pSerializer)
{
    Installed() = std::move(pSerializer);
}

std::wstring TXmlObjectText::GetXMLStringByObject(TPersistent* pObject, std::wstring_view pObjectName, bool pLineBreak,
                                                  bool pUseCData)
{
    const auto store = MemoryStore();
    if (pUseCData && !pLineBreak)
        store->SetUseCDATA(true);
    if (pObject) {
        if (Installed().WriteOptions)
            Installed().WriteOptions(*pObject, *store, pObjectName);
        else
            MapOnto(*pObject, *store, pObjectName, true);
    }
    store->EnsureWriteSettings(false);
    return store->GetXMLString(pLineBreak);
}

void TXmlObjectText::GetObjectByXMLString(TPersistent* pObject, std::wstring_view pXmlString)
{
    const auto store = MemoryStore();
    store->Assign(pXmlString);
    if (!pObject)
        return;
    if (Installed().ReadOptions)
        Installed().ReadOptions(*pObject, *store, {});
    else
        MapOnto(*pObject, *store, {}, false);
}

} // namespace zub
