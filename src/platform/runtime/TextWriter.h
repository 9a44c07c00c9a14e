// Writes text to a file or stream through a buffer, in one encoding, with the encoding's mark at the start of a
// new or empty file.
#pragma once

#include "platform/runtime/Encoding.h"

#include <memory>
#include <string>
#include <string_view>

namespace zub {

class TStream;

/// Text is collected in a buffer and encoded when the buffer is full, on Flush and on Close; a surrogate pair is
/// never split between two writes. Not thread-safe.
class TTextWriter {
public:
    /// Opens pPath: with pAppend at the end of an existing file, otherwise created or emptied. The mark of
    /// pEncoding is written when the file is new or empty. Raises EFileStreamError or EFCreateError.
    TTextWriter(const std::wstring& pPath, bool pAppend, TEncoding pEncoding = TEncoding::Utf8(),
                size_t pBufferSize = 4096);
    /// Writes at pStream's position, which it does not own; the mark only when that position is 0.
    explicit TTextWriter(TStream& pStream, TEncoding pEncoding = TEncoding::Utf8(), size_t pBufferSize = 4096);
    TTextWriter(const TTextWriter&) = delete;
    TTextWriter& operator=(const TTextWriter&) = delete;
    /// Writes what is still buffered; an error there is lost, so call Close to see it.
    ~TTextWriter();

    void Write(std::wstring_view pText);
    void Write(wchar_t pChar) { Write(std::wstring_view(&pChar, 1)); }
    /// pText followed by NewLine().
    void WriteLine(std::wstring_view pText = {});
    /// Encodes and writes the buffer (a last lone high surrogate waits for its partner).
    void Flush();
    /// Writes everything and closes an owned file; afterwards writing raises EStreamError.
    void Close();

    const TEncoding& Encoding() const noexcept { return fEncoding; }
    const std::wstring& NewLine() const noexcept { return fNewLine; }
    void SetNewLine(std::wstring pNewLine) { fNewLine = std::move(pNewLine); }
    /// Flush after every write.
    bool AutoFlush() const noexcept { return fAutoFlush; }
    void SetAutoFlush(bool pAutoFlush) noexcept { fAutoFlush = pAutoFlush; }

private:
    void WriteMarkIfAtStart();
    void WriteBuffer(bool pFinal);

    std::unique_ptr<TStream> fOwned;
    TStream* fStream = nullptr;
    TEncoding fEncoding;
    std::wstring fBuffer;
    size_t fBufferSize;
    std::wstring fNewLine = L"\r\n";
    bool fAutoFlush = false;
};

} // namespace zub
