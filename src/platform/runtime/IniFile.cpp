/*
 * Reads and writes INI entries in two ways behind one set of operations. The typed reads and
 * writes of the base class convert to and from text and go through the virtual ReadString and
 * WriteString, so both kinds share their rules. TIniFile passes each call to the system's profile
 * functions, whose cache UpdateFile and the destructor flush. TMemIniFile parses the file into a
 * preamble and a list of sections, changes those in memory, and touches the disk again only in
 * UpdateFile.
 */
#include "platform/runtime/IniFile.h"

#include "platform/runtime/FileBytes.h"
#include "platform/runtime/NumberText.h"
#include "platform/runtime/StringList.h"
#include "platform/runtime/TextCase.h"

namespace zub {

namespace {

// Strips spaces and all control characters below them, tabs included. The result points into
// pText, so the caller must keep that text alive.
std::wstring_view Trimmed(std::wstring_view pText) noexcept
{
    while (!pText.empty() && pText.front() <= L' ')
        pText.remove_prefix(1);
    while (!pText.empty() && pText.back() <= L' ')
        pText.remove_suffix(1);
    return pText;
}

/// A list of zero-terminated texts ending in an empty one, as the profile functions fill it.
std::vector<std::wstring> SplitZeroList(const wchar_t* pBuffer, size_t pLength)
{
    std::vector<std::wstring> result;
    size_t start = 0;
    for (size_t i = 0; i < pLength; ++i) {
        if (pBuffer[i] == L'\0') {
            // A zero right at the start of a text is the empty one that ends the list: "a", 0,
            // "bc", 0, 0 gives "a" and "bc" and stops at index 5.
            if (i == start)
                break;
            result.emplace_back(pBuffer + start, i - start);
            start = i + 1;
        }
    }
    return result;
}

/// Calls pFill with growing buffers until the text fits; pFill returns what the profile function returned.
template <class TFill>
std::wstring WithGrowingBuffer(size_t pMargin, TFill pFill)
{
    std::wstring buffer(2048, L'\0');
    for (;;) {
        const DWORD length = pFill(buffer.data(), static_cast<DWORD>(buffer.size()));
        // A cut text comes back as size - 1 characters, a cut list as size - 2, and pMargin covers
        // that difference: 2047 + 1 is not below 2048, so the buffer grows. Sizes go from 2048 by
        // fours to 8388608 and 33554432; the last passes the limit and its result is taken as it
        // is, which ends the loop.
        if (length + pMargin < buffer.size() || buffer.size() >= (1u << 24)) {
            buffer.resize(length);
            return buffer;
        }
        buffer.resize(buffer.size() * 4);
    }
}

} // namespace

// ---- TCustomIniFile ----

void TCustomIniFile::RaiseWriteError() const
{
    throw EIniFileException(L"Unable to write to " + fFileName);
}

std::vector<std::pair<std::wstring, std::wstring>> TCustomIniFile::ReadSectionValues(std::wstring_view pSection) const
{
    std::vector<std::pair<std::wstring, std::wstring>> values;
    for (std::wstring& name : ReadSection(pSection)) {
        // The value is read before the name is moved away. In a TMemIniFile a name that occurs
        // twice yields its first value both times.
        std::wstring value = ReadString(pSection, name, {});
        values.emplace_back(std::move(name), std::move(value));
    }
    return values;
}

bool TCustomIniFile::SectionExists(std::wstring_view pSection) const
{
    // A section that has a header but no entries counts as missing here, although
    // TMemIniFile::ReadSections lists it.
    return !ReadSection(pSection).empty();
}

bool TCustomIniFile::ValueExists(std::wstring_view pSection, std::wstring_view pIdent) const
{
    // Searches the names, because ReadString with an empty default cannot tell an empty value from
    // a missing entry.
    for (const std::wstring& name : ReadSection(pSection))
        if (LocaleSameText(name, pIdent))
            return true;
    return false;
}

int32_t TCustomIniFile::ReadInteger(std::wstring_view pSection, std::wstring_view pIdent, int32_t pDefault) const
{
    // A missing entry reads as empty text, which does not convert and so gives pDefault.
    return StrToIntDef(Trimmed(ReadString(pSection, pIdent, {})), pDefault);
}

void TCustomIniFile::WriteInteger(std::wstring_view pSection, std::wstring_view pIdent, int32_t pValue)
{
    WriteString(pSection, pIdent, std::to_wstring(pValue));
}

int64_t TCustomIniFile::ReadInt64(std::wstring_view pSection, std::wstring_view pIdent, int64_t pDefault) const
{
    return StrToInt64Def(Trimmed(ReadString(pSection, pIdent, {})), pDefault);
}

void TCustomIniFile::WriteInt64(std::wstring_view pSection, std::wstring_view pIdent, int64_t pValue)
{
    WriteString(pSection, pIdent, std::to_wstring(pValue));
}

bool TCustomIniFile::ReadBool(std::wstring_view pSection, std::wstring_view pIdent, bool pDefault) const
{
    // Kept in a variable because value is only a view into it.
    const std::wstring text = ReadString(pSection, pIdent, {});
    const std::wstring_view value = Trimmed(text);
    if (SameText(value, L"true"))
        return true;
    if (SameText(value, L"false"))
        return false;
    // "2" is true and "0" false; text such as "yes" falls through to pDefault.
    if (const auto number = TryStrToInt64(value))
        return *number != 0;
    return pDefault;
}

void TCustomIniFile::WriteBool(std::wstring_view pSection, std::wstring_view pIdent, bool pValue)
{
    WriteString(pSection, pIdent, pValue ? L"1" : L"0");
}

double TCustomIniFile::ReadFloat(std::wstring_view pSection, std::wstring_view pIdent, double pDefault) const
{
    const std::wstring text = ReadString(pSection, pIdent, {});
    // The invariant form comes first because WriteFloat stores it; the locale's rules are tried
    // only on text that it rejects.
    if (const auto value = TryStrToFloat(text, TFormatSettings::Invariant()))
        return *value;
    // Files written by the locale's rules ("1,5").
    return StrToFloatDef(text, pDefault);
}

void TCustomIniFile::WriteFloat(std::wstring_view pSection, std::wstring_view pIdent, double pValue)
{
    WriteString(pSection, pIdent, FloatToStr(pValue, TFormatSettings::Invariant()));
}

// ---- TIniFile ----

TIniFile::~TIniFile()
{
    // The system may still hold written entries in its cache.
    WritePrivateProfileStringW(nullptr, nullptr, nullptr, FileName().c_str());
}

// The system removes a pair of quotation marks around a value, while TMemIniFile keeps them. It
// also looks for a file name without a path in the Windows directory, so FileName() needs a full
// path.
std::wstring TIniFile::ReadString(std::wstring_view pSection, std::wstring_view pIdent,
                                  std::wstring_view pDefault) const
{
    // The profile functions need zero-terminated texts, which a view does not promise.
    const std::wstring section(pSection);
    const std::wstring ident(pIdent);
    const std::wstring fallback(pDefault);
    return WithGrowingBuffer(1, [&](wchar_t* pBuffer, DWORD pSize) {
        return GetPrivateProfileStringW(section.c_str(), ident.c_str(), fallback.c_str(), pBuffer, pSize,
                                        FileName().c_str());
    });
}

// An existing file is left alone and keeps its encoding.
void TIniFile::StartUnicodeFile() const
{
    // The profile functions write a file that does not exist in the ANSI code page, losing what it lacks; a file
    // that starts with the UTF-16 mark they keep in UTF-16.
    if (GetFileAttributesW(FileName().c_str()) != INVALID_FILE_ATTRIBUTES)
        return;
    const auto mark = TEncoding::Utf16LE().Mark();
    try {
        // The new file holds just the byte-order mark; the profile function adds the entry after
        // it.
        ReplaceFileBytes(FileName(), mark);
    } catch (const EFileStreamError&) {
        // Turned into EIniFileException, so that a caller of WriteString sees one kind of error
        // whichever step failed.
        RaiseWriteError();
    }
}

void TIniFile::WriteString(std::wstring_view pSection, std::wstring_view pIdent, std::wstring_view pValue)
{
    // Must precede the write, which would otherwise create the file itself.
    StartUnicodeFile();
    // An empty pValue stores an empty entry, since c_str() is never null; a null value would
    // delete the entry.
    if (!WritePrivateProfileStringW(std::wstring(pSection).c_str(), std::wstring(pIdent).c_str(),
                                    std::wstring(pValue).c_str(), FileName().c_str()))
        RaiseWriteError();
}

std::vector<std::wstring> TIniFile::ReadSection(std::wstring_view pSection) const
{
    const std::wstring section(pSection);
    const std::wstring names = WithGrowingBuffer(2, [&](wchar_t* pBuffer, DWORD pSize) {
        // A null entry name asks for all names of the section as a zero-separated list.
        return GetPrivateProfileStringW(section.c_str(), nullptr, nullptr, pBuffer, pSize, FileName().c_str());
    });
    // The + 1 takes in the zero that c_str() has after the text, so the list is closed even when
    // names is empty.
    return SplitZeroList(names.c_str(), names.size() + 1);
}

std::vector<std::wstring> TIniFile::ReadSections() const
{
    const std::wstring names = WithGrowingBuffer(2, [&](wchar_t* pBuffer, DWORD pSize) {
        return GetPrivateProfileSectionNamesW(pBuffer, pSize, FileName().c_str());
    });
    return SplitZeroList(names.c_str(), names.size() + 1);
}

void TIniFile::EraseSection(std::wstring_view pSection)
{
    // A null entry name removes the whole section.
    if (!WritePrivateProfileStringW(std::wstring(pSection).c_str(), nullptr, nullptr, FileName().c_str()))
        RaiseWriteError();
}

void TIniFile::DeleteKey(std::wstring_view pSection, std::wstring_view pIdent)
{
    // A null value removes the entry instead of emptying it.
    WritePrivateProfileStringW(std::wstring(pSection).c_str(), std::wstring(pIdent).c_str(), nullptr,
                               FileName().c_str());
}

void TIniFile::UpdateFile()
{
    // Three nulls make the system flush its cache for this file; no entry is written.
    WritePrivateProfileStringW(nullptr, nullptr, nullptr, FileName().c_str());
}

// ---- TMemIniFile ----

TMemIniFile::TMemIniFile(std::wstring pFileName, std::optional<TEncoding> pEncoding)
    : TCustomIniFile(std::move(pFileName)), fEncoding(pEncoding.value_or(TEncoding::Utf16LE()))
{
    // With no name or no file the object starts empty, and fEncoding keeps the choice for a new
    // file.
    if (FileName().empty() || GetFileAttributesW(FileName().c_str()) == INVALID_FILE_ATTRIBUTES)
        return;
    TStringList lines;
    lines.LoadFromFile(FileName(), pEncoding.value_or(TEncoding::Ansi()));
    // Remembers the encoding the file was really read in, so that UpdateFile writes it back the
    // same way.
    fEncoding = *lines.Encoding();
    SetText(lines.Text());
}

// Takes the first match. SetText and WriteString add a section only when this finds none. The
// pointer is good until fSections grows or shrinks.
const TMemIniFile::TSection* TMemIniFile::FindSection(std::wstring_view pName) const
{
    for (const TSection& section : fSections)
        if (LocaleSameText(section.fName, pName))
            return &section;
    return nullptr;
}

TMemIniFile::TSection* TMemIniFile::FindSection(std::wstring_view pName)
{
    // Casting const away is allowed because this overload runs on a non-const object.
    return const_cast<TSection*>(std::as_const(*this).FindSection(pName));
}

std::wstring TMemIniFile::ReadString(std::wstring_view pSection, std::wstring_view pIdent,
                                     std::wstring_view pDefault) const
{
    // The first entry of that name wins, and an empty value is returned as such; pDefault is only
    // for a missing entry.
    if (const TSection* section = FindSection(pSection))
        for (const TLine& line : section->fLines)
            if (line.IsEntry() && LocaleSameText(line.fName, pIdent))
                return line.fValue;
    return std::wstring(pDefault);
}

void TMemIniFile::WriteString(std::wstring_view pSection, std::wstring_view pIdent, std::wstring_view pValue)
{
    const std::wstring_view ident = Trimmed(pIdent);
    // Refuses names that SetText would read back as something else: "a=b" would return as entry
    // "a", ";a" as a comment, and "[x" with the value "1]" as a section header.
    if (ident.empty() || ident.find(L'=') != std::wstring_view::npos || ident.front() == L';' || ident.front() == L'[')
        throw EIniFileException(L"Unable to write to " + FileName() + L": the entry name \"" + std::wstring(pIdent) +
                                L"\" cannot be stored");
    TSection* section = FindSection(pSection);
    if (!section)
        section = &fSections.emplace_back(TSection{std::wstring(pSection), {}});
    for (TLine& line : section->fLines) {
        if (line.IsEntry() && LocaleSameText(line.fName, ident)) {
            // Changes the value in place, so the entry keeps its position; a later duplicate stays
            // as it was.
            line.fValue = pValue;
            return;
        }
    }
    // A new entry goes after the section's last line, even if that is a comment or a blank line.
    section->fLines.push_back(TLine{std::wstring(ident), std::wstring(pValue)});
}

std::vector<std::wstring> TMemIniFile::ReadSection(std::wstring_view pSection) const
{
    std::vector<std::wstring> names;
    if (const TSection* section = FindSection(pSection))
        for (const TLine& line : section->fLines)
            if (line.IsEntry())
                names.push_back(line.fName);
    return names;
}

std::vector<std::wstring> TMemIniFile::ReadSections() const
{
    std::vector<std::wstring> names;
    for (const TSection& section : fSections)
        names.push_back(section.fName);
    return names;
}

void TMemIniFile::EraseSection(std::wstring_view pSection)
{
    // The section's comments and blank lines go with it.
    std::erase_if(fSections, [&](const TSection& pSection2) { return LocaleSameText(pSection2.fName, pSection); });
}

void TMemIniFile::DeleteKey(std::wstring_view pSection, std::wstring_view pIdent)
{
    if (TSection* section = FindSection(pSection))
        std::erase_if(section->fLines,
                      [&](const TLine& pLine) { return pLine.IsEntry() && LocaleSameText(pLine.fName, pIdent); });
}

void TMemIniFile::UpdateFile()
{
    TStringList lines;
    // Works on a copy of the text, so the object can be changed and saved again afterwards.
    lines.SetText(Text());
    lines.SaveToFile(FileName(), fEncoding);
}

std::wstring TMemIniFile::Text() const
{
    std::wstring text;
    const auto appendLines = [&](const std::vector<TLine>& pLines) {
        // Entries are rebuilt from name and value, so "a = 1" is written as "a=1"; other lines go
        // out exactly as read.
        for (const TLine& line : pLines)
            text += (line.IsEntry() ? line.fName + L'=' + line.fValue : line.fValue) + L"\r\n";
    };
    // Lines before the first header, entries among them, are kept for writing only; the read
    // methods search fSections alone.
    appendLines(fPreamble);
    for (const TSection& section : fSections) {
        text += L'[' + section.fName + L"]\r\n";
        // The blank line added below is read back as a line of this section, so repeated loading
        // and saving does not pile up more.
        appendLines(section.fLines);
        // Sections are set apart by a blank line, unless the file's own blank line already does so.
        if (section.fLines.empty() || section.fLines.back().IsEntry() || !Trimmed(section.fLines.back().fValue).empty())
            text += L"\r\n";
    }
    return text;
}

void TMemIniFile::SetText(std::wstring_view pText)
{
    Clear();
    TStringList lines;
    lines.SetText(pText);
    // Points to the list that receives the next line. Adding a section can move the others in
    // memory, but target is set anew right after that.
    std::vector<TLine>* target = &fPreamble;
    for (const std::wstring& raw : lines) {
        const std::wstring_view line = Trimmed(raw);
        // The length check keeps a lone "[" from counting as a header and size - 2 from wrapping
        // around.
        if (line.size() >= 2 && line.front() == L'[' && line.back() == L']') {
            const std::wstring_view name = Trimmed(line.substr(1, line.size() - 2));
            // A repeated header continues the earlier section, so its entries are merged there and
            // written under one header.
            TSection* section = FindSection(name);
            if (!section)
                section = &fSections.emplace_back(TSection{std::wstring(name), {}});
            target = &section->fLines;
            continue;
        }
        // The first "=" divides: "key = a=b" becomes the name "key" and the value "a=b". A line
        // without "=" or without a name before it, such as "=5", is kept raw and is not an entry.
        const size_t equals = line.find(L'=');
        if (line.empty() || line.front() == L';' || equals == std::wstring_view::npos ||
            Trimmed(line.substr(0, equals)).empty())
            target->push_back(TLine{{}, raw});
        else
            target->push_back(
                TLine{std::wstring(Trimmed(line.substr(0, equals))), std::wstring(Trimmed(line.substr(equals + 1)))});
    }
}

// Leaves fEncoding and the file on disk as they are until UpdateFile.
void TMemIniFile::Clear()
{
    fPreamble.clear();
    fSections.clear();
}

} // namespace zub
