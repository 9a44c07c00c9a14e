// INI files: sections of name=value entries, read and written through the system's profile functions (TIniFile)
// or held in memory and written at once (TMemIniFile).
#pragma once

#include "platform/runtime/Encoding.h"
#include "platform/runtime/Exception.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zub {

/// A write to an INI file failed: "Unable to write to %s" with the file name.
class EIniFileException : public EException {
public:
    ZUB_EXCEPTION_CLASS(EIniFileException)
    using EException::EException;
};

/// The operations of both kinds. Section and entry names compare without case. Typed reads give the default for
/// a missing entry and for text that does not convert; numbers and Booleans are stored as decimal text ("1" and
/// "0" for Booleans), floats with "." whatever the locale.
class TCustomIniFile {
public:
    explicit TCustomIniFile(std::wstring pFileName) : fFileName(std::move(pFileName)) {}
    TCustomIniFile(const TCustomIniFile&) = delete;
    TCustomIniFile& operator=(const TCustomIniFile&) = delete;
    virtual ~TCustomIniFile() = default;

    const std::wstring& FileName() const noexcept { return fFileName; }

    virtual std::wstring ReadString(std::wstring_view pSection, std::wstring_view pIdent,
                                    std::wstring_view pDefault) const = 0;
    virtual void WriteString(std::wstring_view pSection, std::wstring_view pIdent, std::wstring_view pValue) = 0;
    /// The entry names of a section, in file order; empty when the section does not exist.
    virtual std::vector<std::wstring> ReadSection(std::wstring_view pSection) const = 0;
    virtual std::vector<std::wstring> ReadSections() const = 0;
    /// Removes a section with all its entries.
    virtual void EraseSection(std::wstring_view pSection) = 0;
    virtual void DeleteKey(std::wstring_view pSection, std::wstring_view pIdent) = 0;
    /// Makes sure that everything written is in the file.
    virtual void UpdateFile() = 0;

    /// Name and value of every entry of a section.
    virtual std::vector<std::pair<std::wstring, std::wstring>> ReadSectionValues(std::wstring_view pSection) const;
    virtual bool SectionExists(std::wstring_view pSection) const;
    virtual bool ValueExists(std::wstring_view pSection, std::wstring_view pIdent) const;

    /// Decimal, or hexadecimal after "$" or "0x".
    int32_t ReadInteger(std::wstring_view pSection, std::wstring_view pIdent, int32_t pDefault) const;
    void WriteInteger(std::wstring_view pSection, std::wstring_view pIdent, int32_t pValue);
    int64_t ReadInt64(std::wstring_view pSection, std::wstring_view pIdent, int64_t pDefault) const;
    void WriteInt64(std::wstring_view pSection, std::wstring_view pIdent, int64_t pValue);
    /// A number (not 0 is true), or "true" and "false" in any case.
    bool ReadBool(std::wstring_view pSection, std::wstring_view pIdent, bool pDefault) const;
    void WriteBool(std::wstring_view pSection, std::wstring_view pIdent, bool pValue);
    /// Accepts "." and the locale's decimal separator.
    double ReadFloat(std::wstring_view pSection, std::wstring_view pIdent, double pDefault) const;
    void WriteFloat(std::wstring_view pSection, std::wstring_view pIdent, double pValue);

protected:
    [[noreturn]] void RaiseWriteError() const;

private:
    std::wstring fFileName;
};

/// An INI file read and written entry by entry through the system (GetPrivateProfileStringW and its kin), which
/// caches and writes on its own schedule. A new file is started in UTF-16 so that no character is lost.
class TIniFile : public TCustomIniFile {
public:
    using TCustomIniFile::TCustomIniFile;
    ~TIniFile() override;

    std::wstring ReadString(std::wstring_view pSection, std::wstring_view pIdent,
                            std::wstring_view pDefault) const override;
    void WriteString(std::wstring_view pSection, std::wstring_view pIdent, std::wstring_view pValue) override;
    std::vector<std::wstring> ReadSection(std::wstring_view pSection) const override;
    std::vector<std::wstring> ReadSections() const override;
    void EraseSection(std::wstring_view pSection) override;
    void DeleteKey(std::wstring_view pSection, std::wstring_view pIdent) override;
    void UpdateFile() override;

private:
    void StartUnicodeFile() const;
};

/// An INI file held in memory: read completely when constructed (a missing file is empty), changed in memory, and
/// written only by UpdateFile, completely and in place of the old file. Comments and blank lines are kept.
class TMemIniFile : public TCustomIniFile {
public:
    /// Reads pFileName, whose byte-order mark decides the encoding, else pEncoding, else ANSI. A new file is
    /// written in pEncoding, or UTF-16 LE when none is given. Raises EFileStreamError when the file exists and
    /// cannot be read.
    explicit TMemIniFile(std::wstring pFileName, std::optional<TEncoding> pEncoding = std::nullopt);

    std::wstring ReadString(std::wstring_view pSection, std::wstring_view pIdent,
                            std::wstring_view pDefault) const override;
    void WriteString(std::wstring_view pSection, std::wstring_view pIdent, std::wstring_view pValue) override;
    std::vector<std::wstring> ReadSection(std::wstring_view pSection) const override;
    std::vector<std::wstring> ReadSections() const override;
    void EraseSection(std::wstring_view pSection) override;
    void DeleteKey(std::wstring_view pSection, std::wstring_view pIdent) override;
    /// Writes the whole file. Raises EFileStreamError.
    void UpdateFile() override;

    /// The file's text as it would be written.
    std::wstring Text() const;
    /// Replaces the content by pText, parsed as a file.
    void SetText(std::wstring_view pText);
    void Clear();
    const TEncoding& Encoding() const noexcept { return fEncoding; }

private:
    struct TLine {
        std::wstring fName;  ///< empty for comments and blank lines
        std::wstring fValue; ///< the whole line for comments and blank lines
        bool IsEntry() const noexcept { return !fName.empty(); }
    };
    struct TSection {
        std::wstring fName;
        std::vector<TLine> fLines;
    };

    const TSection* FindSection(std::wstring_view pName) const;
    TSection* FindSection(std::wstring_view pName);

    std::vector<TLine> fPreamble;
    std::vector<TSection> fSections;
    TEncoding fEncoding;
};

} // namespace zub
