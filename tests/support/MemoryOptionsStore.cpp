/*
 * Keeps a tree of sections and a path of pointers from the root to the current one; reads and
 * writes work on the section at the path's end. Values are stored as text under upper-cased names
 * and converted when read, and a missing name gives the caller's default. A caller moves into a
 * child, reads or writes there and moves back to the parent.
 */
#include "support/MemoryOptionsStore.h"

#include "platform/runtime/StringList.h"
#include "platform/runtime/TextCase.h"

#include <cwchar>
#include <stdexcept>

namespace zub {

namespace {

// Section and option names both pass through here, so "Font" and "FONT" name the same entry.
std::wstring Key(std::wstring_view pName)
{
    return AsciiUpperCase(pName);
}

} // namespace

TMemoryOptionsStore::TMemoryOptionsStore() : fRoot(std::make_unique<TSection>())
{
    // The root stays at the bottom of the path for good, so Current() always has a section to
    // return.
    fPath.push_back(fRoot.get());
}

bool TMemoryOptionsStore::MoveToChildSection(std::wstring_view pSectionName, bool pCreateIfNotExists)
{
    auto& children = Current().fChildren;
    auto child = children.find(Key(pSectionName));
    if (child == children.end()) {
        // The cursor has not moved when this answers false, so the caller must not move back to
        // the parent then.
        if (!pCreateIfNotExists)
            return false;
        child = children.emplace(Key(pSectionName), std::make_unique<TSection>()).first;
    }
    fPath.push_back(child->second.get());
    return true;
}

void TMemoryOptionsStore::MoveToParentSection()
{
    // On the first level this does nothing.
    if (fPath.size() > 1)
        fPath.pop_back();
}

bool TMemoryOptionsStore::SectionExists(std::wstring_view pSectionName) const
{
    return Current().fChildren.contains(Key(pSectionName));
}

// Leaves the metadata and the object type in place; WriteStrings relies on the latter. The cursor
// stands on this section, so no pointer in the path leads into the children destroyed here.
void TMemoryOptionsStore::EraseCurrentSection()
{
    Current().fValues.clear();
    Current().fChildren.clear();
    Current().fStrings.clear();
}

void TMemoryOptionsStore::DeleteOption(std::wstring_view pVarName)
{
    Current().fValues.erase(Key(pVarName));
}

// The pointer leads into the map and holds only until the option is deleted or its section erased.
const std::wstring* TMemoryOptionsStore::Find(std::wstring_view pVarName) const
{
    const auto value = Current().fValues.find(Key(pVarName));
    return value == Current().fValues.end() ? nullptr : &value->second;
}

bool TMemoryOptionsStore::ReadBool(std::wstring_view pVarName, bool pDefaultValue)
{
    const std::wstring* value = Find(pVarName);
    // Any stored text other than "1" reads as false; the default counts only when the name is
    // missing.
    return value ? *value == L"1" : pDefaultValue;
}

int32_t TMemoryOptionsStore::ReadInteger(std::wstring_view pVarName, int32_t pDefaultValue)
{
    return static_cast<int32_t>(ReadInt64(pVarName, pDefaultValue));
}

int64_t TMemoryOptionsStore::ReadInt64(std::wstring_view pVarName, int64_t pDefaultValue)
{
    const std::wstring* value = Find(pVarName);
    if (!value)
        return pDefaultValue;
    try {
        // Throws for text without a leading number and for one beyond 64 bits; "12x" still reads
        // as 12.
        return std::stoll(*value);
    } catch (const std::exception& error) {
        if (fOnConvertException)
            fOnConvertException(*this, pVarName, error);
        return pDefaultValue;
    }
}

double TMemoryOptionsStore::ReadFloat(std::wstring_view pVarName, double pDefaultValue, bool pReadFromMetaData)
{
    const auto& values = pReadFromMetaData ? Current().fMetaData : Current().fValues;
    const auto value = values.find(Key(pVarName));
    double result = pDefaultValue;
    if (value != values.end()) {
        wchar_t* end = nullptr;
        // Doesn't throw as stoll does: text without a number gives 0, and the conversion handler
        // is not called.
        result = std::wcstod(value->second.c_str(), &end);
    }
    // Remembers what the caller got, even if it was the default.
    if (SameText(pVarName, L"AppVersion"))
        fLastReadAppVersion = result;
    return result;
}

std::wstring TMemoryOptionsStore::ReadString(std::wstring_view pVarName, std::wstring_view pDefaultValue)
{
    const std::wstring* value = Find(pVarName);
    return value ? *value : std::wstring(pDefaultValue);
}

void TMemoryOptionsStore::ReadStrings(TStringList& pStrings)
{
    pStrings.Clear();
    for (const std::wstring& text : Current().fStrings)
        pStrings.Add(text);
}

void TMemoryOptionsStore::WriteBool(std::wstring_view pVarName, bool pValue)
{
    Current().fValues[Key(pVarName)] = pValue ? L"1" : L"0";
}

void TMemoryOptionsStore::WriteInteger(std::wstring_view pVarName, int32_t pValue)
{
    Current().fValues[Key(pVarName)] = std::to_wstring(pValue);
}

void TMemoryOptionsStore::WriteInt64(std::wstring_view pVarName, int64_t pValue)
{
    Current().fValues[Key(pVarName)] = std::to_wstring(pValue);
}

void TMemoryOptionsStore::WriteFloat(std::wstring_view pVarName, double pValue, bool pWriteToMetaData)
{
    wchar_t text[64]{};
    // 17 significant digits bring every finite double back unchanged; 0.1 is stored as
    // 0.10000000000000001.
    std::swprintf(text, 64, L"%.17g", pValue);
    (pWriteToMetaData ? Current().fMetaData : Current().fValues)[Key(pVarName)] = text;
}

void TMemoryOptionsStore::WriteString(std::wstring_view pVarName, std::wstring_view pValue)
{
    Current().fValues[Key(pVarName)] = pValue;
}

void TMemoryOptionsStore::WriteStrings(const TStringList& pStrings)
{
    // The type may be set before the erase because erasing keeps it.
    Current().fObjectType = StringListClassName(pStrings);
    EraseCurrentSection();
    for (const std::wstring& text : pStrings)
        Current().fStrings.push_back(text);
}

std::wstring TMemoryOptionsStore::ReadObjectType()
{
    return Current().fObjectType.empty() ? std::wstring(cNoClassName) : Current().fObjectType;
}

} // namespace zub
