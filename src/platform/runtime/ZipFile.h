// A zip archive: list, read and extract its entries, add files, folders and bytes, rename and delete entries, and
// write the result with progress and cancellation.
#pragma once

#include "platform/runtime/Exception.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zub {

enum class TZipError {
    zeOther,
    zeNotAnArchive, ///< the file is no zip archive, or a damaged one
    zeOpen,         ///< the archive or a file to add could not be opened
    zeRead,
    zeWrite,
    zeExists,   ///< an entry of that name exists already
    zeNotFound, ///< no such entry
    zeCancelled,
    zeUnsafeName, ///< an entry name that would lead outside the target folder
};

class EZipException : public EException {
public:
    ZUB_EXCEPTION_CLASS(EZipException)
    EZipException(TZipError pError, std::wstring pMessage,
                  std::source_location pWhere = std::source_location::current())
        : EException(std::move(pMessage), pWhere), fError(pError)
    {
    }
    TZipError Error() const noexcept { return fError; }

private:
    TZipError fError;
};

enum class TZipOpenMode {
    zmRead,      ///< an existing archive, not to be changed
    zmReadWrite, ///< an existing archive to change, or a new one when there is none
    zmCreate,    ///< a new, empty archive that replaces any file of that name when written
};

/// zcDeflateFast is written with the fastest level; an entry read back reports zcDeflate.
enum class TZipCompression { zcStored, zcDeflate, zcDeflateFast };

/// One entry. Names are stored with "/" between folders; a name that ends in "/" is a folder.
struct TZipEntry {
    size_t Index = 0;
    std::wstring Name;
    uint64_t Size = 0;
    uint64_t CompressedSize = 0;
    /// Last change as a FILETIME value (UTC); 0 when unknown.
    int64_t ModifiedTime = 0;
    TZipCompression Compression = TZipCompression::zcStored;
    /// The CRC-32 of the content, as the archive records it.
    uint32_t Crc = 0;
    bool IsFolder() const noexcept { return Name.ends_with(L'/'); }
};

/// The CRC-32 of a file's content, as an archive entry records it; a stream error when it cannot be read.
uint32_t FileCrc32(const std::wstring& pPath);

/// Changes are kept until Close writes them; destroying the object without Close leaves the archive as it was.
/// Archive and file paths may be of any length. One thread at a time.
class TZipFile {
public:
    /// EZipException when the archive cannot be opened or is no zip archive.
    TZipFile(std::wstring pFileName, TZipOpenMode pMode);
    TZipFile(const TZipFile&) = delete;
    TZipFile& operator=(const TZipFile&) = delete;
    ~TZipFile();

    const std::wstring& FileName() const noexcept { return fFileName; }

    /// Entries are numbered from 0; a deleted entry keeps its number (and is skipped by Entries) until Close.
    size_t Count() const;
    TZipEntry Entry(size_t pIndex) const;
    std::vector<TZipEntry> Entries() const;
    /// The entry of that stored name ("\" counts as "/"); pIgnoreCase ignores the case of ASCII letters.
    std::optional<size_t> IndexOf(std::wstring_view pName, bool pIgnoreCase = false) const;

    /// Adds the file pPath under pStoredName. An entry of that name is replaced when pReplace, else EZipException.
    /// The file is read when the archive is written. Returns the entry's number.
    size_t AddFile(const std::wstring& pPath, std::wstring_view pStoredName, bool pReplace = false,
                   TZipCompression pCompression = TZipCompression::zcDeflate);
    size_t AddBytes(std::wstring_view pStoredName, std::vector<std::byte> pBytes, bool pReplace = false,
                    TZipCompression pCompression = TZipCompression::zcDeflate);
    /// Adds a folder entry; pStoredName gets its trailing "/" when it lacks one.
    size_t AddFolder(std::wstring_view pStoredName);
    void Rename(size_t pIndex, std::wstring_view pNewName);
    void Delete(size_t pIndex);

    /// The content of an entry as it was when the archive was opened.
    std::vector<std::byte> Read(size_t pIndex) const;
    /// Writes the entry's content to the file pTarget (replacing it) and gives it the entry's time.
    void ExtractToFile(size_t pIndex, const std::wstring& pTarget) const;
    /// Extracts the entry into pFolder, under its stored path (folders created) or, without pWithPath, under its
    /// last name part. Returns the path written. Names leading outside pFolder raise EZipException.
    std::wstring Extract(size_t pIndex, const std::wstring& pFolder, bool pWithPath = true) const;
    /// Extracts every entry, folders included, below pFolder.
    void ExtractAll(const std::wstring& pFolder) const;

    /// Called while Close writes, with the part done from 0 to 1.
    void SetOnProgress(std::function<void(double)> pHandler);
    /// Asked while Close writes; true stops it, and Close then raises EZipException with zeCancelled.
    void SetOnCancel(std::function<bool()> pHandler);

    /// Writes the changes. On failure or cancellation the archive on disk is left as it was and the changes are
    /// gone; the object is closed either way. An archive left without entries is not kept: a new one is not
    /// written, an existing one is removed.
    void Close();
    /// Drops the changes and closes.
    void Discard() noexcept;
    bool IsOpen() const noexcept;

private:
    struct TImpl;
    std::unique_ptr<TImpl> fImpl;
    std::wstring fFileName;
};

} // namespace zub
