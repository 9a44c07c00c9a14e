// The mapping of objects with published properties onto elements of a document, in both directions.
#include "options/XmlDom.h"

#include "options/XmlServices.h"
#include "platform/runtime/Collection.h"
#include "platform/runtime/NumberText.h"
#include "platform/runtime/PropertyAccess.h"
#include "platform/runtime/StringList.h"

namespace zub {

namespace {

// These names are part of the stored form: writing and reading both build on them, so a changed
// text would no longer find the elements and attributes of existing files.
constexpr std::wstring_view cTypeAttribute = L"Type";
// Stands for a missing or empty "Type" on a collection item; ReadCollection then takes the
// collection's own item class.
constexpr std::wstring_view cNoClassName = L"noClassname";
constexpr std::wstring_view cCollectionItem = L"CollectionItem";
constexpr std::wstring_view cListItem = L"Item";
constexpr std::wstring_view cStringEntry = L"String";
constexpr std::wstring_view cStringListClass = L"TStringList";
// Only looked up when reading, in place of a missing section; writing does not use it.
constexpr std::wstring_view cStringListAlias = L"TTntStringList";
/// The stored class name of a list of integers, as the serializer writes it too.
constexpr std::wstring_view cIntegerListClass = L"TList";

using TDom = TZubXmlDomElement;

std::wstring Numbered(std::wstring_view pName, int pIndex)
{
    return std::wstring(pName) + std::to_wstring(pIndex);
}

/// Splits "a\b\c" into "a" and "b\c"; a name without "\" has no rest.
std::pair<std::wstring_view, std::wstring_view> SplitPrefix(std::wstring_view pPrefix)
{
    const size_t slash = pPrefix.find(L'\\');
    if (slash == std::wstring_view::npos)
        return {pPrefix, {}};
    return {pPrefix.substr(0, slash), pPrefix.substr(slash + 1)};
}

/// The entries of a list below the element whose "Type" the caller wrote.
/// The element that pPrefix ("a\b") names below pNode, made where missing with pCreate. A missing part gives nil,
/// unless pAlias names an element to take in its place.
TXmlNode PrefixNode(TXmlNode pNode, const TXmlDocument& pDocument, std::wstring_view pPrefix, bool pCreate,
                    std::wstring_view pAlias = {})
{
    // Walks one name per round: for "a\b" it goes to "a" below pNode, then to "b" below that. An
    // empty prefix gives pNode itself, and so does an empty part, since GetSubNode returns the
    // node for an empty name. A nil node ends the walk.
    while (!pPrefix.empty() && pNode) {
        const auto [first, rest] = SplitPrefix(pPrefix);
        TXmlNode next = TDom::GetSubNode(first, pNode, pDocument, pCreate);
        // The alias is tried at whichever part is missing, not just the last, and is never
        // created.
        if (!next && !pAlias.empty())
            next = TDom::GetSubNode(pAlias, pNode, pDocument, false);
        pNode = std::move(next);
        pPrefix = rest;
    }
    return pNode;
}

/// Any failure while an object is written shows its message and ends the writing of that object.
template <class F>
void ShowingErrors(F pWrite)
{
    // Each WriteObject call has its own frame of this kind, so a nested object that fails ends
    // only its own writing and its parent goes on with the next property or item. What was written
    // before the failure stays in the document. Exceptions not derived from EException pass
    // through.
    try {
        pWrite();
    } catch (const EException& error) {
        ShowXmlMessage(error.Message());
    }
}

void WriteStringEntries(const TStringList& pList, const TXmlNode& pNode, const TXmlDocument& pDocument)
{
    // Old entries go first, or a list that shrank from five to three would leave String3 and
    // String4 behind, and reading, which runs up to the first gap, would take them back in.
    TDom::RemoveChildNodes(pNode);
    for (int i = 0; i < pList.Count(); ++i)
        TDom::WriteString(Numbered(cStringEntry, i), pNode, pDocument, pList[i], false);
}

void WriteIntegerEntries(const TIntegerList& pList, const TXmlNode& pNode, const TXmlDocument& pDocument)
{
    TDom::RemoveChildNodes(pNode);
    for (size_t i = 0; i < pList.size(); ++i)
        TDom::WriteInteger(Numbered(cListItem, static_cast<int>(i)), pNode, pDocument, pList[i]);
}

void ReadIntegerEntries(TIntegerList& pList, const TXmlNode& pNode, const TXmlDocument& pDocument)
{
    // Without Item0 the list keeps its numbers. An emptied list is written without entries, so
    // reading it back does not clear a list that already holds some.
    if (!TDom::SubNodeExists(Numbered(cListItem, 0), pNode))
        return;
    pList.clear();
    // Entries count up to the first gap: with Item0, Item1 and Item3 stored, Item3 is not read.
    for (int i = 0;; ++i) {
        const TXmlNode entry = TDom::GetSubNode(Numbered(cListItem, i), pNode, pDocument, false);
        if (!entry)
            break;
        pList.push_back(StrToInt(TDom::GetNodeText(entry)));
    }
}

void WriteProperties(TPersistent& pObject, const TXmlNode& pNode, const TXmlDocument& pDocument)
{
    for (const TPropertyInfo* property : PropertiesOf(pObject.ClassType())) {
        // Deprecated properties are no longer written, but ReadProperty has no such test, so a
        // value stored earlier is still taken over.
        if (!property->IsReadable() || !property->IsStored(pObject) || property->Has(TPropertyFlag::pfDeprecated))
            continue;
        const std::wstring_view name = property->Name();
        switch (property->Kind()) {
        case TTypeKind::tkInteger:
        // Both widths go through 64-bit decimal text, and ReadProperty reads them back the same
        // way before it checks the range.
        case TTypeKind::tkInt64:
            TDom::WriteString(name, pNode, pDocument, std::to_wstring(property->GetValue(pObject).AsInt64()), false);
            break;
        case TTypeKind::tkBoolean:
            TDom::WriteBool(name, pNode, pDocument, property->GetValue(pObject).AsBoolean());
            break;
        // The ordinal is stored, not the member's name, so reordering the members of an
        // enumeration changes the meaning of stored files.
        case TTypeKind::tkEnumeration:
            TDom::WriteString(name, pNode, pDocument, std::to_wstring(property->GetValue(pObject).AsOrdinal()), false);
            break;
        // One bit per member: a set that holds the members with ordinals 0 and 2 is stored as 5.
        case TTypeKind::tkSet:
            TDom::WriteString(name, pNode, pDocument, std::to_wstring(property->GetValue(pObject).AsSetMask()), false);
            break;
        case TTypeKind::tkFloat:
        case TTypeKind::tkDateTime:
            TDom::WriteFloat(name, pNode, pDocument, property->GetValue(pObject).AsFloat());
            break;
        case TTypeKind::tkString:
            TDom::WriteString(name, pNode, pDocument, property->GetValue(pObject).AsString(), false);
            break;
        case TTypeKind::tkStringList: {
            // The element is made before the list is asked for, so a nil list still leaves a child
            // element, without a new "Type" or entries.
            const TXmlNode child = TDom::GetSubNode(name, pNode, pDocument, true);
            if (TStringList* list = property->GetStrings(pObject)) {
                TDom::WriteAttribute(cTypeAttribute, child, property->Type().Name());
                WriteStringEntries(*list, child, pDocument);
            }
            break;
        }
        case TTypeKind::tkIntegerList: {
            const TXmlNode child = TDom::GetSubNode(name, pNode, pDocument, true);
            if (TIntegerList* list = property->GetIntegers(pObject)) {
                TDom::WriteAttribute(cTypeAttribute, child, cIntegerListClass);
                WriteIntegerEntries(*list, child, pDocument);
            }
            break;
        }
        case TTypeKind::tkClass:
        case TTypeKind::tkCollection:
        case TTypeKind::tkInterface: {
            // The nested object writes its own "Type" and properties into this child. For a nil
            // object WriteObject returns at once and the child is left as it is.
            const TXmlNode child = TDom::GetSubNode(name, pNode, pDocument, true);
            TDom::WriteObject(property->GetObject(pObject), child, pDocument, {});
            break;
        }
        default: // characters and records are not stored
            break;
        }
    }
}

[[noreturn]] void RaiseOutOfRange(const TPropertyInfo& pProperty, int64_t pValue)
{
    throw EConvertError(L"The value " + std::to_wstring(pValue) + L" of \"" + std::wstring(pProperty.Name()) +
                        L"\" lies outside the type " + pProperty.Type().Name());
}

/// A stored ordinal or mask that the property's type cannot hold is a conversion error, never an assignment.
TValue CheckedOrdinal(const TPropertyInfo& pProperty, int64_t pValue)
{
    const TTypeInfo& type = pProperty.Type();
    if (type.Kind() == TTypeKind::tkSet) {
        // A set type without a known enumeration accepts all 64 bits.
        const int count = type.Enum() ? type.Enum()->Count() : 64;
        // One bit per member is valid: three members give (1 << 3) - 1 = 7, so 5 passes and 8 is
        // refused. From 64 members on the mask is written out as all ones, because shifting a
        // 64-bit value by 64 is undefined.
        const uint64_t valid = count >= 64 ? ~uint64_t(0) : (uint64_t(1) << count) - 1;
        if (pValue < 0 || (uint64_t(pValue) & ~valid) != 0)
            RaiseOutOfRange(pProperty, pValue);
        return TValue::FromSet(type, uint64_t(pValue));
    }
    if (type.Kind() == TTypeKind::tkEnumeration && type.Enum() && !type.Enum()->IsValid(pValue))
        RaiseOutOfRange(pProperty, pValue);
    // Types whose minimum is not below their maximum state no usable range and are not checked
    // here; 64-bit integers are left out as well, since every value read already fits them.
    if (type.Kind() != TTypeKind::tkInt64 && type.MinValue() < type.MaxValue() &&
        (pValue < type.MinValue() || pValue > type.MaxValue()))
        RaiseOutOfRange(pProperty, pValue);
    return TValue::FromOrdinal(type, pValue);
}

void ReadProperty(TPersistent& pObject, const TPropertyInfo& pProperty, const TXmlNode& pNode,
                  const TXmlDocument& pDocument, const TDom::TConvertErrorHandler& pOnConvertError)
{
    const std::wstring_view name = pProperty.Name();
    // The scalar kinds except strings need both conditions. Strings ask only for writability, and
    // the section kinds below only for being stored, because their objects are filled in place and
    // not assigned.
    const bool scalar = pProperty.IsWritable() && pProperty.IsStored();
    switch (pProperty.Kind()) {
    case TTypeKind::tkInteger:
    case TTypeKind::tkInt64:
    case TTypeKind::tkEnumeration:
    case TTypeKind::tkSet: {
        // The element is looked for first, so the default 0 passed to ReadInt64 does not replace a
        // property's value when nothing is stored.
        if (!scalar || !TDom::GetSubNode(name, pNode, pDocument, false))
            return;
        const int64_t value = TDom::ReadInt64(name, pNode, pDocument, 0);
        pProperty.SetValue(pObject, CheckedOrdinal(pProperty, value));
        return;
    }
    case TTypeKind::tkBoolean:
        // No presence test here: the current value is the default, so for a missing element the
        // property is set to the value it already has, and its setter may still run.
        if (scalar)
            pProperty.SetValue(pObject,
                               TDom::ReadBool(name, pNode, pDocument, pProperty.GetValue(pObject).AsBoolean()));
        return;
    case TTypeKind::tkFloat:
    case TTypeKind::tkDateTime:
        if (scalar && TDom::GetSubNode(name, pNode, pDocument, false))
            pProperty.SetValue(pObject,
                               TValue::FromFloat(pProperty.Type(), TDom::ReadFloat(name, pNode, pDocument, 0)));
        return;
    case TTypeKind::tkString:
        if (pProperty.IsWritable())
            if (const TXmlNode child = TDom::GetSubNode(name, pNode, pDocument, false))
                pProperty.SetValue(pObject, TValue(TDom::GetNodeText(child)));
        return;
    default:
        break;
    }
    if (!pProperty.IsStored())
        return;
    // A missing section ends the reading here, so a string list held by a property keeps its
    // entries, unlike a list passed to ReadObject directly, which becomes empty.
    const TXmlNode child = TDom::GetSubNode(name, pNode, pDocument, false);
    if (!child)
        return;
    if (pProperty.Kind() == TTypeKind::tkStringList) {
        TDom::ReadStrings(pProperty.GetStrings(pObject), child, pDocument);
    } else if (pProperty.Kind() == TTypeKind::tkIntegerList) {
        if (TIntegerList* list = pProperty.GetIntegers(pObject))
            ReadIntegerEntries(*list, child, pDocument);
    } else if (pProperty.HoldsObject()) {
        // The false means that collections held by properties are not cleared: their stored items
        // are laid over the existing ones by index, whatever the outer call asked for.
        TDom::ReadObject(pProperty.GetObject(pObject), child, pDocument, {}, false, pOnConvertError);
    }
}

void ReadCollection(TCollection& pCollection, const TXmlNode& pNode, const TXmlDocument& pDocument, bool pClear,
                    const TDom::TConvertErrorHandler& pOnConvertError)
{
    if (pClear)
        pCollection.Clear();
    // Items already present are updated in place and further ones are added: with two items and
    // CollectionItem0 to CollectionItem3 stored, 0 and 1 are read into the existing items and 2
    // and 3 become new ones. A gap below Count is passed over; the first gap at or past it ends
    // the loop.
    for (int i = 0;; ++i) {
        const TXmlNode element = TDom::GetSubNode(Numbered(cCollectionItem, i), pNode, pDocument, false);
        if (!element && i >= pCollection.Count())
            break;
        if (!element)
            continue;
        TPersistent* item = nullptr;
        if (i < pCollection.Count()) {
            item = &pCollection.Item(i);
        } else {
            const std::wstring type = TDom::ReadAttribute(cTypeAttribute, element, cNoClassName);
            // The collection's own item class needs no registration.
            if (type == cNoClassName || type == pCollection.ItemClass().Name())
                item = &pCollection.Add();
            else if (const TClassInfo* itemClass = TClassRegistry::FindDerived(type, pCollection.ItemClass());
                     itemClass && pCollection.CanAdd(*itemClass))
                item = &pCollection.Add(*itemClass);
        }
        if (item)
            TDom::ReadObject(item, element, pDocument, {}, false, pOnConvertError);
    }
}

} // namespace

void TZubXmlDomElement::WriteObject(TPersistent* pObject, const TXmlNode& pXmlNode, const TXmlDocument& pXmlDocument,
                                    std::wstring_view pPrefix)
{
    if (!pObject)
        return;
    const TXmlNode node = PrefixNode(pXmlNode, pXmlDocument, pPrefix, true);
    ShowingErrors([&] {
        WriteAttribute(cTypeAttribute, node, pObject->ClassName());
        // Items and entries come before the properties, because writing them removes all children
        // of the node and would take properties written earlier with them.
        if (const auto* list = dynamic_cast<const TStringList*>(pObject))
            WriteStringEntries(*list, node, pXmlDocument);
        if (auto* collection = dynamic_cast<TCollection*>(pObject)) {
            RemoveChildNodes(node);
            for (int i = 0; i < collection->Count(); ++i)
                WriteObject(&collection->Item(i), GetSubNode(Numbered(cCollectionItem, i), node, pXmlDocument, true),
                            pXmlDocument, {});
        }
        WriteProperties(*pObject, node, pXmlDocument);
    });
}

void TZubXmlDomElement::WriteObject(TStringList* pObject, const TXmlNode& pXmlNode, const TXmlDocument& pXmlDocument,
                                    std::wstring_view pPrefix)
{
    if (!pObject)
        return;
    const TXmlNode node = PrefixNode(pXmlNode, pXmlDocument, pPrefix, true);
    ShowingErrors([&] {
        WriteAttribute(cTypeAttribute, node, cStringListClass);
        WriteStringEntries(*pObject, node, pXmlDocument);
    });
}

void TZubXmlDomElement::WriteObject(std::vector<int32_t>* pObject, const TXmlNode& pXmlNode,
                                    const TXmlDocument& pXmlDocument, std::wstring_view pPrefix)
{
    if (!pObject)
        return;
    const TXmlNode node = PrefixNode(pXmlNode, pXmlDocument, pPrefix, true);
    ShowingErrors([&] {
        WriteAttribute(cTypeAttribute, node, cIntegerListClass);
        WriteIntegerEntries(*pObject, node, pXmlDocument);
    });
}

void TZubXmlDomElement::ReadObject(TPersistent* pObject, const TXmlNode& pXmlNode, const TXmlDocument& pXmlDocument,
                                   std::wstring_view pPrefix, bool pClearCollectionsOnReading,
                                   const TConvertErrorHandler& pOnConvertError)
{
    if (!pObject)
        return;
    // A string list reads as the string-list reading does: its section may be named after the older list class,
    // and a missing one reads as an empty list.
    auto* list = dynamic_cast<TStringList*>(pObject);
    // Only string lists get the alias, so for other objects a missing section stays nil and
    // nothing is read.
    const TXmlNode node = list ? PrefixNode(pXmlNode, pXmlDocument, pPrefix, false, cStringListAlias)
                               : PrefixNode(pXmlNode, pXmlDocument, pPrefix, false);
    // Called before the test for nil, since a missing section has to empty the list.
    if (list)
        ReadStrings(list, node, pXmlDocument);
    if (!node)
        return;
    if (auto* collection = dynamic_cast<TCollection*>(pObject))
        ReadCollection(*collection, node, pXmlDocument, pClearCollectionsOnReading, pOnConvertError);
    for (const TPropertyInfo* property : PropertiesOf(pObject->ClassType())) {
        // Caught per property, so with a handler one bad value does not keep the following ones
        // from being read. The handler also goes down into nested objects, which report under the
        // name of their own property. Without one, the error leaves through every level and the
        // remaining properties are not read.
        try {
            ReadProperty(*pObject, *property, node, pXmlDocument, pOnConvertError);
        } catch (const EConvertError& error) {
            if (!pOnConvertError)
                throw;
            pOnConvertError(property->Name(), error);
        }
    }
}

void TZubXmlDomElement::ReadObject(TStringList* pObject, const TXmlNode& pXmlNode, const TXmlDocument& pXmlDocument,
                                   std::wstring_view pPrefix, bool)
{
    // A missing list reads as empty; older files name the list's section after another list class.
    ReadStrings(pObject, PrefixNode(pXmlNode, pXmlDocument, pPrefix, false, cStringListAlias), pXmlDocument);
}

void TZubXmlDomElement::ReadObject(std::vector<int32_t>* pObject, const TXmlNode& pXmlNode,
                                   const TXmlDocument& pXmlDocument, std::wstring_view pPrefix)
{
    // Nothing is created while looking for the section; a nil pObject or a missing section changes
    // nothing.
    if (const TXmlNode node = PrefixNode(pXmlNode, pXmlDocument, pPrefix, false); pObject && node)
        ReadIntegerEntries(*pObject, node, pXmlDocument);
}

} // namespace zub
