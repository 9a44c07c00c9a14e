#include "platform/runtime/TextWriter.h"

#include "platform/runtime/Stream.h"

namespace zub {

namespace {

std::unique_ptr<TStream> OpenForWriting(const std::wstring& pPath, bool pAppend)
{
    if (pAppend && GetFileAttributesW(ExtendedLengthPath(pPath).c_str()) != INVALID_FILE_ATTRIBUTES) {
        auto stream = std::make_unique<TFileStream>(pPath, fmOpenWrite | fmShareDenyWrite);
        stream->Seek(0, TSeekOrigin::End);
        return stream;
    }
    return std::make_unique<TFileStream>(pPath, fmCreate);
}

} // namespace

TTextWriter::TTextWriter(const std::wstring& pPath, bool pAppend, TEncoding pEncoding, size_t pBufferSize)
    : fOwned(OpenForWriting(pPath, pAppend)), fStream(fOwned.get()), fEncoding(pEncoding),
      fBufferSize(std::max<size_t>(pBufferSize, 16))
{
    WriteMarkIfAtStart();
}

TTextWriter::TTextWriter(TStream& pStream, TEncoding pEncoding, size_t pBufferSize)
    : fStream(&pStream), fEncoding(pEncoding), fBufferSize(std::max<size_t>(pBufferSize, 16))
{
    WriteMarkIfAtStart();
}

TTextWriter::~TTextWriter()
{
    try {
        Close();
    } catch (...) {
        // A destructor cannot report; Close() is the way to learn of a failed last write.
    }
}

void TTextWriter::WriteMarkIfAtStart()
{
    if (fStream->Position() == 0 && fEncoding.HasMark())
        fStream->WriteBuffer(fEncoding.Mark());
}

void TTextWriter::Write(std::wstring_view pText)
{
    if (!fStream)
        throw EStreamError(L"The text writer is closed");
    fBuffer.append(pText);
    if (fAutoFlush)
        Flush();
    else if (fBuffer.size() >= fBufferSize)
        WriteBuffer(false);
}

void TTextWriter::WriteLine(std::wstring_view pText)
{
    Write(pText);
    Write(fNewLine);
}

void TTextWriter::Flush()
{
    if (fStream)
        WriteBuffer(false);
}

void TTextWriter::Close()
{
    if (!fStream)
        return;
    WriteBuffer(true);
    fStream = nullptr;
    fOwned.reset();
}

void TTextWriter::WriteBuffer(bool pFinal)
{
    if (fBuffer.empty())
        return;
    size_t count = fBuffer.size();
    if (!pFinal && IS_HIGH_SURROGATE(fBuffer.back()))
        --count;
    const std::vector<std::byte> bytes = fEncoding.Encode(std::wstring_view(fBuffer).substr(0, count));
    fStream->WriteBuffer(bytes);
    fBuffer.erase(0, count);
}

} // namespace zub
