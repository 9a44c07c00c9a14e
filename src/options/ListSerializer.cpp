// The stored forms of collections, integer lists and string lists, and the choice of writer by an object's kind.
#include "foundation/messages/CommonMessageManager.h"
#include "options/SectionScope.h"
#include "options/Serializer.h"
#include "platform/runtime/Collection.h"
#include "platform/runtime/Exception.h"
#include "platform/runtime/NumberText.h"
#include "platform/runtime/StringList.h"

namespace zub {

namespace {

// These texts are the names under which items are stored; after a change, ReadCollection and
// ReadIntegerList would no longer find what was written before.
constexpr std::wstring_view cCollectionItem = L"CollectionItem";
constexpr std::wstring_view cListItem = L"Item";
// The one class name for which WriteIntegerList skips its debug line; the comparison is by exact
// name.
constexpr std::wstring_view cColorListClassName = L"TZubColorList";
constexpr std::wstring_view cIntegerListClassName = L"TList";
constexpr std::wstring_view cListWritten =
    L"A TList has been writen by an IOptionsReaderWriter! This could cause problems if the list does not contain "
    L"simple values.";
constexpr std::wstring_view cListRead =
    L"TList has been read to registry! This could cause problems if this is no TZubColorList.";

// The index is appended without padding: "Item" and 10 give "Item10", and an empty name gives the
// bare "10".
std::wstring Numbered(std::wstring_view pName, int pIndex)
{
    return std::wstring(pName) + std::to_wstring(pIndex);
}

void WriteCollection(TCollection& pCollection, IOptionsReaderWriter& pWriter, std::wstring_view pPrefix)
{
    const TSectionScope section(pWriter, pPrefix, true);
    // Without erasing, a collection that shrank from five items to three would leave
    // "CollectionItem3" and "CollectionItem4" behind, and ReadCollection would load them again.
    pWriter.EraseCurrentSection();
    pWriter.WriteObjectType(pCollection.ClassName());
    for (int i = 0; i < pCollection.Count(); ++i) {
        const TSectionScope item(pWriter, Numbered(cCollectionItem, i), true);
        WriteOptions(pCollection.Item(i), pWriter, {});
    }
}

/// A new item for section pName: of the class the section records when the collection can hold it.
TCollectionItem& AddStoredItem(TCollection& pCollection, IOptionsReaderWriter& pReader)
{
    const std::wstring type = pReader.ReadObjectType();
    // When no class is found, or CanAdd refuses it, the item is still added and read, but as
    // whatever class the plain Add makes.
    if (const TClassInfo* stored = TClassRegistry::FindDerived(type, pCollection.ItemClass()))
        if (pCollection.CanAdd(*stored))
            return pCollection.Add(*stored);
    return pCollection.Add();
}

void ReadCollection(TCollection& pCollection, IOptionsReaderWriter& pReader, std::wstring_view pPrefix)
{
    // Clearing comes before the section is looked for, so a missing section then leaves the
    // collection empty.
    if (pReader.GetClearCollectionsOnReading())
        pCollection.Clear();
    const TSectionScope section(pReader, pPrefix, false);
    if (!section)
        return;
    // Older stores named the items by their bare index.
    const std::wstring_view itemName = pReader.SectionExists(L"0") ? std::wstring_view() : cCollectionItem;
    // Items already there are read in place and further stored ones appended. With two items
    // present and three stored, 0 and 1 are overwritten, 2 is added, and 3 ends the loop, being
    // neither stored nor below the count.
    for (int i = 0;; ++i) {
        const std::wstring name = Numbered(itemName, i);
        const bool exists = pReader.SectionExists(name);
        // A gap below the count does not end the loop: that item keeps its values and later ones
        // are still read.
        if (!exists && i >= pCollection.Count())
            break;
        if (i < pCollection.Count()) {
            if (const TSectionScope item(pReader, name, false); item)
                ReadOptions(pCollection.Item(i), pReader, {});
        } else {
            // The section is known to exist here. It must be open before AddStoredItem runs, which
            // reads the class name from the current section.
            const TSectionScope item(pReader, name, false);
            ReadOptions(AddStoredItem(pCollection, pReader), pReader, {});
        }
    }
}

void WriteIntegerList(TIntegerList& pList, std::wstring_view pClassName, IOptionsReaderWriter& pWriter,
                      std::wstring_view pPrefix)
{
    const TSectionScope section(pWriter, pPrefix, true);
    pWriter.WriteObjectType(pClassName);
    pWriter.EraseCurrentSection();
    for (size_t i = 0; i < pList.size(); ++i)
        pWriter.WriteString(Numbered(cListItem, static_cast<int>(i)), std::to_wstring(pList[i]));
    if (pClassName != cColorListClassName)
        TCommonMessageManager::WriteDebug(cListWritten, {});
}

/// The entries are tested as values, which both stores find. A text that is no integer goes to the store's
/// conversion handler and leaves the list as it was.
void ReadIntegerList(TIntegerList& pList, IOptionsReaderWriter& pReader, std::wstring_view pPrefix)
{
    const TSectionScope section(pReader, pPrefix, false);
    if (!section)
        return;
    // Gathered apart and moved into pList only at the end, so if "Item0" parses and "Item1" does
    // not, pList has not been touched.
    TIntegerList entries;
    for (int i = 0;; ++i) {
        const std::wstring name = Numbered(cListItem, i);
        const std::wstring text = pReader.ReadString(name, {});
        // An absent entry yields the empty default and ends the list: with "Item0", "Item1" and
        // "Item3" stored, two numbers are loaded.
        if (text.empty())
            break;
        try {
            entries.push_back(StrToInt(text));
        } catch (const EConvertError& error) {
            if (const auto handler = pReader.GetOnConvertException())
                handler(pReader, name, error);
            return;
        }
    }
    // A section without entries does not empty the list; pList keeps its numbers.
    if (entries.empty())
        return;
    pList = std::move(entries);
    TCommonMessageManager::WriteDebug(cListRead, {});
}

// pPersistent is the same list seen as a TPersistent, or null when it is none. Its published
// properties go into the section that holds the strings.
void WriteStringList(TStringList& pList, TPersistent* pPersistent, IOptionsReaderWriter& pWriter,
                     std::wstring_view pPrefix)
{
    const TSectionScope section(pWriter, pPrefix, true);
    pWriter.WriteStrings(pList);
    if (pPersistent)
        WritePublishedProperties(*pPersistent, pWriter, {});
}

void ReadStringList(TStringList& pList, TPersistent* pPersistent, IOptionsReaderWriter& pReader,
                    std::wstring_view pPrefix)
{
    const TSectionScope section(pReader, pPrefix, false);
    if (!section)
        return;
    pReader.ReadStrings(pList);
    if (pPersistent)
        ReadPublishedProperties(*pPersistent, pReader, {});
}

} // namespace

// The first matching kind wins: a collection that also implements IZubSerializable is stored as a
// collection, and its WriteProperties is not called. ReadOptions must test in the same order, or
// an object would be read in another form than it was written in.
void WriteOptions(TPersistent& pObject, IOptionsReaderWriter& pWriter, std::wstring_view pPrefix)
{
    if (auto* collection = dynamic_cast<TCollection*>(&pObject))
        WriteCollection(*collection, pWriter, pPrefix);
    else if (auto* integers = dynamic_cast<TIntegerList*>(&pObject))
        WriteIntegerList(*integers, pObject.ClassName(), pWriter, pPrefix);
    else if (auto* strings = dynamic_cast<TStringList*>(&pObject))
        WriteStringList(*strings, &pObject, pWriter, pPrefix);
    else if (auto* serializable = dynamic_cast<IZubSerializable*>(&pObject))
        serializable->WriteProperties(pWriter, pPrefix);
    else
        WritePublishedProperties(pObject, pWriter, pPrefix);
}

void ReadOptions(TPersistent& pObject, IOptionsReaderWriter& pReader, std::wstring_view pPrefix)
{
    if (auto* collection = dynamic_cast<TCollection*>(&pObject))
        ReadCollection(*collection, pReader, pPrefix);
    else if (auto* integers = dynamic_cast<TIntegerList*>(&pObject))
        ReadIntegerList(*integers, pReader, pPrefix);
    else if (auto* strings = dynamic_cast<TStringList*>(&pObject))
        ReadStringList(*strings, &pObject, pReader, pPrefix);
    else if (auto* serializable = dynamic_cast<IZubSerializable*>(&pObject))
        serializable->ReadProperties(pReader, pPrefix);
    else
        ReadPublishedProperties(pObject, pReader, pPrefix);
}

// A list that is also a TPersistent takes the general path, so its published properties are stored
// too. That overload calls WriteStringList directly and does not come back here.
void WriteOptions(TStringList& pList, IOptionsReaderWriter& pWriter, std::wstring_view pPrefix)
{
    if (auto* persistent = dynamic_cast<TPersistent*>(&pList))
        WriteOptions(*persistent, pWriter, pPrefix);
    else
        WriteStringList(pList, nullptr, pWriter, pPrefix);
}

void ReadOptions(TStringList& pList, IOptionsReaderWriter& pReader, std::wstring_view pPrefix)
{
    if (auto* persistent = dynamic_cast<TPersistent*>(&pList))
        ReadOptions(*persistent, pReader, pPrefix);
    else
        ReadStringList(pList, nullptr, pReader, pPrefix);
}

// The class is given as "TList" whatever the list's real type, so WriteIntegerList writes its
// debug line on each call.
void WriteOptions(TIntegerList& pList, IOptionsReaderWriter& pWriter, std::wstring_view pPrefix)
{
    WriteIntegerList(pList, cIntegerListClassName, pWriter, pPrefix);
}

void ReadOptions(TIntegerList& pList, IOptionsReaderWriter& pReader, std::wstring_view pPrefix)
{
    ReadIntegerList(pList, pReader, pPrefix);
}

} // namespace zub
