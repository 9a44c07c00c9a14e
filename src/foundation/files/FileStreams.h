// The file stream the operation log is written on: paths of any length, missing folders created, strings and lines
// in a chosen encoding written and read back; the log stream of a file operation with its two counters; and UTF-8
// without byte-order mark for batch files.
#pragma once

#include "platform/runtime/Encoding.h"
#include "platform/runtime/Stream.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

namespace zub {

/// One thread at a time.
class TZubFileStream : public TFileStream {
public:
    /// Opens an existing file for writing (for reading and writing with pAppend, the position at its end; without,
    /// emptied), or creates it. No sharing: a second stream on the file can't be opened while this one is.
    TZubFileStream(const std::wstring& pFileName, bool pAppend);
    /// The general form with a file-mode word; the file's folder is made unless pMode is 0 (read, which shares).
    TZubFileStream(const std::wstring& pFileName, TFileMode pMode);
    /// A stream on an open handle, which it takes over; INVALID_HANDLE_VALUE raises EFileStreamError.
    explicit TZubFileStream(HANDLE pHandle);

    /// UTF-8 (with mark) unless set otherwise.
    const TEncoding& Encoding() const noexcept { return fEncoding; }
    void SetEncoding(const TEncoding& pEncoding) noexcept { fEncoding = pEncoding; }
    /// Long operations on the stream (hashing it) stop early once TerminateOperations was called, from any thread.
    bool OperationsTerminated() const noexcept { return fOperationsTerminated; }
    void TerminateOperations() noexcept { fOperationsTerminated = true; }

    /// The bytes as they are (the line form adds CR LF); the number of bytes written.
    int WriteAnsiString(std::string_view pString);
    int WriteAnsiStringLine(std::string_view pString);
    /// With pUseBOM at position 0 the encoding's mark comes first; the number of bytes of the text alone.
    int WriteWideString(std::wstring_view pString, bool pUseBOM);
    /// The text and CR LF (the mark, when asked for, also before an empty line at position 0).
    int WriteWideStringLine(std::wstring_view pString, bool pUseBOM);

    /// Everything from the position to the end (pFromPosition false: from the start); the number of bytes read.
    int ReadAnsiString(std::string& pString, bool pFromPosition = true);
    int ReadWideString(std::wstring& pString, bool pFromPosition = true);
    /// One line of bytes or of UTF-16 code units, ended by CR LF, LF or the end; a lone CR stays in the line. The
    /// number of characters taken (CRs kept not counted), -1 at the end of the stream or on a read error.
    int ReadAnsiStringLine(std::string& pString);
    std::string ReadAnsiStringLine();
    int ReadWideStringLine(std::wstring& pString);
    std::wstring ReadWideStringLine();
    /// One line in the stream's encoding, a byte-order mark at the start skipped.
    int ReadLine(std::wstring& pString);

private:
    void SkipPreamble();

    TEncoding fEncoding = TEncoding::Utf8();
    std::atomic<bool> fOperationsTerminated = false;
};

/// The log of a file operation: UTF-8 lines with CR LF, a new file starting with the mark; counts the files zipped or
/// burnt and those that failed or were skipped.
class TZUBFileOperationLogFileStream : public TZubFileStream {
public:
    using TZubFileStream::TZubFileStream;

    int AffectedFiles() const noexcept { return fAffectedFiles; }
    int FailedFiles() const noexcept { return fFailedFiles; }
    void IncFailedFiles() noexcept { ++fFailedFiles; }
    /// One line of text, written with the mark at the start of a new file.
    void WriteLogLine(std::wstring_view pLine) { WriteWideStringLine(pLine, true); }

    /// "<path>" and one more affected file.
    void LogZippedFileEvent(std::wstring_view pItem);
    /// "Operation canceled by user!" and one more failed file; the name is not written.
    void LogSkippedFileEvent(std::wstring_view pFileName);
    /// "<name>" for 0, else "Failed to burn file "<name>". Error: <text>" and one more failed file.
    void LogBuringFile(std::wstring_view pFileName, std::uint32_t pErrorCode);

private:
    int fAffectedFiles = 0;
    int fFailedFiles = 0;
};

/// UTF-8 without byte-order mark, as batch files need it.
const TEncoding& GetUTF8EncodingNoBOM() noexcept;

} // namespace zub
