// The one interface through which every setting is read and written: a tree of named sections holding typed values,
// with a cursor on one section at a time. Stores implement it; objects that save themselves see nothing else.
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace zub {

class TStringList;
class TPersistent;

/// Not thread-safe: one store is used by one thread at a time. Every MoveToChildSection that returned true is matched
/// by one MoveToParentSection, also when an exception leaves the block. Reading a missing value gives the default.
class IOptionsReaderWriter {
public:
    /// Called when a stored value cannot be converted to the type asked for; the read then gives the default.
    using TConvertExceptionEvent = std::function<void(IOptionsReaderWriter& pSender, std::wstring_view pPropertyName,
                                                      const std::exception& pError)>;
    static constexpr std::wstring_view cNoClassName = L"noClassname";
    /// The float read under this name (ignoring case) is the version of the program that wrote the store.
    static constexpr std::wstring_view cAppVersionName = L"AppVersion";
    /// The stored class name of a plain string list.
    static constexpr std::wstring_view cStringListClassName = L"TStringList";

    virtual ~IOptionsReaderWriter() = default;

    virtual bool GetClearCollectionsOnReading() const = 0;
    virtual void SetClearCollectionsOnReading(bool pValue) = 0;
    virtual bool IsRemote() const = 0;
    virtual double GetLastReadAppVersion() const = 0;
    virtual TConvertExceptionEvent GetOnConvertException() const = 0;
    virtual void SetOnConvertException(TConvertExceptionEvent pValue) = 0;
    /// Makes all writes so far durable.
    virtual void EnsureWriteSettings(bool pBackUpIfNeeded) = 0;

    /// False, with the cursor unmoved, when the child is missing and pCreateIfNotExists is false.
    virtual bool MoveToChildSection(std::wstring_view pSectionName, bool pCreateIfNotExists) = 0;
    /// On the first level nothing changes.
    virtual void MoveToParentSection() = 0;
    virtual void MoveToFirstLevelSection() = 0;
    virtual bool SectionExists(std::wstring_view pSectionName) const = 0;
    virtual void EraseCurrentSection() = 0;
    virtual void DeleteOption(std::wstring_view pVarName) = 0;

    virtual bool ReadBool(std::wstring_view pVarName, bool pDefaultValue) = 0;
    virtual int32_t ReadInteger(std::wstring_view pVarName, int32_t pDefaultValue) = 0;
    virtual int64_t ReadInt64(std::wstring_view pVarName, int64_t pDefaultValue) = 0;
    virtual double ReadFloat(std::wstring_view pVarName, double pDefaultValue, bool pReadFromMetaData = false) = 0;
    virtual std::wstring ReadString(std::wstring_view pVarName, std::wstring_view pDefaultValue) = 0;
    virtual void ReadStrings(TStringList& pStrings) = 0;

    virtual void WriteBool(std::wstring_view pVarName, bool pValue) = 0;
    virtual void WriteInteger(std::wstring_view pVarName, int32_t pValue) = 0;
    virtual void WriteInt64(std::wstring_view pVarName, int64_t pValue) = 0;
    virtual void WriteFloat(std::wstring_view pVarName, double pValue, bool pWriteToMetaData = false) = 0;
    virtual void WriteString(std::wstring_view pVarName, std::wstring_view pValue) = 0;
    /// Records the list's class name (StringListClassName) as object type, erases the section, then stores the
    /// entries.
    virtual void WriteStrings(const TStringList& pStrings) = 0;
    virtual void WriteObjectType(std::wstring_view pType) = 0;
    /// cNoClassName when none is recorded.
    virtual std::wstring ReadObjectType() = 0;
};

/// A store is shared by whoever holds it and lives as long as one of them does.
using TOptionsReaderWriterPtr = std::shared_ptr<IOptionsReaderWriter>;

/// The class name a store records for a string list: a persistent descendant's own, else "TStringList".
std::wstring StringListClassName(const TStringList& pStrings);

/// An object that reads and writes itself through a store. pPrefix names the child section that holds it, or is ''
/// for the current section; on return the cursor stands where it stood before.
class IZubSerializable {
public:
    virtual ~IZubSerializable() = default;
    virtual void WriteProperties(IOptionsReaderWriter& pWriter, std::wstring_view pPrefix) = 0;
    virtual void ReadProperties(IOptionsReaderWriter& pReader, std::wstring_view pPrefix) = 0;
};

} // namespace zub
