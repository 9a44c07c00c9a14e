// An options store that keeps its tree of sections in memory, for tests of objects that save themselves.
#pragma once

#include "foundation/core/OptionsReaderWriter.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace zub {

// Takes no locks, and the cursor is shared by all callers, so a store belongs to one thread at a
// time. Whoever moves the cursor must bring it back, which Depth() lets a test check.
class TMemoryOptionsStore : public IOptionsReaderWriter {
public:
    TMemoryOptionsStore();

    // The flag is only kept for the objects that ask for it; ReadStrings empties its list whatever
    // it says.
    bool GetClearCollectionsOnReading() const override { return fClearCollections; }
    void SetClearCollectionsOnReading(bool pValue) override { fClearCollections = pValue; }
    bool IsRemote() const override { return false; }
    double GetLastReadAppVersion() const override { return fLastReadAppVersion; }
    TConvertExceptionEvent GetOnConvertException() const override { return fOnConvertException; }
    void SetOnConvertException(TConvertExceptionEvent pValue) override { fOnConvertException = std::move(pValue); }
    // Writes take effect in memory at once, so there is nothing to flush and the call is only
    // counted.
    void EnsureWriteSettings(bool) override { ++fFlushes; }

    bool MoveToChildSection(std::wstring_view pSectionName, bool pCreateIfNotExists) override;
    void MoveToParentSection() override;
    // Cuts the path back to the root, which is its first entry.
    void MoveToFirstLevelSection() override { fPath.resize(1); }
    bool SectionExists(std::wstring_view pSectionName) const override;
    void EraseCurrentSection() override;
    void DeleteOption(std::wstring_view pVarName) override;

    bool ReadBool(std::wstring_view pVarName, bool pDefaultValue) override;
    int32_t ReadInteger(std::wstring_view pVarName, int32_t pDefaultValue) override;
    int64_t ReadInt64(std::wstring_view pVarName, int64_t pDefaultValue) override;
    double ReadFloat(std::wstring_view pVarName, double pDefaultValue, bool pReadFromMetaData = false) override;
    std::wstring ReadString(std::wstring_view pVarName, std::wstring_view pDefaultValue) override;
    void ReadStrings(TStringList& pStrings) override;

    void WriteBool(std::wstring_view pVarName, bool pValue) override;
    void WriteInteger(std::wstring_view pVarName, int32_t pValue) override;
    void WriteInt64(std::wstring_view pVarName, int64_t pValue) override;
    void WriteFloat(std::wstring_view pVarName, double pValue, bool pWriteToMetaData = false) override;
    void WriteString(std::wstring_view pVarName, std::wstring_view pValue) override;
    void WriteStrings(const TStringList& pStrings) override;
    // Kept apart from the values, so no option name can clash with it.
    void WriteObjectType(std::wstring_view pType) override { Current().fObjectType = pType; }
    std::wstring ReadObjectType() override;

    /// How deep the cursor stands: 0 on the first level.
    size_t Depth() const noexcept { return fPath.size() - 1; }

private:
    struct TSection {
        std::wstring fObjectType;
        // The two maps are separate: one name can hold a value and a different metadata value.
        std::map<std::wstring, std::wstring> fValues, fMetaData; // keys upper-cased
        // Held by pointer so that a section keeps its address while siblings are added; fPath
        // depends on that.
        std::map<std::wstring, std::unique_ptr<TSection>> fChildren;
        // Order and duplicates are kept.
        std::vector<std::wstring> fStrings;
    };
    // Gives a writable section even from const methods, as only the path itself is const there.
    TSection& Current() const { return *fPath.back(); }
    const std::wstring* Find(std::wstring_view pVarName) const;

    std::unique_ptr<TSection> fRoot;
    // From the root to the current section, never empty; fRoot's tree owns what it points to.
    std::vector<TSection*> fPath;
    bool fClearCollections = false;
    // Stays 0 until an option named AppVersion is read through ReadFloat.
    double fLastReadAppVersion = 0;
    int fFlushes = 0;
    // Called by ReadInt64 when a text can't be converted; when empty, the default is returned
    // silently.
    TConvertExceptionEvent fOnConvertException;
};

} // namespace zub
