// Saves and loads any persistent object by walking its published properties through an options store, and copies
// properties between objects by name. Collections, integer lists, string lists and objects that serialise
// themselves get their own treatment (ListSerializer.cpp).
//
// Stored forms by kind: integers, characters, enumerations (ordinal) and sets (bit mask) as integers; Booleans,
// floats and texts as such; 64-bit integers as decimal text; objects as a child section named after the property.
// A value that is missing, does not convert or lies outside the property's type keeps the current value; the
// latter two go to the store's conversion handler.
#pragma once

#include "foundation/core/OptionsReaderWriter.h"
#include "platform/runtime/PropertyInfo.h"

#include <string>
#include <string_view>

namespace zub {

/// The base of objects whose stored content is their published properties unless a descendant says otherwise.
/// The store sees it as IZubSerializable.
class TZubSerializableObject : public TPersistent, public IZubSerializable {
    ZUB_PERSISTENT(TZubSerializableObject, TPersistent)
public:
    void WriteProperties(IOptionsReaderWriter& pWriter, std::wstring_view pPrefix) override;
    void ReadProperties(IOptionsReaderWriter& pReader, std::wstring_view pPrefix) override;
};

/// Writes pObject into the section pPrefix (the current one when ''): a collection, integer list or string list by
/// its own writer, an IZubSerializable through itself, anything else by its published properties.
void WriteOptions(TPersistent& pObject, IOptionsReaderWriter& pWriter, std::wstring_view pPrefix);
void ReadOptions(TPersistent& pObject, IOptionsReaderWriter& pReader, std::wstring_view pPrefix);
/// The same for a plain string list or integer list, which are not persistent.
void WriteOptions(TStringList& pList, IOptionsReaderWriter& pWriter, std::wstring_view pPrefix);
void ReadOptions(TStringList& pList, IOptionsReaderWriter& pReader, std::wstring_view pPrefix);
void WriteOptions(TIntegerList& pList, IOptionsReaderWriter& pWriter, std::wstring_view pPrefix);
void ReadOptions(TIntegerList& pList, IOptionsReaderWriter& pReader, std::wstring_view pPrefix);

/// Records the class name, then writes every published, stored, readable property under its name (a deprecated
/// one is deleted instead). A declared default is not consulted: every value is written.
void WritePublishedProperties(TPersistent& pObject, IOptionsReaderWriter& pWriter, std::wstring_view pPrefix);
/// Reads every published, readable property; nothing when the section pPrefix is missing.
void ReadPublishedProperties(TPersistent& pObject, IOptionsReaderWriter& pReader, std::wstring_view pPrefix);

/// Reads the value stored under pName into pProperty of pObject, with the current value as default.
void ReadPropertyValue(TPersistent& pObject, IOptionsReaderWriter& pReader, const TPropertyInfo& pProperty,
                       std::wstring_view pName);
void WritePropertyValue(TPersistent& pObject, IOptionsReaderWriter& pWriter, const TPropertyInfo& pProperty,
                        std::wstring_view pName);

/// A value that belongs to no property: integers, characters, floats, texts and 64-bit integers are read into
/// pValue (keeping its type) with 0 or '' as default. Enumerations and sets raise ENotImplemented.
void ReadPlainValue(IOptionsReaderWriter& pReader, std::wstring_view pName, TValue& pValue);
void WritePlainValue(IOptionsReaderWriter& pWriter, std::wstring_view pName, const TValue& pValue);

/// Copies the properties of pSource that pTarget also has, by name. Nothing for a null source. With pRaise, a
/// source without any matching property raises EInvalidArgumentValue.
void AssignGeneric(TPersistent& pTarget, const TPersistent* pSource, bool pRaise);

/// Stored passwords are obfuscated against a casual look, not encrypted: the UTF-8 bytes of the text go through
/// the options scrambler under the key, as upper-case hexadecimal pairs.
std::wstring ScrambleToHex(std::wstring_view pText, uint16_t pKey);
/// The text ScrambleToHex made with the same key; nullopt for a text that is not hexadecimal pairs.
std::optional<std::wstring> UnscrambleFromHex(std::wstring_view pHexText, uint16_t pKey);

} // namespace zub
